// Films' sound read through FFmpeg's libraries, in the media module.
#include "media/ffmpeg_sound.h"

#include "export/sound_track.h"

#include "params/velto_error.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <filesystem>

namespace velto {
namespace {

std::string ffmpegText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

// An open sound file: its container, its first sound stream and a decoder.
class SoundFile {
public:
    explicit SoundFile(const std::string& path) : path_(path) {}
    ~SoundFile()
    {
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        swr_free(&resampler_);
        avcodec_free_context(&codec_);
        avformat_close_input(&format_);
    }
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    // Opens the file and its first sound stream's decoder: apart from the
    // constructor, so that what a failure leaves open is closed.
    void open()
    {
        std::error_code error;
        // A FIFO or a device would be waited on for ever.
        if (!std::filesystem::is_regular_file(path_, error)) fail("not a regular file");
        av_log_set_level(AV_LOG_QUIET);
        if (const int opened = avformat_open_input(&format_, path_.c_str(), nullptr, nullptr); opened < 0)
            fail(ffmpegText(opened));
        if (avformat_find_stream_info(format_, nullptr) < 0) fail("not a sound or video file");
        for (unsigned k = 0; k < format_->nb_streams && !stream_; ++k)
            if (format_->streams[k]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) stream_ = format_->streams[k];
        if (!stream_) fail("it has no sound");
        const AVCodec* decoder = avcodec_find_decoder(stream_->codecpar->codec_id);
        if (!decoder) fail("its sound is in a format this FFmpeg cannot decode");
        codec_ = avcodec_alloc_context3(decoder);
        if (!codec_ || avcodec_parameters_to_context(codec_, stream_->codecpar) < 0 ||
            avcodec_open2(codec_, decoder, nullptr) < 0)
            fail("its sound cannot be decoded");
    }

    [[noreturn]] void fail(const std::string& why) const
    {
        throw Error("Cannot take the sound of \"" + path_ + "\": " + why);
    }

    // Appends the stream's samples, resampled, until out holds `wanted`
    // stereo samples or the stream ends.
    void decodeInto(std::vector<float>& out, std::size_t wanted)
    {
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        if (!packet_ || !frame_) fail("out of memory");
        bool ended = false;
        while (out.size() < 2 * wanted && !ended) {
            const int read = av_read_frame(format_, packet_);
            if (read < 0) {
                ended = true;
                avcodec_send_packet(codec_, nullptr);  // drain
            } else if (packet_->stream_index == stream_->index) {
                avcodec_send_packet(codec_, packet_);  // a damaged packet is skipped, as players do
            }
            av_packet_unref(packet_);
            while (avcodec_receive_frame(codec_, frame_) == 0) {
                resample(frame_, out);
                av_frame_unref(frame_);
            }
        }
        if (resampler_) resample(nullptr, out);  // what the resampler still holds
    }

private:
    void resample(const AVFrame* frame, std::vector<float>& out)
    {
        if (!resampler_) {
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO, in{};
            // A stream that names no layout has the usual one of its channel count.
            if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
                av_channel_layout_default(&in, frame->ch_layout.nb_channels);
            else if (av_channel_layout_copy(&in, &frame->ch_layout) < 0)
                fail("out of memory");
            const int made =
                swr_alloc_set_opts2(&resampler_, &stereo, AV_SAMPLE_FMT_FLT, soundRate, &in,
                                    static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
            av_channel_layout_uninit(&in);
            if (made < 0 || swr_init(resampler_) < 0) fail("its sound cannot be resampled");
        }
        const int room = swr_get_out_samples(resampler_, frame ? frame->nb_samples : 0);
        if (room <= 0) return;
        const std::size_t at = out.size();
        out.resize(at + 2 * static_cast<std::size_t>(room));
        auto* target = reinterpret_cast<std::uint8_t*>(out.data() + at);
        const int made = swr_convert(resampler_, &target, room,
                                     frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr,
                                     frame ? frame->nb_samples : 0);
        out.resize(at + 2 * static_cast<std::size_t>(std::max(made, 0)));
    }

    std::string path_;
    AVFormatContext* format_ = nullptr;
    AVStream* stream_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
};

}  // namespace

void checkFfmpegSoundFile(const std::string& path)
{
    SoundFile(path).open();
}

std::vector<float> ffmpegSoundSamples(const std::string& path, std::int64_t samples)
{
    SoundFile file(path);
    file.open();
    const auto wanted = static_cast<std::size_t>(std::max<std::int64_t>(samples, 0));
    std::vector<float> out;
    out.reserve(2 * wanted);
    file.decodeInto(out, wanted);
    out.resize(2 * wanted, 0.0f);
    return out;
}

}  // namespace velto
