// The media module's entry: the codecs films use, through FFmpeg.
#include "export/media_codecs.h"
#include "media/ffmpeg_sound.h"
#include "media/ffmpeg_video.h"

namespace {

// It holds no state: each override hands its arguments unchanged to one free function, so whatever
// that function throws reaches the caller as it is.
class FfmpegCodecs final : public velto::MediaCodecs {
public:
    std::unique_ptr<velto::VideoStreams> openVideo(velto::ByteSink& sink, const std::string& path,
                                                   velto::VideoFormat format, int width, int height,
                                                   int framesPerSecond, int quality, const std::vector<float>& sound,
                                                   const std::string& label) const override
    {
        return velto::openFfmpegVideo(sink, path, format, width, height, framesPerSecond, quality, sound, label);
    }
    std::string videoLabel(const std::string& path) const override { return velto::ffmpegVideoLabel(path); }
    void checkSoundFile(const std::string& path) const override { velto::checkFfmpegSoundFile(path); }
    std::vector<float> soundSamples(const std::string& path, std::int64_t samples) const override
    {
        return velto::ffmpegSoundSamples(path, samples);
    }
};

}  // namespace

// C linkage and default visibility keep this one name findable in the built library. A caller
// built for another interface version gets null instead of an object whose virtual functions it
// might call wrongly.
extern "C" __attribute__((visibility("default"))) const velto::MediaCodecs* velto_media_codecs(int version)
{
    // Made on the first call and shared by all later ones; callers must not delete it.
    static const FfmpegCodecs codecs;
    return version == velto::mediaCodecsVersion ? &codecs : nullptr;
}
