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
    // A whole run's output already there (a picture or a video) is replaced,
    // as the window does once the user said so; otherwise Error says it
    // exists. Checked while the output's lock is held, so that of two runs
    // asked for at once only one makes it.
    bool replaceOutput = true;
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

// How putting the output together when it is complete ended.
enum class Assembly { Made, AlreadyMade, PartsUnmade, Busy };
struct AssemblyEnd {
    Assembly how;
    int unmadeParts = 0;  // of partCount(job), when PartsUnmade
};
// Puts the output together if every part is made and no other run holds
// the output, else says why not: what a farm's slices do as they finish,
// so that the last one to finish (a requeued one too) assembles.
AssemblyEnd assembleWhenComplete(const Job& job, const JobRun& run);

// Every slice, then the output. False when stopped. Resuming, an output
// that is this job's, whole (outputAlreadyMade), is kept and its parts removed.
// Holds the output's lock alone; runParts shares it with the job's other
// slices and assembleJob holds it alone: a run of another job (or a second
// whole run of this one) on the output stops with Error.
bool runJob(const Job& job, const JobRun& run);

// Whether the output is this job's, made whole: a large render whose label
// and data hold it, or a video whose label names this job.
bool outputAlreadyMade(const Job& job);
// The same, under the output's lock; when it is, the parts a run killed
// after making it left are removed.
bool keepMadeOutput(const Job& job);

// How many of the job's parts are in place with labels naming it: what
// discarding it would remove.
int madePartCount(const Job& job);

// Removes the parts a job left (a job given up): only files whose labels
// name this job, and the parts folder once empty; never a folder of frames
// the user named, nor anything else in it.
void discardJobParts(const Job& job);

}  // namespace velto
