/*
 * Turns a job's parts into files on disk, with PartCheck deciding what may be kept or replaced.
 * Large renders and random batches loop over their parts here, while films hand the whole range to
 * writeFilm with a callback that supplies frames already on disk. Renders and films report through
 * ShareProgress: a refusal from the run's callback sets a local stop flag, which the writers are
 * given and which turns the result into false. Batches ask the callback themselves, between
 * pictures.
 */
#include "jobs/part_makers.h"

#include "export/scaled_png.h"
#include "film/film_output.h"
#include "jobs/job_file.h"
#include "jobs/random_batch.h"
#include "jobs/share_progress.h"
#include "jobs/video_parts.h"
#include "params/velto_error.h"

#include <filesystem>

namespace velto {
namespace {

// A file in a part's place that is not one of this program's is the
// user's: never written over.
void refuseForeignFiles(const Job& job, PartRange parts, const JobRun& run, const PartCheck& check)
{
    // symlink_status looks at the link itself, so a link that leads nowhere still counts as a file
    // in the way. With overwrite set the loop never starts.
    for (int part = parts.first; part < parts.end && !run.overwrite; ++part) {
        const std::string path = partPath(job, part);
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::symlink_status(path, error)) && !check.isProgramsPart(part))
            throw Error("\"" + path +
                        "\" is in the place of a part of this job and is not one of this program's; move it away");
    }
}

// Frames kept on resuming: those the check holds.
KeptFrames keptFrames(const JobRun& run, const PartCheck& check)
{
    // Frame n of the film is part n, so the index goes straight to the check. The callback holds
    // check by reference and must not outlive it.
    if (!run.resume) return {};
    return [&check](std::size_t n) { return check.heldFrame(static_cast<int>(n)); };
}

}  // namespace

bool makeBands(const Job& job, PartRange parts, const JobRun& run, const PartCheck& check)
{
    // std::get throws if the job holds another kind of work, so the caller must pick the function
    // that fits the job.
    const auto& work = std::get<LargeRenderWork>(job.work);
    std::atomic<bool> stop{false};
    ShareProgress share(run, stop);
    BandBuffers buffers;
    ScaledPngJob band;
    band.buffers = &buffers;
    band.passes = check.passes();
    band.scale = work.scale;
    band.antiAlias = work.antiAlias;
    band.maxThreads = run.maxThreads;
    for (int part = parts.first; part < parts.end && !stop; ++part) {
        const std::string path = partPath(job, part);
        // Each part gets an equal slice of the progress: for parts [4, 8), part 5 starts at 0.25
        // and covers 0.25.
        const auto progress = share.part(static_cast<double>(part - parts.first) / (parts.end - parts.first),
                                         1.0 / (parts.end - parts.first));
        if (run.resume && check.holds(part)) {
            progress(1);
            continue;
        }
        // Asked before writing, while the old file is still there; afterwards the answer would
        // describe the new one.
        const bool ours = check.isProgramsPart(part);
        refuseForeignFiles(job, {part, part + 1}, run, check);
        if (run.resume && ours && run.warn) run.warn("\"" + path + "\" is not a whole part of this job: made again");
        const PieceLabel label = check.bandLabel(part);
        std::tie(band.firstRow, band.endRow) = std::pair{label.firstRow, label.endRow};
        band.piece = pieceText(label);
        if (!writeScaledPng(band, path, *run.pool, progress, &stop)) return false;
    }
    return !stop;
}

// A rerun (resuming) writes the same pictures over its own; else a name
// taken stops it (NameTaken) unless replacing was asked for.
bool makePictures(const Job& job, PartRange parts, const JobRun& run, const PartCheck& check)
{
    // Resuming has to replace: at scale 1 the pictures are made again under names that the earlier
    // run already took.
    const Placement placement = run.overwrite || run.resume ? Placement::Replace : Placement::NewName;
    RandomPictureMaker maker(std::get<RandomBatchWork>(job.work), run.pool->size());
    for (int part = parts.first; part < parts.end; ++part) {
        const auto kept = [&](const std::string& picture) { return run.resume && check.holdsPicture(part, picture); };
        maker.make(part, partPath(job, part), placement, kept);
        // Counts the picture just finished: for parts [10, 14), part 10 reports 0.25. A refusal
        // after the last picture still returns false, though all are made.
        if (run.progress && !run.progress(static_cast<double>(part + 1 - parts.first) / (parts.end - parts.first)))
            return false;
    }
    return true;
}

bool makeFrames(const Job& job, PartRange parts, const JobRun& run, const PartCheck& check)
{
    const auto& work = std::get<FilmWork>(job.work);
    std::atomic<bool> stop{false};
    ShareProgress share(run, stop);
    FilmTarget target;
    target.path = partsFolder(job);
    target.frameFolder = true;
    target.job = jobHash(job);
    // The whole range is looked at before the first frame is made, so a foreign file stops the run
    // at once.
    refuseForeignFiles(job, parts, run, check);
    return writeFilm(check.passes(), work.plan, static_cast<std::size_t>(parts.first),
                     static_cast<std::size_t>(parts.end), FrameShape{work.width, work.height, work.antiAlias}, target,
                     *run.pool, run.maxThreads, share.part(0, 1), &stop, keptFrames(run, check)) &&
           !stop;
}

bool makeVideoFrames(const Job& job, const JobRun& run, const PartCheck& check)
{
    const auto& work = std::get<FilmWork>(job.work);
    std::atomic<bool> stop{false};
    ShareProgress share(run, stop);
    FilmTarget target = finishedVideoTarget(job);
    target.partsFolder = partsFolder(job);
    // The encoder needs the film from its first frame to its last, so there is no range here: kept
    // frames are fed to it from their decoded pixels.
    refuseForeignFiles(job, {0, partCount(job)}, run, check);
    return writeFilm(check.passes(), work.plan, 0, work.plan.size(),
                     FrameShape{work.width, work.height, work.antiAlias}, target, *run.pool, run.maxThreads,
                     share.part(0, 1), &stop, keptFrames(run, check)) &&
           !stop;
}

}  // namespace velto
