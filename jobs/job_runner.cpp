#include "jobs/job_runner.h"

#include "export/png_join.h"
#include "export/scaled_png.h"
#include "film/film_output.h"
#include "history/record_file.h"
#include "jobs/job_file.h"
#include "jobs/job_parts.h"
#include "jobs/output_lock.h"
#include "jobs/random_batch.h"
#include "jobs/video_parts.h"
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
    std::function<void(double)> part(double start, double share)
    {
        return [this, start, share](double done) {
            if (run_.progress && !run_.progress(start + share * done)) stop_ = true;
        };
    }

private:
    const JobRun& run_;
    std::atomic<bool>& stop_;
};

std::vector<PassRecord> passesOf(const Job& job)
{
    return recordFromJson(job.picture.record, job.output).passes;
}

// What each band of the job is labelled with: the picture, its rows and the job.
struct BandLabels {
    BandLabels(const Job& job, const LargeRenderWork& work, const std::vector<PassRecord>& passes)
        : work_(work), picture_(passesHash(passes)), job_(jobHash(job))
    {
    }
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
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error)) && !ours && !run.overwrite)
        throw Error("\"" + path +
                    "\" is in the place of a part of this job and is not one of this program's; "
                    "move it away");
}

bool renderBands(const Job& job, const LargeRenderWork& work, PartRange parts, const JobRun& run)
{
    std::atomic<bool> stop{false};
    ShareProgress share(run, stop);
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
        const auto progress = share.part(static_cast<double>(part - parts.first) / (parts.end - parts.first),
                                         1.0 / (parts.end - parts.first));
        if (run.resume && holdsPiece(path, label)) {
            progress(1);
            continue;
        }
        const bool ours = carriesPieceLabel(path);
        refuseForeignFile(path, ours, run);
        if (run.resume && ours && run.warn) run.warn("\"" + path + "\" is not a whole part of this job: made again");
        std::tie(band.firstRow, band.endRow) = std::pair{label.firstRow, label.endRow};
        band.piece = pieceText(label);
        if (!writeScaledPng(band, path, *run.pool, progress, &stop)) return false;
    }
    return !stop;
}

// A rerun (resuming) writes the same pictures over its own; else a name
// taken stops it (NameTaken) unless replacing was asked for.
bool makePictures(const Job& job, const RandomBatchWork& work, PartRange parts, const JobRun& run)
{
    const Placement placement = run.overwrite || run.resume ? Placement::Replace : Placement::NewName;
    RandomPictureMaker maker(work, run.pool->size());
    for (int part = parts.first; part < parts.end; ++part) {
        maker.make(part, partPath(job, part), placement, run.resume);
        if (run.progress && !run.progress(static_cast<double>(part + 1 - parts.first) / (parts.end - parts.first)))
            return false;
    }
    return true;
}

