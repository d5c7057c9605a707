#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velto {

// The video formats a film is written in, chosen by the file's extension:
// H.264 in ".mp4", VP9 in ".webm", both yuv420p for players.
enum class VideoFormat { H264, VP9 };

// The format of path, or Error naming what is wrong with it.
VideoFormat videoFormatOf(const std::string& path);
// The default quality (constant rate factor) and its largest value.
int defaultQuality(VideoFormat format);
int maxQuality(VideoFormat format);
// Error when a frame of that size cannot be written in the format: beyond
// 7680 x 4320, or odd for H.264 (its chroma is half the size each way).
void checkVideoSize(VideoFormat format, int width, int height);

// A video being written frame by frame from 8-bit RGB. The file has no
// name until finish() puts it in place: a film stopped part way leaves
// nothing. Throws Error naming the file when something fails. With sound
// (48 kHz stereo, interleaved, as soundSamples gives it), the video has a
// sound track too: AAC in ".mp4", Opus in ".webm".
// The label a video of this program's carries; empty when the file is no
// regular file, no video or carries none.
std::string videoLabel(const std::string& path);

class VideoEncoder {
public:
    // label, when not empty, is what the video carries to say what it is
    // (videoLabel reads it back).
    VideoEncoder(const std::string& path, int width, int height, int framesPerSecond, int quality,
                 const std::vector<float>& sound = {}, const std::string& label = {});
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Rows from the top, 3 bytes a pixel.
    void addFrame(const std::uint8_t* rgb);
    void finish();
    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Streams;
    std::unique_ptr<Streams> streams_;
    int width_, height_;
};

}  // namespace velto
