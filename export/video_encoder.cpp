/*
 * Picks a film's format from its path's extension, holds its frame size to the limits and passes
 * its frames to a video stream opened through the media codecs. That stream writes its bytes back
 * through Streams, which stands between it and the new file. Frames go in once the constructor has
 * succeeded, and finish() comes last, since its commit is what puts the file in place.
 */
#include "export/video_encoder.h"

#include "export/media_codecs.h"
#include "params/atomic_file.h"
#include "params/file_errors.h"
#include "params/velto_error.h"

#include <algorithm>
#include <filesystem>
#include <cerrno>
#include <string_view>

namespace velto {
namespace {

constexpr int maxWidth = 7680, maxHeight = 4320;

// The lengths are compared first, because the subtraction would wrap for a text shorter than the
// ending. Case counts: "a.MP4" does not end with ".mp4".
bool endsWith(const std::string& text, std::string_view end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

VideoFormat videoFormatOf(const std::string& path)
{
    if (endsWith(path, ".mp4")) return VideoFormat::H264;
    if (endsWith(path, ".webm")) return VideoFormat::VP9;
    throw Error("A film is written as .mp4 (H.264) or .webm (VP9), or as PNG frames into a folder; \"" + path +
                "\" is none of these");
}

int defaultQuality(VideoFormat format)
{
    return format == VideoFormat::H264 ? 20 : 32;
}

int maxQuality(VideoFormat format)
{
    return format == VideoFormat::H264 ? 51 : 63;
}

void checkVideoSize(VideoFormat format, int width, int height)
{
    if (width < 2 || height < 2 || width > maxWidth || height > maxHeight)
        throw Error("A film's frames are 2 x 2 to 7680 x 4320 pixels, not " + std::to_string(width) + " x " +
                    std::to_string(height));
    // 1921 x 1080 is within the limits above, yet is refused here for H.264 while VP9 takes it.
    if (format == VideoFormat::H264 && (width % 2 != 0 || height % 2 != 0))
        throw Error("An H.264 film needs an even width and height, not " + std::to_string(width) + " x " +
                    std::to_string(height));
}

// The film's new file, written by the encoder in the media module.
struct VideoEncoder::Streams final : ByteSink {
    std::string path;
    NewFile file;
    std::unique_ptr<VideoStreams> video;  // before the file is closed

    explicit Streams(const std::string& p) : path(p), file(p, Placement::Replace) {}
    bool write(const std::uint8_t* bytes, int count) override
    {
        return file.write({reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count)}) == 0;
    }
    std::int64_t seek(std::int64_t offset, int whence) override { return file.seek(offset, whence); }
};

VideoEncoder::VideoEncoder(const std::string& path, int width, int height, int framesPerSecond, int quality,
                           const std::vector<float>& sound, const std::string& label)
    : streams_(std::make_unique<Streams>(path)), width_(width), height_(height)
{
    // The new file has been made in the initialiser, but its error is looked at only after these
    // checks, so a wrong extension or size is reported ahead of a file that cannot be created.
    const VideoFormat kind = videoFormatOf(path);
    checkVideoSize(kind, width, height);
    const MediaCodecs& codecs = mediaCodecs();
    Streams& s = *streams_;
    if (s.file.error() != 0) throwCannotCreate(path, s.file.error());
    s.video = codecs.openVideo(s, path, kind, width, height, framesPerSecond, quality, sound, label);
}

// Defined here because destroying streams_ needs the complete Streams, which the header only
// declares.
VideoEncoder::~VideoEncoder() = default;

std::string videoLabel(const std::string& path)
{
    std::error_code error;
    // A FIFO or a device would be waited on, not read.
    if (!std::filesystem::is_regular_file(path, error)) return {};
    return mediaCodecs().videoLabel(path);
}

void VideoEncoder::addFrame(const std::uint8_t* rgb)
{
    streams_->video->addFrame(rgb);
}

void VideoEncoder::finish()
{
    // The stream finishes before the commit, as its last bytes go through the same file. When it
    // throws, the commit is not reached and the film gets no name.
    Streams& s = *streams_;
    s.video->finish();
    if (const int error = s.file.commit()) throwCannotCreate(s.path, error);
}

}  // namespace velto
