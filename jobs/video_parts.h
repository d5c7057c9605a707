#pragma once

#include "jobs/job.h"

#include <string>

namespace velto {

// A video is encoded into its job's parts folder and moved to its output
// from there, so that a run killed at any moment leaves the frames to go
// on from, the finished video to move, or a mark that it has moved; both
// are named after the job, so no other job's file is ever taken for them.

// "<parts folder>/film_<job hash>.<the output's ending>"
std::string finishedVideoPath(const Job& job);
// "<parts folder>/moved_<job hash>"
std::string movedVideoMark(const Job& job);

// Marks the move, then moves the finished video to the output.
void moveFinishedVideo(const Job& job);

// Whether a run of this job moved its video to the output (killed before
// its parts were removed).
bool videoMoved(const Job& job);

}  // namespace velto
