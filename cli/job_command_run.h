#pragma once

#include "cli/progress_bar.h"
#include "jobs/job.h"
#include "jobs/job_parts.h"

#include <QCommandLineParser>

#include <string>

namespace velto::cli {

// What a saved picture carries, for a job to carry on: its record and
// settings texts (madePicture's checks and notes).
PictureTexts madePictureTexts(const std::string& input);

// The progress bar's unit and total for a job or a share of it.
ProgressBar jobProgressBar(const Job& job, double share = 1);

// Runs what a command asks of a job (some of its parts, the output or
// both) with threads, a progress bar and warnings on standard error;
// overwrite replaces files in the parts' places that are not the program's.
enum class JobStep { Whole, Slice, Assemble };
void runCommandJob(const Job& job, JobStep step, int threads, bool resume, PartRange parts = {},
                   bool overwrite = false);
// The whole job, or with --job, written to its job file (refused when one
// is there, unless --overwrite).
void runOrWriteJob(const Job& job, const QCommandLineParser& parser, int threads, bool resume);

}  // namespace velto::cli
