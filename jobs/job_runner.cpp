#include "jobs/job_runner.h"

#include "export/png_join.h"
#include "film/film_output.h"
#include "jobs/job_file.h"
#include "jobs/job_parts.h"
#include "jobs/output_lock.h"
#include "jobs/part_check.h"
#include "jobs/part_makers.h"
#include "jobs/share_progress.h"
#include "jobs/video_parts.h"
#include "params/atomic_file.h"
#include "params/velto_error.h"

#include <atomic>
#include <filesystem>

namespace velto {
namespace {

void createFolder(const std::string& folder)
{
    std::error_code error;
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    if (error) throw Error("Cannot create the folder \"" + folder + "\": " + error.message());
}

bool runPartsHeld(const Job& job, PartRange parts, const JobRun& run, const PartCheck& check)
{
    if (parts.first >= parts.end) return true;
    createFolder(partsFolder(job));
    if (std::holds_alternative<FilmWork>(job.work)) return makeFrames(job, parts, run, check);
    if (std::holds_alternative<RandomBatchWork>(job.work)) return makePictures(job, parts, run, check);
    return makeBands(job, parts, run, check);
}

// Only what this job made goes: its labels name it.
void discardParts(const Job& job, const PartCheck& check)
{
    std::error_code error;
    for (int part = 0; part < partCount(job); ++part)
        if (check.madeByJob(part)) std::filesystem::remove(partPath(job, part), error);
    if (partsFolder(job) != job.output + ".parts") return;  // the user's folder
    std::filesystem::remove(finishedVideoPath(job), error);
    std::filesystem::remove(partsFolder(job), error);  // only when nothing else is in it
}

// The video from the frames in the parts folder, into the parts folder
// (kept there whole when a run before made it), then moved to the output.
bool encodeVideo(const Job& job, const JobRun& run)
{
    std::atomic<bool> stop{false};
    ShareProgress share(run, stop);
    std::error_code error;
    if (!std::filesystem::exists(finishedVideoPath(job), error) &&
        !encodeFrameFolder(partsFolder(job), finishedVideoTarget(job), share.part(0, 1), &stop))
        return false;
    moveFinishedVideo(job);
    return true;
}

bool assembleHeld(const Job& job, const JobRun& run, const PartCheck& check)
{
    const auto* film = std::get_if<FilmWork>(&job.work);
    const auto* render = std::get_if<LargeRenderWork>(&job.work);
    if ((film && film->frameFolder) || (render && isPiece(*render))) {
        // Its parts are its output.
        check.requireLabelled();
        return true;
    }
    if (std::holds_alternative<RandomBatchWork>(job.work)) {
        std::error_code error;
        for (const std::string& file : outputs(job))
            if (!std::filesystem::is_regular_file(file, error))
                throw Error("\"" + file + "\" is missing: the batch is not finished");
        return true;
    }
    if (film) {
        if (!outputIsJobsVideo(job) && !encodeVideo(job, run)) return false;
    } else {
        // The join checks each part's data as it copies it.
        check.requireLabelled();
        std::vector<std::string> parts;
        for (int part = 0; part < partCount(job); ++part) parts.push_back(partPath(job, part));
        joinPieces(parts, job.output, JoinMethod::Copy, job.picture, render->dotsPerInch);
    }
    discardParts(job, check);
    return true;
}

// A video made whole is encoded as its frames render, each kept as a part
// meanwhile so that a run stopped or killed resumes from them.
bool makeVideo(const Job& job, const JobRun& run, const PartCheck& check)
{
    if (!std::filesystem::exists(finishedVideoPath(job))) {
        createFolder(partsFolder(job));
        if (!makeVideoFrames(job, run, check)) return false;
    }
    return assembleHeld(job, run, check);
}

// The folder the output goes into, where its lock is.
void createOutputFolder(const Job& job)
{
    std::filesystem::path output = std::filesystem::path(job.output).lexically_normal();
    if (output.filename().empty()) output = output.parent_path();
    createFolder(output.parent_path().string());
}

OutputLock lockOutput(const Job& job, OutputLock::Use use)
{
    createOutputFolder(job);
    return OutputLock(job.output, jobHash(job), use);
}

// Under the output's lock: an output another run finished since this one
// was asked for is not replaced unless that was asked for.
void refuseMadeMeanwhile(const Job& job, const JobRun& run)
{
    const auto* film = std::get_if<FilmWork>(&job.work);
    if (run.replaceOutput || std::holds_alternative<RandomBatchWork>(job.work) || (film && film->frameFolder)) return;
    std::error_code error;
    if (std::filesystem::symlink_status(job.output, error).type() != std::filesystem::file_type::not_found)
        throw Error("\"" + job.output + "\" exists; give --overwrite to replace it");
}

bool madeAlready(const Job& job, const PartCheck& check)
{
    if (const auto* work = std::get_if<LargeRenderWork>(&job.work)) {
        const int size = 700 * work->scale;
        PieceLabel whole = check.bandLabel(0);
        if (!isPiece(*work)) std::tie(whole.firstRow, whole.endRow, whole.job) = std::tuple(0, size, std::string());
        return holdsPiece(job.output, whole);
    }
    const auto* film = std::get_if<FilmWork>(&job.work);
    return film && !film->frameFolder && outputIsJobsVideo(job);
}

}  // namespace

// Slices only choose a range of parts; separate runs given the same n and different i can share a
// job through its parts folder.
bool runSlice(const Job& job, int i, int n, const JobRun& run)
{
    return runParts(job, slice(job, i, n), run);
}

bool runParts(const Job& job, PartRange parts, const JobRun& run)
{
    const OutputLock lock = lockOutput(job, OutputLock::Use::Shared);
    return runPartsHeld(job, parts, run, PartCheck(job));
}

bool assembleJob(const Job& job, const JobRun& run)
{
    const OutputLock lock = lockOutput(job, OutputLock::Use::Alone);
    return assembleHeld(job, run, PartCheck(job));
}

int madePartCount(const Job& job)
{
    const PartCheck check(job);
    int made = 0;
    for (int part = 0; part < partCount(job); ++part) made += check.madeByJob(part);
    return made;
}

void discardJobParts(const Job& job)
{
    discardParts(job, PartCheck(job));
}

bool outputAlreadyMade(const Job& job)
{
    return madeAlready(job, PartCheck(job));
}

AssemblyEnd assembleWhenComplete(const Job& job, const JobRun& run)
{
    try {
        const OutputLock lock = lockOutput(job, OutputLock::Use::Alone);
        const PartCheck check(job);
        if (madeAlready(job, check)) {
            discardParts(job, check);
            return {Assembly::AlreadyMade};
        }
        // A random batch's pictures are its output: none to put together.
        if (const int unmade = std::holds_alternative<RandomBatchWork>(job.work) ? 0 : check.unmadeParts())
            return {Assembly::PartsUnmade, unmade};
        return {assembleHeld(job, run, check) ? Assembly::Made : Assembly::Busy};
    } catch (const OutputBusy&) {
        return {Assembly::Busy};
    }
}

bool keepMadeOutput(const Job& job)
{
    const OutputLock lock = lockOutput(job, OutputLock::Use::Alone);
    const PartCheck check(job);
    if (!madeAlready(job, check)) return false;
    discardParts(job, check);
    return true;
}

bool runJob(const Job& job, const JobRun& run)
{
    const OutputLock lock = lockOutput(job, OutputLock::Use::Alone);
    const PartCheck check(job);
    // A run killed while it wrote its output may have left that file's
    // temporary beside it: resuming clears what no running process owns.
    if (run.resume) {
        removeStaleTemporaries(std::filesystem::path(job.output).parent_path().string());
        removeStaleTemporaries(partsFolder(job));
        if (madeAlready(job, check)) {
            discardParts(job, check);
            return true;
        }
    }
    refuseMadeMeanwhile(job, run);
    if (const auto* film = std::get_if<FilmWork>(&job.work); film && !film->frameFolder)
        return makeVideo(job, run, check);
    // The parts take nine tenths of the time; putting them together the rest.
    std::atomic<bool> stop{false};
    ShareProgress share(run, stop);
    JobRun parts = run;
    parts.progress = [&](double done) {
        share.part(0, 0.9)(done);
        return !stop;
    };
    if (!runPartsHeld(job, slice(job, 0, 1), parts, check)) return false;
    JobRun assemble = run;
    assemble.progress = [&](double done) {
        share.part(0.9, 0.1)(done);
        return !stop;
    };
    return assembleHeld(job, assemble, check);
}

}  // namespace velto
