#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velto {

// checkSoundFile and soundSamples, through FFmpeg.
void checkFfmpegSoundFile(const std::string& path);
std::vector<float> ffmpegSoundSamples(const std::string& path, std::int64_t samples);

}  // namespace velto
