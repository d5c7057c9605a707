/*
 * Cuts a job into numbered parts and names the file of each, going by the kind of work the job
 * holds. partCount sets the range of indexes, partPath gives an index its file, and slice and
 * outputs build on both. It all follows from the job alone, so separate processes agree on bounds
 * and names without talking.
 */
#include "jobs/job_parts.h"

#include "export/scaled_png.h"
#include "film/film_output.h"

#include <filesystem>

namespace velto {

std::string partsFolder(const Job& job)
{
    const auto* film = std::get_if<FilmWork>(&job.work);
    const auto* render = std::get_if<LargeRenderWork>(&job.work);
    // A piece is its own single part, so its folder is the output's; a bare file name gives an
    // empty string.
    if (render && isPiece(*render)) return std::filesystem::path(job.output).parent_path().string();
    return (film && film->frameFolder) || std::holds_alternative<RandomBatchWork>(job.work) ? job.output
                                                                                            : job.output + ".parts";
}

int partCount(const Job& job)
{
    if (const auto* batch = std::get_if<RandomBatchWork>(&job.work)) return batch->count;
    if (const auto* film = std::get_if<FilmWork>(&job.work)) return static_cast<int>(film->plan.size());
    const auto& work = std::get<LargeRenderWork>(job.work);
    if (isPiece(work)) return 1;
    // Rounds up, so leftover rows get a part of their own: at scale 2 with parts of 512 rows,
    // (1400 + 511) / 512 = 3, and bandRows ends the last at 1400, not 1536.
    return (700 * work.scale + largeRenderPartRows(work) - 1) / largeRenderPartRows(work);
}

int largeRenderPartRows(const LargeRenderWork& work)
{
    return 4 * scaledPngBandRows(700 * work.scale);
}

std::pair<int, int> bandRows(const LargeRenderWork& work, int part)
{
    if (isPiece(work)) return {work.firstRow, work.endRow};
    const int first = part * largeRenderPartRows(work);
    return {first, std::min(first + largeRenderPartRows(work), 700 * work.scale)};
}

std::pair<int, int> equalBand(int band, int bands, int size)
{
    // Each band ends where the next starts, so no row is lost or doubled: 1400 rows in 3 bands
    // give [0, 466), [466, 933), [933, 1400). The product is taken in long long so it cannot
    // overflow int.
    return {static_cast<int>(static_cast<long long>(band - 1) * size / bands),
            static_cast<int>(static_cast<long long>(band) * size / bands)};
}

std::string randomPictureName(const std::string& folder, std::int64_t style, std::int64_t seed, int number)
{
    const std::string name =
        "velto022_" + std::to_string(style) + "_" + std::to_string(seed) + "_" + std::to_string(number) + ".png";
    return (std::filesystem::path(folder) / name).string();
}

std::string partPath(const Job& job, int part)
{
    if (const auto* batch = std::get_if<RandomBatchWork>(&job.work))
        return randomPictureName(job.output, batch->style, batch->seed, part + 1);
    if (std::holds_alternative<FilmWork>(job.work)) return framePath(partsFolder(job), static_cast<std::size_t>(part));
    if (isPiece(std::get<LargeRenderWork>(job.work))) return job.output;
    const int first = bandRows(std::get<LargeRenderWork>(job.work), part).first;
    return (std::filesystem::path(partsFolder(job)) / ("band_" + std::to_string(first) + ".png")).string();
}

PartRange slice(const Job& job, int i, int n)
{
    const long long parts = partCount(job);
    // 10 parts in 4 slices give [0, 2), [2, 5), [5, 7), [7, 10). With more slices than parts some
    // are empty, and n must not be 0.
    return {static_cast<int>(parts * i / n), static_cast<int>(parts * (i + 1) / n)};
}

std::vector<std::string> outputs(const Job& job)
{
    const auto* film = std::get_if<FilmWork>(&job.work);
    const bool pictures = std::holds_alternative<RandomBatchWork>(job.work);
    if (!pictures && !(film && film->frameFolder)) return {job.output};
    std::vector<std::string> files;
    for (int part = 0; part < partCount(job); ++part) {
        files.push_back(partPath(job, part));
        // Both names are built before the insert, so back() is still the .png in each.
        if (pictures) files.insert(files.end(), {files.back() + ".ini", files.back() + ".json"});
    }
    return files;
}

}  // namespace velto