bool renderFrames(const Job& job, const FilmWork& work, PartRange parts, const JobRun& run)
{
    std::atomic<bool> stop{false};
    ShareProgress share(run, stop);
    FilmTarget target;
    target.path = partsFolder(job);
    target.frameFolder = true;
    target.resume = run.resume;
    target.job = jobHash(job);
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

namespace {

bool runPartsHeld(const Job& job, PartRange parts, const JobRun& run)
{
    if (parts.first >= parts.end) return true;
    std::error_code error;
    std::filesystem::create_directories(partsFolder(job), error);
    if (error) throw Error("Cannot create the folder \"" + partsFolder(job) + "\": " + error.message());
    if (const auto* film = std::get_if<FilmWork>(&job.work)) return renderFrames(job, *film, parts, run);
    if (const auto* batch = std::get_if<RandomBatchWork>(&job.work)) return makePictures(job, *batch, parts, run);
    return renderBands(job, std::get<LargeRenderWork>(job.work), parts, run);
}

// The video from the frames in the parts folder, into the parts folder
// (kept there whole when a run before made it), then moved to the output.
bool encodeVideo(const Job& job, const FilmWork& film, const JobRun& run)
{
    std::atomic<bool> stop{false};
    ShareProgress share(run, stop);
    std::error_code error;
    if (!std::filesystem::exists(finishedVideoPath(job), error)) {
        FilmTarget target;
        target.path = finishedVideoPath(job);
        target.framesPerSecond = film.framesPerSecond;
        target.quality = film.quality;
        target.sound = film.sound;
        target.job = jobHash(job);
        if (!encodeFrameFolder(partsFolder(job), target, share.part(0, 1), &stop)) return false;
    }
    moveFinishedVideo(job);
    return true;
}

bool assembleHeld(const Job& job, const JobRun& run)
{
    if (const auto* film = std::get_if<FilmWork>(&job.work); film && film->frameFolder) {
        checkFilmFrames(job.output, film->plan.size(), jobHash(job));
        return true;
    }
    if (std::holds_alternative<RandomBatchWork>(job.work)) {
        std::error_code error;
        for (const std::string& file : outputs(job))
            if (!std::filesystem::is_regular_file(file, error))
                throw Error("\"" + file + "\" is missing: the batch is not finished");
        return true;
    }
    if (const auto* film = std::get_if<FilmWork>(&job.work)) {
        if (!outputIsJobsVideo(job) && !encodeVideo(job, *film, run)) return false;
    } else {
        const auto& work = std::get<LargeRenderWork>(job.work);
        // The join checks each part's data as it copies it; its label must
        // name this job and band.
        const BandLabels labels(job, work, passesOf(job));
        std::vector<std::string> parts;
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
    discardJobParts(job);
    return true;
}

// The folder the output goes into, where its lock is.
void createOutputFolder(const Job& job)
{
    std::filesystem::path folder = std::filesystem::path(job.output).lexically_normal();
    if (folder.filename().empty()) folder = folder.parent_path();
    folder = folder.parent_path();
    std::error_code error;
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    if (error) throw Error("Cannot create the folder \"" + folder.string() + "\": " + error.message());
}

OutputLock lockOutput(const Job& job, OutputLock::Use use)
{
    createOutputFolder(job);
    return OutputLock(job.output, jobHash(job), use);
}

}  // namespace

bool runSlice(const Job& job, int i, int n, const JobRun& run)
{
    return runParts(job, slice(job, i, n), run);
}

bool runParts(const Job& job, PartRange parts, const JobRun& run)
{
    const OutputLock lock = lockOutput(job, OutputLock::Use::Shared);
    return runPartsHeld(job, parts, run);
}

bool assembleJob(const Job& job, const JobRun& run)
{
    const OutputLock lock = lockOutput(job, OutputLock::Use::Alone);
    return assembleHeld(job, run);
}

namespace {

// A video made whole is encoded as its frames render, each kept as a part
// meanwhile so that a run stopped or killed resumes from them.
bool makeVideo(const Job& job, const FilmWork& work, const JobRun& run)
{
    std::atomic<bool> stop{false};
    ShareProgress share(run, stop);
    if (std::filesystem::exists(finishedVideoPath(job))) return assembleHeld(job, run);
    FilmTarget target;
    target.path = finishedVideoPath(job);
    target.framesPerSecond = work.framesPerSecond;
    target.quality = work.quality;
    target.sound = work.sound;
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
    if (!writeFilm(passesOf(job), work.plan, 0, work.plan.size(), FrameShape{work.width, work.height, work.antiAlias},
                   target, *run.pool, run.maxThreads, share.part(0, 1), &stop) ||
        stop)
        return false;
    moveFinishedVideo(job);
    discardJobParts(job);
    return true;
}

}  // namespace

void discardJobParts(const Job& job)
{
    if (std::holds_alternative<RandomBatchWork>(job.work)) return;  // its pictures are its output
    const bool film = std::holds_alternative<FilmWork>(job.work);
    const std::string hash = jobHash(job);
    std::error_code error;
    // Only what this job made: its labels name it.
    for (int part = 0; part < partCount(job); ++part) {
        const std::string path = partPath(job, part);
        if (film ? filmFrameJob(path) == hash : pieceLabelOf(path).value_or(PieceLabel{}).job == hash)
            std::filesystem::remove(path, error);
    }
    if (partsFolder(job) == job.output) return;  // the user's folder of frames
    std::filesystem::remove(finishedVideoPath(job), error);
    std::filesystem::remove(partsFolder(job), error);  // only when nothing else is in it
}

bool outputAlreadyMade(const Job& job)
{
    if (const auto* work = std::get_if<LargeRenderWork>(&job.work)) {
        const int size = 700 * work->scale;
        return holdsPiece(job.output, {passesHash(passesOf(job)), work->scale, size, 0, size, {}, work->antiAlias});
    }
    const auto* film = std::get_if<FilmWork>(&job.work);
    return film && !film->frameFolder && outputIsJobsVideo(job);
}

bool keepMadeOutput(const Job& job)
{
    const OutputLock lock = lockOutput(job, OutputLock::Use::Alone);
    if (!outputAlreadyMade(job)) return false;
    discardJobParts(job);
    return true;
}

namespace {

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

}  // namespace

bool runJob(const Job& job, const JobRun& run)
{
    const OutputLock lock = lockOutput(job, OutputLock::Use::Alone);
    // A run killed while it wrote its output may have left that file's
    // temporary beside it: resuming clears what no running process owns.
    if (run.resume) {
        removeStaleTemporaries(std::filesystem::path(job.output).parent_path().string());
        removeStaleTemporaries(partsFolder(job));
        if (outputAlreadyMade(job)) {
            discardJobParts(job);
            return true;
        }
    }
    refuseMadeMeanwhile(job, run);
    if (const auto* film = std::get_if<FilmWork>(&job.work); film && !film->frameFolder)
        return makeVideo(job, *film, run);
    // The parts take nine tenths of the time; putting them together the rest.
    std::atomic<bool> stop{false};
    ShareProgress share(run, stop);
    JobRun parts = run;
    parts.progress = [&](double done) {
        share.part(0, 0.9)(done);
        return !stop;
    };
    if (!runPartsHeld(job, slice(job, 0, 1), parts)) return false;
    JobRun assemble = run;
    assemble.progress = [&](double done) {
        share.part(0.9, 0.1)(done);
        return !stop;
    };
    return assembleHeld(job, assemble);
}

}  // namespace velto
