#pragma once

#include "film/film_output.h"
#include "jobs/job.h"

#include <string>

namespace velto {

// A video is encoded into its job's parts folder and moved to its output
// from there, so that a run killed at any moment leaves the frames to go
// on from, the finished video to move, or the output, which names its job
// in its label (videoJobLabel).

// "<parts folder>/film_<job hash>.<the output's ending>": named after the
// job, so that no other job's video is taken for it.
std::string finishedVideoPath(const Job& job);

// Where a video job's encoder writes: the finished video in the parts
// folder, at the film's rate, quality and sound, labelled with the job.
FilmTarget finishedVideoTarget(const Job& job);

// Moves the finished video to the output.
void moveFinishedVideo(const Job& job);

// Whether the output is a video made for this job.
bool outputIsJobsVideo(const Job& job);

}  // namespace velto
