#pragma once

#include "export/media_codecs.h"

namespace velto {

// A video of width x height encoded by FFmpeg into sink: H.264 or VP9 at
// this constant quality, with the sound (48 kHz stereo, interleaved) when
// there is any, and the label as its comment when not empty.
std::unique_ptr<VideoStreams> openFfmpegVideo(ByteSink& sink, const std::string& path, VideoFormat format, int width,
                                              int height, int framesPerSecond, int quality,
                                              const std::vector<float>& sound, const std::string& label);

// The comment of the video at path; empty when it has none or is no video.
std::string ffmpegVideoLabel(const std::string& path);

}  // namespace velto
