/*
 * Makes a job's parts, then puts the output together from them. A job's work is one of three
 * kinds, and each has its own maker: bands of a large picture, random pictures or film frames.
 * runJob makes every part through runSlice and runParts and hands over to assembleJob, except for
 * a video made whole, which is encoded while its frames render. A stop travels one way: the
 * progress callback returns false, a flag is set, the renderers see it and each function returns
 * false, leaving finished parts for a run that resumes. Failures are thrown as Error.
 */
#include "jobs/job_runner.h"

#include "export/png_join.h"
#include "export/scaled_png.h"
#include "film/film_output.h"
#include "history/record_file.h"
#include "jobs/job_file.h"
#include "jobs/job_parts.h"
#include "jobs/random_batch.h"
#include "params/atomic_file.h"
#include "params/velto_error.h"

#include <atomic>
#include <filesystem>

namespace velto {
namespace {

// Progress of a share [start, start + share) of what was asked; once the
// callback says stop, stop stays set and is handed to the renderers.
class ShareProgress {
public:
    ShareProgress(const JobRun& run, std::atomic<bool>& stop) : run_(run), stop_(stop) {}
    // Maps a renderer's own 0 to 1 onto its share: with start 0.25 and share 0.25, done 0.5 is
    // reported as 0.375. The function returned holds this object's address, so the ShareProgress
    // must outlive every use of it.
    std::function<void(double)> part(double start, double share)
    {
        return [this, start, share](double done) {
            if (run_.progress && !run_.progress(start + share * done)) stop_ = true;
        };
    }

private:
    const JobRun& run_;
    // The caller's flag, not a copy: the same one is handed to the renderers and tested in the
    // loops here.
    std::atomic<bool>& stop_;
};

// Parses the job's JSON record anew on each call, so callers take the passes once, before their
// loop over parts.
std::vector<PassRecord> passesOf(const Job& job)
{
    return recordFromJson(job.picture.record, job.output).passes;
}

// What each band of the job is labelled with: the picture, its rows and the job.
struct BandLabels {
    // Both hashes are worked out once here, since the labels of one job differ only in their rows.
    BandLabels(const Job& job, const LargeRenderWork& work, const std::vector<PassRecord>& passes)
        : work_(work), picture_(passesHash(passes)), job_(jobHash(job))
    {
    }
    // The label is used from both ends: renderBands writes it into the band's file and assembleJob
    // demands it there, so both must build it here. The width follows from the scale, such as 2100
    // pixels at scale 3.
    PieceLabel operator()(int part) const
    {
        const auto [first, end] = bandRows(work_, part);
        return {picture_, work_.scale, 700 * work_.scale, first, end, job_, work_.antiAlias};
    }

private:
    LargeRenderWork work_;
    std::string picture_, job_;
};

// A file in a part's place that is not one of this program's is the
// user's: never written over.
void refuseForeignFile(const std::string& path, bool ours, const JobRun& run)
{
    std::error_code error;
    // symlink_status looks at the link itself, so a link pointing nowhere also counts as a file in
    // the way.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error)) && !ours && !run.overwrite)
        throw Error("\"" + path +
                    "\" is in the place of a part of this job and is not one of this program's; "
                    "move it away");
}

// Renders the bands one by one, each into its own labelled PNG. Everything that is the same for
// all bands is set once before the loop; only the rows, the label and the progress share change
// within it.
bool renderBands(const Job& job, const LargeRenderWork& work, PartRange parts, const JobRun& run)
{
    std::atomic<bool> stop{false};
    ShareProgress share(run, stop);
    // Shared by all the bands through band.buffers, so it is declared before band and outlives
    // every render.
    BandBuffers buffers;
    ScaledPngJob band;
    band.buffers = &buffers;
    band.passes = passesOf(job);
    band.scale = work.scale;
    band.antiAlias = work.antiAlias;
    band.maxThreads = run.maxThreads;
    const BandLabels labels(job, work, band.passes);
    for (int part = parts.first; part < parts.end && !stop; ++part) {
        const std::string path = partPath(job, part);
        const PieceLabel label = labels(part);
        // Each part gets an equal share of the range asked for, not of the whole job: for parts 2
        // to 5 (end 6), part 3 starts at 0.25 and takes 0.25.
        const auto progress = share.part(static_cast<double>(part - parts.first) / (parts.end - parts.first),
                                         1.0 / (parts.end - parts.first));
        // A band kept still reports its share as done, so that progress does not lag on a resumed
        // run. That report may also set stop, which then ends the loop.
        if (run.resume && holdsPiece(path, label)) {
            progress(1);
            continue;
        }
        // Looser than holdsPiece: it asks only whether the file carries a label at all. Such a
        // file may be replaced without overwrite being set, even when it is damaged or belongs to
        // another job.
        const bool ours = carriesPieceLabel(path);
        refuseForeignFile(path, ours, run);
        if (run.resume && ours && run.warn) run.warn("\"" + path + "\" is not a whole part of this job: made again");
        std::tie(band.firstRow, band.endRow) = std::pair{label.firstRow, label.endRow};
        // Goes into the PNG with the picture, so that holdsPiece on a later run and the check in
        // assembleJob can tell which band it is.
        band.piece = pieceText(label);
        if (!writeScaledPng(band, path, *run.pool, progress, &stop)) return false;
    }
    // The callback may say stop on the very last report, after every band is written; the run
    // still counts as stopped.
    return !stop;
}

// A rerun (resuming) writes the same pictures over its own; else a name
// taken stops it (NameTaken) unless replacing was asked for.
bool makePictures(const Job& job, const RandomBatchWork& work, PartRange parts, const JobRun& run)
{
    // Resuming needs Replace too, since the pictures of the earlier run already stand under these
    // names.
    const Placement placement = run.overwrite || run.resume ? Placement::Replace : Placement::NewName;
    // One maker serves the whole range, so its document and threads are set up once. It refers to
    // work, which the job keeps alive.
    RandomPictureMaker maker(work, run.pool->size());
    for (int part = parts.first; part < parts.end; ++part) {
        maker.make(part, partPath(job, part), placement, run.resume);
        // Reported after each picture, hence the part + 1: for parts 3 to 6 (end 7) the first
        // report is 0.25 and the last is 1. A stop takes effect between pictures, never within
        // one.
        if (run.progress && !run.progress(static_cast<double>(part + 1 - parts.first) / (parts.end - parts.first)))
            return false;
    }
    return true;
}

// Renders film frames [first, end) as separate files in the parts folder, without encoding a
// video. The job's hash goes along in the target, the same hash that checkFilmFrames is given when
// the job is assembled.
bool renderFrames(const Job& job, const FilmWork& work, PartRange parts, const JobRun& run)
{
    std::atomic<bool> stop{false};
    ShareProgress share(run, stop);
    FilmTarget target;
    target.path = partsFolder(job);
    target.frameFolder = true;
    target.resume = run.resume;
    target.job = jobHash(job);
    // Every place is checked before the first frame renders, so a foreign file near the end stops
    // the run at once and not after hours of work.
    for (int part = parts.first; part < parts.end; ++part) {
        const std::string path = partPath(job, part);
        refuseForeignFile(path, isFilmFrame(path), run);
    }
    return writeFilm(passesOf(job), work.plan, static_cast<std::size_t>(parts.first),
                     static_cast<std::size_t>(parts.end), FrameShape{work.width, work.height, work.antiAlias}, target,
                     *run.pool, run.maxThreads, share.part(0, 1), &stop) &&
           !stop;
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
    // An empty range is finished work, not an error. Leaving here also keeps the share
    // computations from dividing by zero.
    if (parts.first >= parts.end) return true;
    std::error_code error;
    std::filesystem::create_directories(partsFolder(job), error);
    if (error) throw Error("Cannot create the folder \"" + partsFolder(job) + "\": " + error.message());
    // The two kinds that can be told by get_if go first; std::get below then takes the large
    // render and would throw for anything else.
    if (const auto* film = std::get_if<FilmWork>(&job.work)) return renderFrames(job, *film, parts, run);
    if (const auto* batch = std::get_if<RandomBatchWork>(&job.work)) return makePictures(job, *batch, parts, run);
    return renderBands(job, std::get<LargeRenderWork>(job.work), parts, run);
}

// Checks that the parts are there and builds the output from them. Frames in a folder and random
// pictures are already the output, so they are checked and kept; only the video and the large
// render reach the joining and the removal of parts at the end.
bool assembleJob(const Job& job, const JobRun& run)
{
    std::atomic<bool> stop{false};
    ShareProgress share(run, stop);
    if (const auto* film = std::get_if<FilmWork>(&job.work); film && film->frameFolder) {
        checkFilmFrames(job.output, film->plan.size(), jobHash(job));
        return true;
    }
    if (std::holds_alternative<RandomBatchWork>(job.work)) {
        // With an error code a file that cannot be examined does not throw from the library: it
        // counts as missing and gives the Error that names it.
        std::error_code error;
        for (const std::string& file : outputs(job))
            if (!std::filesystem::is_regular_file(file, error))
                throw Error("\"" + file + "\" is missing: the batch is not finished");
        return true;
    }
    if (const auto* film = std::get_if<FilmWork>(&job.work)) {
        FilmTarget target;
        target.path = job.output;
        target.framesPerSecond = film->framesPerSecond;
        target.quality = film->quality;
        target.sound = film->sound;
        // A stop returns before the parts are discarded, so the encoding can be done again without
        // rendering.
        if (!encodeFrameFolder(partsFolder(job), target, share.part(0, 1), &stop)) return false;
    } else {
        const auto& work = std::get<LargeRenderWork>(job.work);
        // The join checks each part's data as it copies it; its label must
        // name this job and band.
        const BandLabels labels(job, work, passesOf(job));
        std::vector<std::string> parts;
        // All labels are compared before joinPieces begins, so a missing or foreign band is named
        // before any output is written. The paths are gathered in part order, the order in which
        // the join receives them.
        for (int part = 0; part < partCount(job); ++part) {
            parts.push_back(partPath(job, part));
            const std::optional<PieceLabel> found = pieceLabelOf(parts.back());
            const PieceLabel wanted = labels(part);
            if (!found || found->picture != wanted.picture || found->job != wanted.job ||
                found->firstRow != wanted.firstRow || found->endRow != wanted.endRow)
                throw Error("\"" + parts.back() + "\" is missing or not a part of this job");
        }
        joinPieces(parts, job.output, JoinMethod::Copy, job.picture, work.dotsPerInch);
    }
    // Reached only once the output is made: a throw or a stop above leaves the parts in place.
    discardJobParts(job);
    return true;
}

namespace {

// A video made whole is encoded as its frames render, each kept as a part
// meanwhile so that a run stopped or killed resumes from them.
bool makeVideo(const Job& job, const FilmWork& work, const JobRun& run)
{
    std::atomic<bool> stop{false};
    ShareProgress share(run, stop);
    FilmTarget target;
    target.path = job.output;
    target.framesPerSecond = work.framesPerSecond;
    target.quality = work.quality;
    target.sound = work.sound;
    // These three work together: frames are kept in partsFolder under the job's hash, and resume
    // lets a later run take them up again.
    target.resume = run.resume;
    target.job = jobHash(job);
    target.partsFolder = partsFolder(job);
    std::error_code error;
    std::filesystem::create_directories(target.partsFolder, error);
    if (error) throw Error("Cannot create the folder \"" + target.partsFolder + "\": " + error.message());
    for (int part = 0; part < partCount(job); ++part) {
        const std::string path = partPath(job, part);
        refuseForeignFile(path, isFilmFrame(path), run);
    }
    // Frames 0 to the plan's size, the whole film, since one encoder has to receive them in order.
    // The parts are discarded only after this succeeds.
    if (!writeFilm(passesOf(job), work.plan, 0, work.plan.size(), FrameShape{work.width, work.height, work.antiAlias},
                   target, *run.pool, run.maxThreads, share.part(0, 1), &stop) ||
        stop)
        return false;
    discardJobParts(job);
    return true;
}

}  // namespace

// Goes through the places the job's parts would take and removes a file only if it is marked as a
// part, so a user's file in such a place stays, and the folder with it. Errors are ignored: what
// cannot be removed is left.
void discardJobParts(const Job& job)
{
    if (std::holds_alternative<RandomBatchWork>(job.work)) return;  // its pictures are its output
    const bool film = std::holds_alternative<FilmWork>(job.work);
    std::error_code error;
    for (int part = 0; part < partCount(job); ++part) {
        const std::string path = partPath(job, part);
        if (film ? isFilmFrame(path) : carriesPieceLabel(path)) std::filesystem::remove(path, error);
    }
    std::filesystem::remove(partsFolder(job), error);  // only when nothing else is in it
}

// Runs a job from start to output in one process. A whole video goes to makeVideo; the other kinds
// pass through runSlice as the single slice 0 of 1 and then assembleJob.
bool runJob(const Job& job, const JobRun& run)
{
    // A run killed while it wrote its output may have left that file's
    // temporary beside it: resuming clears what no running process owns.
    if (run.resume) {
        removeStaleTemporaries(std::filesystem::path(job.output).parent_path().string());
        removeStaleTemporaries(partsFolder(job));
    }
    if (const auto* film = std::get_if<FilmWork>(&job.work); film && !film->frameFolder)
        return makeVideo(job, *film, run);
    // The parts take nine tenths of the time; putting them together the rest.
    std::atomic<bool> stop{false};
    ShareProgress share(run, stop);
    // A copy, so that pool, threads, resume, overwrite and warn carry over and only the progress
    // callback is replaced.
    JobRun parts = run;
    // Two scales are nested: half the parts done reports 0.45 to the caller, and half the assembly
    // reports 0.95. Returning !stop passes the caller's stop down, where the inner function sets
    // its own flag.
    parts.progress = [&](double done) {
        share.part(0, 0.9)(done);
        return !stop;
    };
    // A stopped run must not go on to assembleJob, which would throw over the parts still missing.
    if (!runSlice(job, 0, 1, parts)) return false;
    JobRun assemble = run;
    assemble.progress = [&](double done) {
        share.part(0.9, 0.1)(done);
        return !stop;
    };
    return assembleJob(job, assemble);
}

}  // namespace velto
