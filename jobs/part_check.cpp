/*
 * Tells whether the file in a part's place belongs to a job, by comparing the label in the file
 * with one worked out from the job. The constructor computes the hashes once and every later check
 * only reads them. Some checks also need the picture's data, to decide whether a part can be kept;
 * others go by the label alone, to count, remove or assemble parts.
 */
#include "jobs/part_check.h"

#include "export/frame_png.h"
#include "film/film_output.h"
#include "history/record_file.h"
#include "jobs/job_file.h"
#include "jobs/job_parts.h"
#include "params/velto_error.h"

#include <filesystem>

namespace velto {

// For a random batch only the job's hash is set; holdsPicture is handed the picture's identity
// instead.
PartCheck::PartCheck(const Job& job) : job_(job), jobHash_(jobHash(job))
{
    if (std::holds_alternative<RandomBatchWork>(job.work)) return;
    passes_ = recordFromJson(job.picture.record, job.output).passes;
    picture_ = passesHash(passes_);
    if (const auto* film = std::get_if<FilmWork>(&job.work))
        film_ = filmIdentity(passes_, film->plan, FrameShape{film->width, film->height, film->antiAlias});
}

PieceLabel PartCheck::bandLabel(int part) const
{
    const auto& work = std::get<LargeRenderWork>(job_.work);
    const auto [first, end] = bandRows(work, part);
    // A piece carries no job name, so its label matches whichever job made it.
    return {picture_,      work.scale, 700 * work.scale, first, end, isPiece(work) ? std::string() : jobHash_,
            work.antiAlias};
}

bool PartCheck::holds(int part) const
{
    if (std::holds_alternative<FilmWork>(job_.work)) return heldFrame(part).has_value();
    if (std::holds_alternative<RandomBatchWork>(job_.work)) return false;
    return holdsPiece(partPath(job_, part), bandLabel(part));
}

// The label and the pixels come from one read of the file. A missing or unreadable frame ends as
// nullopt, like one of another film, index, job or size, so the caller sees a single "not held"
// answer.
std::optional<std::vector<std::uint8_t>> PartCheck::heldFrame(int part) const
{
    const auto& film = std::get<FilmWork>(job_.work);
    try {
        RgbFrame frame = readFramePng(partPath(job_, part));
        const std::optional<FilmFrameLabel> label = filmFrameLabelOf(frame);
        if (label && label->film == film_ && label->frame == part && label->job == jobHash_ &&
            frame.width == film.width && frame.height == film.height)
            return std::move(frame.rgb);
    } catch (const Error&) {
    }
    return std::nullopt;
}

bool PartCheck::holdsPicture(int part, const std::string& picture) const
{
    const auto& work = std::get<RandomBatchWork>(job_.work);
    const std::string png = partPath(job_, part);
    const int size = 700 * work.scale;
    std::error_code error;
    // At scale 1 the answer is false before any file is looked at. Above that, the picture must be
    // whole, rows [0, size) with no job name, and both side files must exist.
    return work.scale > 1 && holdsPiece(png, {picture, work.scale, size, 0, size, {}}) &&
           std::filesystem::exists(png + ".ini", error) && std::filesystem::exists(recordPathFor(png), error);
}

bool PartCheck::madeByJob(int part) const
{
    const std::string path = partPath(job_, part);
    if (std::holds_alternative<FilmWork>(job_.work)) {
        const std::optional<FilmFrameLabel> label = filmFrameLabelOf(path);
        return label && label->job == jobHash_;
    }
    if (std::holds_alternative<RandomBatchWork>(job_.work)) return false;  // its pictures are its output
    const std::optional<PieceLabel> label = pieceLabelOf(path);
    // The part number and pixels don't matter here, only whose file it is. An empty job name never
    // counts, which keeps discardParts from removing a finished piece, since that is the output
    // itself.
    return label && !label->job.empty() && label->job == jobHash_;
}

// A label of any job will do, unlike in madeByJob.
bool PartCheck::isProgramsPart(int part) const
{
    const std::string path = partPath(job_, part);
    return std::holds_alternative<FilmWork>(job_.work) ? isFilmFrame(path) : carriesPieceLabel(path);
}

// Counts with the same test that assembly applies, so 0 means requireLabelled() would pass at that
// moment. Not for a random batch: bandLabel would throw std::bad_variant_access, which the catch
// doesn't take.
int PartCheck::unmadeParts() const
{
    int unmade = 0;
    for (int part = 0; part < partCount(job_); ++part) {
        try {
            requireLabelled(part);
        } catch (const Error&) {
            ++unmade;
        }
    }
    return unmade;
}

void PartCheck::requireLabelled() const
{
    for (int part = 0; part < partCount(job_); ++part) requireLabelled(part);
}

void PartCheck::requireLabelled(int part) const
{
    const std::string path = partPath(job_, part);
    if (std::holds_alternative<FilmWork>(job_.work)) {
        const std::optional<FilmFrameLabel> label = filmFrameLabelOf(path);
        // The index is compared too, so a frame of this job standing under another frame's name is
        // refused.
        if (!label || label->job != jobHash_ || label->frame != part)
            throw Error("\"" + path + "\" is missing or not frame " + std::to_string(part) + " of this job");
        return;
    }
    const std::optional<PieceLabel> found = pieceLabelOf(path);
    const PieceLabel wanted = bandLabel(part);
    if (!found || found->picture != wanted.picture || found->job != wanted.job || found->firstRow != wanted.firstRow ||
        found->endRow != wanted.endRow)
        throw Error("\"" + path + "\" is missing or not a part of this job");
}

}  // namespace velto
