#pragma once

#include "cli/progress_bar.h"
#include "jobs/job.h"

#include <QCommandLineParser>

#include <string>

namespace velto::cli {

// What a saved picture carries, for a job to carry on: its record and
// settings texts (madePicture's checks and notes).
PictureTexts madePictureTexts(const std::string& input);

// The progress bar's unit and total for a job or a share of it.
ProgressBar jobProgressBar(const Job& job, double share = 1);

// Runs what a command asks of a job (a slice, the output or both) with
// threads, a progress bar and warnings on standard error.
enum class JobStep { Whole, Slice, Assemble };
// Or, with --job, writes it to its job file (refused when one is there,
// unless --overwrite).
void runOrWriteJob(const Job& job, const QCommandLineParser& parser, int threads, bool resume);
void runCommandJob(const Job& job, JobStep step, int threads, bool resume, int slice = 0, int slices = 1);

}  // namespace velto::cli
