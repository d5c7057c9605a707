// Any bytes as a job file: a clear one-line message, or a job that is
// written back as the same job.
#include "jobs/job_file.h"
#include "params/velto_error.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    velto::Job job;
    try {
        job = velto::jobFromText(std::string(reinterpret_cast<const char*>(data), size), "job.json");
    } catch (const velto::Error& error) {
        if (std::string(error.what()).find('\n') != std::string::npos) std::abort();
        return 0;
    }
    const std::string text = velto::jobText(job);
    if (velto::jobText(velto::jobFromText(text, "again.json")) != text) std::abort();
    return 0;
}
