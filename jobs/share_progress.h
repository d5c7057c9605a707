#pragma once

#include "jobs/job_runner.h"

#include <atomic>
#include <functional>

namespace velto {

// Progress of a share [start, start + share) of what a run was asked; once
// the run's callback says stop, stop stays set and is handed to the renderers.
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

}  // namespace velto
