#pragma once

#include "jobs/job_parts.h"
#include "jobs/job_runner.h"
#include "jobs/part_check.h"

namespace velto {

// Making a job's parts [first, end), kind by kind, while the runner holds
// the output's lock. Resuming, a part the check holds is kept; a file in a
// part's place that is none of this program's parts is refused (unless
// overwriting). Each returns false when stopped.
bool makeBands(const Job& job, PartRange parts, const JobRun& run, const PartCheck& check);
bool makePictures(const Job& job, PartRange parts, const JobRun& run, const PartCheck& check);
bool makeFrames(const Job& job, PartRange parts, const JobRun& run, const PartCheck& check);
// A video's frames, each kept as a part, encoded as they are made into
// the finished video in the parts folder (finishedVideoPath).
bool makeVideoFrames(const Job& job, const JobRun& run, const PartCheck& check);

}  // namespace velto
