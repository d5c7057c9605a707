#pragma once

#include "jobs/job.h"
#include "jobs/job_parts.h"
#include "render/worker_pool.h"

#include <functional>
#include <string>

namespace velto {

// How a job runs, the same for every front end.
struct JobRun {
    WorkerPool* pool = nullptr;
    int maxThreads = 0;  // 0: every thread of the pool
    // Keep each part already made that is, checked whole, this job's part:
    // its label names this job and part, and its data holds it. A file
    // that merely is there is never trusted.
    bool resume = false;
    // Replace a file in a part's place that is not one of this program's
    // parts (by default it is left alone: Error names it).
    bool overwrite = false;
    // Gets the share done of what was asked (a slice, or the whole job);
    // returning false stops the run soon after, leaving the parts finished.
    std::function<bool(double)> progress;
    // A line for the user about a file found in the job's way.
    std::function<void(const std::string&)> warn;
};

// Makes the parts of slice i (from 0) of n into the parts folder, each file
// whole or not at all. False when stopped.
bool runSlice(const Job& job, int i, int n, const JobRun& run);
// The same for parts [first, end).
bool runParts(const Job& job, PartRange parts, const JobRun& run);

// Puts the output together from exactly the job's parts, in order (a part
// missing or not the job's is refused with Error naming it), then removes
// the parts and their folder. Frames into a folder are the output: each is
// checked, none removed. False when stopped.
bool assembleJob(const Job& job, const JobRun& run);

// Every slice, then the output. False when stopped.
bool runJob(const Job& job, const JobRun& run);

// Removes the parts a job left (a job given up): only its own part files,
// and their folder once empty.
void discardJobParts(const Job& job);

}  // namespace velto
