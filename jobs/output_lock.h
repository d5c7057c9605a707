#pragma once

#include "params/velto_error.h"

#include <string>

namespace velto {

// Another run holds the output's lock.
class OutputBusy : public Error {
public:
    using Error::Error;
};

// One output, one maker. While a run holds its output's lock no run of
// another job makes that output: a second one stops at once with Error
// naming the output. Slices of one job share the lock (they make different
// parts of one output, on any machine sharing the folder); a whole run, and
// the step that puts the output together, hold it alone (OutputBusy names a
// run in the way). The kernel drops
// the lock when its process dies, so a killed run never blocks its resume.
class OutputLock {
public:
    enum class Use { Shared, Alone };
    // job names what is made (jobHash); two runs of the same job are told
    // apart from runs of another only in the message.
    OutputLock(const std::string& output, const std::string& job, Use use);
    ~OutputLock();
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

private:
    std::string path_;
    int fd_ = -1;
};

// The lock's file, hidden beside the output (beside the folder of an output
// that is a folder); it goes with the last run that holds it.
std::string outputLockPath(const std::string& output);

}  // namespace velto
