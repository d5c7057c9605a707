#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velto {

// A film's sound is 48 kHz stereo.
inline constexpr int soundRate = 48000;

// Throws Error naming the file when it is not one whose sound a film can
// take: unreadable, not a regular file, or without a sound stream.
void checkSoundFile(const std::string& path);

// The first sound stream of the file at path, decoded and resampled to
// 48 kHz stereo, interleaved left and right, exactly `samples` per channel:
// cut where the film ends, padded with silence where the sound does. Only
// as much of the file is decoded as the film needs. Throws Error naming the
// file.
std::vector<float> soundSamples(const std::string& path, std::int64_t samples);

}  // namespace velto
