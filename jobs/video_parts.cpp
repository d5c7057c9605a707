#include "jobs/video_parts.h"

#include "jobs/job_file.h"
#include "jobs/job_parts.h"
#include "params/atomic_file.h"
#include "params/file_errors.h"
#include "params/velto_error.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace velto {

namespace fs = std::filesystem;

std::string finishedVideoPath(const Job& job)
{
    const std::string ending = fs::path(job.output).extension().string();
    return (fs::path(partsFolder(job)) / ("film_" + jobHash(job) + ending)).string();
}

std::string movedVideoMark(const Job& job)
{
    return (fs::path(partsFolder(job)) / ("moved_" + jobHash(job))).string();
}

void moveFinishedVideo(const Job& job)
{
    const std::string mark = movedVideoMark(job), video = finishedVideoPath(job);
    if (const int error = writeFileWhole(mark, jobHash(job) + "\n", Placement::ReplaceEntry))
        throwCannotCreate(mark, error);
    if (std::rename(video.c_str(), job.output.c_str()) != 0)
        throw Error("Cannot move \"" + video + "\" to \"" + job.output + "\". " + std::strerror(errno));
}

bool videoMoved(const Job& job)
{
    std::error_code error;
    return fs::is_regular_file(fs::symlink_status(movedVideoMark(job), error)) &&
           !fs::exists(fs::symlink_status(finishedVideoPath(job), error)) &&
           fs::is_regular_file(fs::symlink_status(job.output, error));
}

}  // namespace velto
