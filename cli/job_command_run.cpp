/*
 * Carries a command's job to the job runner or into a job file. runOrWriteJob chooses between the
 * two, and runCommandJob sets up the worker pool, progress bar and warnings for one run, then
 * starts the step asked for. The pool and bar live on its stack and are only lent to the run, so
 * nothing may use them after the runner returns.
 */
#include "cli/job_command_run.h"

#include "cli/option_values.h"
#include "cli/output_files.h"
#include "cli/picture_record.h"
#include "jobs/job_file.h"
#include "jobs/job_parts.h"
#include "export/png_join.h"
#include "jobs/job_runner.h"

#include <cstdio>
#include <filesystem>

namespace velto::cli {

PictureTexts madePictureTexts(const std::string& input)
{
    const PictureSource picture = madePicture(input);
    // Missing settings become empty text; the record pointer needs no test because madePicture
    // always supplies one.
    return {recordFileText(*picture.record).value_or(""), picture.settings ? picture.settings->text() : ""};
}

ProgressBar jobProgressBar(const Job& job, double share)
{
    if (const auto* film = std::get_if<FilmWork>(&job.work))
        return ProgressBar("frames", share * static_cast<double>(film->plan.size()));
    if (const auto* batch = std::get_if<RandomBatchWork>(&job.work))
        return ProgressBar("pictures", share * batch->count);
    // The last kind is taken without a test, so a new kind of work needs its own branch above or
    // std::get throws.
    const auto& work = std::get<LargeRenderWork>(job.work);
    // At scale 4 a side is 2800 pixels: the whole render counts 7.84 Mpx, and rows 0 to 700 count
    // 1.96.
    const double side = 700.0 * work.scale, rows = isPiece(work) ? work.endRow - work.firstRow : side;
    return ProgressBar("Mpx", share * side * rows / 1e6);
}

void runCommandJob(const Job& job, JobStep step, int threads, bool resume, PartRange parts, bool overwrite)
{
    WorkerPool pool(threads);
    // For a film of 240 frames, parts 0 to 24 give a share of 0.1 and a total of 24 frames.
    ProgressBar bar =
        jobProgressBar(job, step == JobStep::Slice ? double(parts.end - parts.first) / partCount(job) : 1);
    JobRun run;
    run.pool = &pool;
    run.maxThreads = threads;
    run.resume = resume;
    run.overwrite = overwrite;
    // Resuming renders over any other render of this program's.
    run.replaceOutput =
        overwrite || (resume && std::holds_alternative<LargeRenderWork>(job.work) && carriesPieceLabel(job.output));
    run.progress = [&bar](double done) {
        bar.update(done);
        return true;
    };
    run.warn = [](const std::string& line) { std::fprintf(stderr, "velto022: warning: %s\n", line.c_str()); };
    switch (step) {
    case JobStep::Whole:
        runJob(job, run);
        break;
    case JobStep::Slice:
        runParts(job, parts, run);
        break;
    case JobStep::Assemble:
        assembleJob(job, run);
        break;
    }
}

void runOrWriteJob(const Job& job, const QCommandLineParser& parser, int threads, bool resume)
{
    if (!parser.isSet(QStringLiteral("job"))) {
        runCommandJob(job, JobStep::Whole, threads, resume, {}, overwriteAsked(parser));
        reportWritten(job.output);
        return;
    }
    const std::string file = pathArgument(parser.value(QStringLiteral("job")));
    refuseToReplace(file, overwriteAsked(parser));
    // Slices may run in another folder, on another machine.
    Job written = job;
    // Only the copy changes: out/film.mp4 asked for in /work is stored as /work/out/film.mp4.
    written.output = std::filesystem::absolute(job.output).string();
    writeJobFile(written, file);
    reportWritten(file);
}

}  // namespace velto::cli
