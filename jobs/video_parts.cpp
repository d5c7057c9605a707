/*
 * Names, describes, moves and recognises a video job's finished film, tying the file to its job by
 * the hash in both its name and its label.
 */
#include "jobs/video_parts.h"

#include "export/video_encoder.h"
#include "film/film_output.h"
#include "jobs/job_file.h"
#include "jobs/job_parts.h"
#include "params/velto_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace velto {

std::string finishedVideoPath(const Job& job)
{
    // The extension keeps its dot: output "a.mp4" and hash "12ab" give "film_12ab.mp4".
    const std::string ending = std::filesystem::path(job.output).extension().string();
    return (std::filesystem::path(partsFolder(job)) / ("film_" + jobHash(job) + ending)).string();
}

FilmTarget finishedVideoTarget(const Job& job)
{
    const auto& film = std::get<FilmWork>(job.work);
    // partsFolder is left for the caller: makeVideoFrames sets it to have the frames kept.
    FilmTarget target;
    target.path = finishedVideoPath(job);
    target.framesPerSecond = film.framesPerSecond;
    target.quality = film.quality;
    target.sound = film.sound;
    target.job = jobHash(job);
    return target;
}

void moveFinishedVideo(const Job& job)
{
    const std::string video = finishedVideoPath(job);
    // A rename cannot cross file systems; it then fails and the video stays where it was.
    if (std::rename(video.c_str(), job.output.c_str()) != 0)
        throw Error("Cannot move \"" + video + "\" to \"" + job.output + "\". " + std::strerror(errno));
}

bool outputIsJobsVideo(const Job& job)
{
    return videoLabel(job.output) == videoJobLabel(jobHash(job));
}

}  // namespace velto
