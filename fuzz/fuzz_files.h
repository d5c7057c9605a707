#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A file of this fuzzing process's own, in memory where the system has a
// memory-backed folder, since every run writes and syncs it.
inline std::string fuzzFile(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    return (folder / ("velto_fuzz_" + std::to_string(::getpid()) + "_" + name)).string();
}

inline void putFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

inline std::string takeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}
