#pragma once

#include "jobs/job.h"

#include <string>

namespace velto {

// The version a job file states ("velto022 job"); files of other versions
// are refused.
inline constexpr int jobFileVersion = 1;

// The job as the text of its job file (JSON, keys in a fixed order), and
// back. Throws Error naming fileName and what is wrong.
std::string jobText(const Job& job);
Job jobFromText(const std::string& text, const std::string& fileName);

// What names the job in the labels of its parts: a hash of its text, its
// output left out.
std::string jobHash(const Job& job);

void writeJobFile(const Job& job, const std::string& path);
Job readJobFile(const std::string& path);

}  // namespace velto
