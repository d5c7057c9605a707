#pragma once

#include "export/video_encoder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velto {

// What films need of FFmpeg's libraries lives in a module of its own,
// loaded when a film or its sound is first made: every other command, and
// the window, start without FFmpeg's hundred libraries.

// Where an encoder's bytes go: the film's new file.
class ByteSink {
public:
    // False when the bytes could not be written.
    virtual bool write(const std::uint8_t* bytes, int count) = 0;
    // As lseek: the new offset, or below 0 when it failed.
    virtual std::int64_t seek(std::int64_t offset, int whence) = 0;

protected:
    ~ByteSink() = default;
};

// A video being encoded into a ByteSink. Throws Error naming the file.
class VideoStreams {
public:
    virtual ~VideoStreams() = default;
    virtual void addFrame(const std::uint8_t* rgb) = 0;
    virtual void finish() = 0;
};

class MediaCodecs {
public:
    // path names the film in messages; its format and size are checked.
    virtual std::unique_ptr<VideoStreams> openVideo(ByteSink& sink, const std::string& path, VideoFormat format,
                                                    int width, int height, int framesPerSecond, int quality,
                                                    const std::vector<float>& sound,
                                                    const std::string& label) const = 0;
    // The label a video of this program's carries (its "comment"); empty
    // when it carries none or is no video.
    virtual std::string videoLabel(const std::string& path) const = 0;
    virtual void checkSoundFile(const std::string& path) const = 0;
    virtual std::vector<float> soundSamples(const std::string& path, std::int64_t samples) const = 0;

protected:
    ~MediaCodecs() = default;
};

// The module and the program are built together; a module of another
// build is refused rather than called through a different table.
inline constexpr int mediaCodecsVersion = 2;

// The module's codecs, loaded on first use. Throws Error, one line, when
// the module or FFmpeg's libraries cannot be loaded.
const MediaCodecs& mediaCodecs();

}  // namespace velto

// The module's one entry: its codecs, or null for another version.
extern "C" const velto::MediaCodecs* velto_media_codecs(int version);
