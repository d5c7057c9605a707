// The films' video encoding through FFmpeg's libraries, in the media module.
#include "media/ffmpeg_video.h"

#include "export/sound_track.h"
#include "params/velto_error.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>

namespace velto {
namespace {

// 64 KiB gathered by FFmpeg before it calls writeToSink.
constexpr int ioBufferBytes = 1 << 16;

std::string ffmpegText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

// FFmpeg's write callback: the sink takes all the bytes or the write fails. The negative code
// stays in the context's error field, where finish looks for it.
int writeToSink(void* opaque, std::uint8_t* data, int size)
{
    return static_cast<ByteSink*>(opaque)->write(data, size) ? size : AVERROR(EIO);
}

// Muxers go back to fill in sizes and indexes they could not know earlier. AVSEEK_FORCE is only a
// hint, and taking it off leaves a plain SEEK_SET, SEEK_CUR or SEEK_END for the sink.
std::int64_t seekInSink(void* opaque, std::int64_t offset, int whence)
{
    if (whence == AVSEEK_SIZE) return -1;  // not known while writing
    return static_cast<ByteSink*>(opaque)->seek(offset, whence & ~AVSEEK_FORCE);
}

// Encodes RGB frames and an optional sound track into one container, written through a ByteSink.
// Call open once, then addFrame in film order, then finish once. The FFmpeg pointers are owned and
// start null, so the destructor can clear up after an open that failed halfway; this is why open
// is apart from the constructor. The sink is only borrowed and must outlive the object.
class FfmpegVideo final : public VideoStreams {
public:
    std::string path;
    ByteSink& sink;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVCodecContext* soundCodec = nullptr;
    AVStream* soundStream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    // Shared by the picture and sound encoders: encode empties it before returning normally.
    AVPacket* packet = nullptr;
    // Frames sent so far, which is also the next frame's timestamp.
    std::int64_t frames = 0;

    FfmpegVideo(ByteSink& s, const std::string& p) : path(p), sink(s) {}
    FfmpegVideo(const FfmpegVideo&) = delete;
    FfmpegVideo& operator=(const FfmpegVideo&) = delete;
    // Frees without writing the trailer: a film dropped before finish is left incomplete.
    ~FfmpegVideo() override
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        sws_freeContext(scaler);
        avcodec_free_context(&codec);
        avcodec_free_context(&soundCodec);
        // The I/O context was made by open, so avformat_free_context leaves it alone. Its buffer
        // is freed through pb because FFmpeg may have replaced the one first given. The streams go
        // with the format.
        if (format) {
            if (format->pb) {
                av_freep(&format->pb->buffer);
                avio_context_free(&format->pb);
            }
            avformat_free_context(format);
        }
    }

    [[noreturn]] void fail(const std::string& what, int error) const
    {
        throw Error("Cannot write the film \"" + path + "\": " + what + " (" + ffmpegText(error) + ")");
    }

    void check(int result, const std::string& what) const
    {
        if (result < 0) fail(what, result);
    }

    // Sends a frame (null: the end) to an encoder and writes every packet
    // it gives back into its stream.
    void encode(AVCodecContext* encoder, AVStream* into, AVFrame* input)
    {
        check(avcodec_send_frame(encoder, input), "the encoder refused a frame");
        // An encoder may hold frames back and give none, one or several packets for a frame.
        // EAGAIN means it wants more input, EOF that it is drained.
        for (;;) {
            const int received = avcodec_receive_packet(encoder, packet);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
            check(received, "the encoder failed");
            if (packet->duration == 0) packet->duration = 1;  // one frame, so the last counts in the length
            // The muxer may have changed the stream's time base when the header was written. At 25
            // frames per second, frame 3 in WebM's milliseconds becomes 120.
            av_packet_rescale_ts(packet, encoder->time_base, into->time_base);
            packet->stream_index = into->index;
            // Takes over the packet's data and leaves the packet blank, ready for the next round.
            check(av_interleaved_write_frame(format, packet), "writing failed");
        }
    }
    void encode(AVFrame* input) { encode(codec, stream, input); }

    // The sound track's stream and encoder, before the header is written.
    void addSoundStream(VideoFormat kind)
    {
        const char* encoderName = kind == VideoFormat::H264 ? "aac" : "libopus";
        const AVCodec* encoder = avcodec_find_encoder_by_name(encoderName);
        if (!encoder) throw Error(std::string("Cannot write the film: this FFmpeg has no ") + encoderName + " encoder");
        soundStream = avformat_new_stream(format, nullptr);
        soundCodec = avcodec_alloc_context3(encoder);
        if (!soundStream || !soundCodec) fail("out of memory", AVERROR(ENOMEM));
        AVCodecContext& c = *soundCodec;
        c.sample_rate = soundRate;
        c.ch_layout = AV_CHANNEL_LAYOUT_STEREO;
        // AAC takes left and right in separate planes, libopus takes them interleaved; writeSound
        // branches on this.
        c.sample_fmt = kind == VideoFormat::H264 ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_FLT;
        c.bit_rate = kind == VideoFormat::H264 ? 192000 : 128000;
        // Timestamps count samples, so a chunk's pts is simply its position in the track.
        c.time_base = {1, soundRate};
        c.thread_count = 1;
        // Must be set before the encoder opens: such containers keep the codec's setup in the
        // header, not in the stream.
        if (format->oformat->flags & AVFMT_GLOBALHEADER) c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        check(avcodec_open2(soundCodec, encoder, nullptr), "the sound encoder would not open");
        check(avcodec_parameters_from_context(soundStream->codecpar, soundCodec),
              "the stream would not take the sound encoder");
        soundStream->time_base = c.time_base;
    }

    // The whole sound track, frame by frame as its encoder takes them; the
    // muxer holds its packets until the video's catch up with them.
    void writeSound(const std::vector<float>& sound)
    {
        AVFrame* chunk = av_frame_alloc();
        if (!chunk) fail("out of memory", AVERROR(ENOMEM));
        // The samples are interleaved left and right, so two floats make one sample.
        const std::int64_t samples = static_cast<std::int64_t>(sound.size() / 2);
        // An encoder with no fixed frame size reports 0 and gets 1024. With that size, 2500
        // samples go out as 1024, 1024 and 452, at pts 0, 1024 and 2048.
        const int size = soundCodec->frame_size > 0 ? soundCodec->frame_size : 1024;
        try {
            for (std::int64_t at = 0; at < samples; at += size) {
                const int count = static_cast<int>(std::min<std::int64_t>(size, samples - at));
                chunk->format = soundCodec->sample_fmt;
                chunk->sample_rate = soundRate;
                chunk->nb_samples = count;
                check(av_channel_layout_copy(&chunk->ch_layout, &soundCodec->ch_layout), "out of memory");
                // Needs the format, count and layout set above. New memory is taken for each chunk
                // because the encoder may still refer to the last one.
                check(av_frame_get_buffer(chunk, 0), "out of memory");
                const float* from = sound.data() + 2 * at;
                if (soundCodec->sample_fmt == AV_SAMPLE_FMT_FLTP) {
                    auto* left = reinterpret_cast<float*>(chunk->data[0]);
                    auto* right = reinterpret_cast<float*>(chunk->data[1]);
                    for (int k = 0; k < count; ++k) {
                        left[k] = from[2 * k];
                        right[k] = from[2 * k + 1];
                    }
                } else {
                    std::copy_n(from, 2 * count, reinterpret_cast<float*>(chunk->data[0]));
                }
                chunk->pts = at;
                encode(soundCodec, soundStream, chunk);
                av_frame_unref(chunk);
            }
            // Drains the sound encoder here; finish drains only the picture's.
            encode(soundCodec, soundStream, nullptr);
        } catch (...) {
            // The chunk is a plain local pointer that the destructor does not know of.
            av_frame_free(&chunk);
            throw;
        }
        av_frame_free(&chunk);
    }

    void open(VideoFormat kind, int width, int height, int framesPerSecond, int quality,
              const std::vector<float>& sound, const std::string& label);
    void addFrame(const std::uint8_t* rgb) override;
    void finish() override;
};

// The order matters: encoders are opened before their streams copy their settings, both streams
// exist before the header is written, and the sound and frames follow it. A failure throws and
// leaves the clearing up to the destructor.
void FfmpegVideo::open(VideoFormat kind, int width, int height, int framesPerSecond, int quality,
                       const std::vector<float>& sound, const std::string& label)
{
    // Errors come back as exceptions with one line; the libraries' own
    // reports and statistics would only add lines of their own.
    av_log_set_level(AV_LOG_QUIET);
    FfmpegVideo& s = *this;
    const char* muxer = kind == VideoFormat::H264 ? "mp4" : "webm";
    const char* encoderName = kind == VideoFormat::H264 ? "libx264" : "libvpx-vp9";
    s.check(avformat_alloc_output_context2(&s.format, nullptr, muxer, nullptr), "no muxer");
    const AVCodec* encoder = avcodec_find_encoder_by_name(encoderName);
    if (!encoder) throw Error(std::string("Cannot write the film: this FFmpeg has no ") + encoderName + " encoder");
    s.stream = avformat_new_stream(s.format, nullptr);
    s.codec = avcodec_alloc_context3(encoder);
    s.frame = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (!s.stream || !s.codec || !s.frame || !s.packet) s.fail("out of memory", AVERROR(ENOMEM));
    AVCodecContext& c = *s.codec;
    // With 4:2:0 colour, libx264 refuses an odd width or height when it is opened.
    c.width = width;
    c.height = height;
    c.time_base = {1, framesPerSecond};
    c.framerate = {framesPerSecond, 1};
    c.pix_fmt = AV_PIX_FMT_YUV420P;
    // At most two seconds between key frames, which players seek to: 60 frames at 30 per second.
    c.gop_size = 2 * framesPerSecond;
    c.colorspace = AVCOL_SPC_BT709;
    c.color_primaries = AVCOL_PRI_BT709;
    c.color_trc = AVCOL_TRC_BT709;
    c.color_range = AVCOL_RANGE_MPEG;
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER) c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The encoders' choices depend on how many threads share the frames: a
    // fixed count, not the machine's, makes the same film the same bytes on
    // every machine (a farm's node restricted to two cores included).
    c.thread_count = 1;
    // quality is passed on as the CRF, so a lower number means a better picture and a larger file.
    // Like the other private options it must be set before avcodec_open2.
    av_opt_set_int(c.priv_data, "crf", quality, 0);
    if (kind == VideoFormat::H264) {
        av_opt_set(c.priv_data, "preset", "fast", 0);
    } else {
        c.bit_rate = 0;  // constant quality
        av_opt_set(c.priv_data, "deadline", "good", 0);
        av_opt_set_int(c.priv_data, "cpu-used", 4, 0);
        av_opt_set_int(c.priv_data, "row-mt", 1, 0);
    }
    s.check(avcodec_open2(s.codec, encoder, nullptr), "the encoder would not open");
    s.check(avcodec_parameters_from_context(s.stream->codecpar, s.codec), "the stream would not take the encoder");
    // Only a wish: writing the header may settle on another base, so encode rescales.
    s.stream->time_base = c.time_base;
    s.stream->avg_frame_rate = c.framerate;
    if (!sound.empty()) s.addSoundStream(kind);

    auto* buffer = static_cast<unsigned char*>(av_malloc(ioBufferBytes));
    s.format->pb = avio_alloc_context(buffer, ioBufferBytes, 1, &s.sink, nullptr, writeToSink, seekInSink);
    if (!s.format->pb) {
        // No context took the buffer over, so the destructor would not find it.
        av_free(buffer);
        s.fail("out of memory", AVERROR(ENOMEM));
    }
    // Packets wait for every stream's, however far apart: the sound is
    // given whole before the first frame.
    if (!sound.empty()) s.format->max_interleave_delta = 0;
    // Must come before the header is written. ffmpegVideoLabel reads the same key back.
    if (!label.empty()) av_dict_set(&s.format->metadata, "comment", label.c_str(), 0);
    s.check(avformat_write_header(s.format, nullptr), "the header could not be written");
    if (!sound.empty()) s.writeSound(sound);

    s.frame->format = c.pix_fmt;
    s.frame->width = width;
    s.frame->height = height;
    s.check(av_frame_get_buffer(s.frame, 0), "out of memory");
    // The size stays the same; only the colours are converted, with chroma at half the width and
    // height.
    s.scaler = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                              SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    if (!s.scaler) s.fail("no colour conversion", AVERROR(ENOMEM));
    // Full-range RGB to the studio-range BT.709 that players expect.
    sws_setColorspaceDetails(s.scaler, sws_getCoefficients(SWS_CS_ITU709), 1, sws_getCoefficients(SWS_CS_ITU709), 0, 0,
                             1 << 16, 1 << 16);
}

void FfmpegVideo::addFrame(const std::uint8_t* rgb)
{
    FfmpegVideo& s = *this;
    // The encoder may still refer to the last picture's memory. This gives the frame its own copy
    // then; without it, the next conversion would paint over a picture not yet encoded.
    s.check(av_frame_make_writable(s.frame), "out of memory");
    const std::uint8_t* planes[1] = {rgb};
    // The rows are packed with no padding: 1920 pixels take 5760 bytes.
    const int strides[1] = {3 * s.codec->width};
    sws_scale(s.scaler, planes, strides, 0, s.codec->height, s.frame->data, s.frame->linesize);
    // In units of one frame: at 25 frames per second, pts 50 is shown at 2 seconds.
    s.frame->pts = s.frames++;
    s.frame->pkt_duration = 1;
    s.encode(s.frame);
}

void FfmpegVideo::finish()
{
    FfmpegVideo& s = *this;
    // Frames the encoder held back must reach the muxer before the trailer closes the file. The
    // encoder takes no more frames after this.
    s.encode(nullptr);
    s.check(av_write_trailer(s.format), "the end could not be written");
    // avio_flush returns nothing, so a failed last write shows only in pb's error field.
    avio_flush(s.format->pb);
    if (s.format->pb->error < 0) s.fail("writing failed", s.format->pb->error);
}

}  // namespace

// The object is owned before open runs, so if open throws, what it had allocated is freed.
std::unique_ptr<VideoStreams> openFfmpegVideo(ByteSink& sink, const std::string& path, VideoFormat format, int width,
                                              int height, int framesPerSecond, int quality,
                                              const std::vector<float>& sound, const std::string& label)
{
    auto video = std::make_unique<FfmpegVideo>(sink, path);
    video->open(format, width, height, framesPerSecond, quality, sound, label);
    return video;
}

std::string ffmpegVideoLabel(const std::string& path)
{
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* format = nullptr;
    // A file that cannot be opened gives an empty label, the same as one without a comment; the
    // failed open has already freed the context.
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return {};
    // The key is matched without regard to case, so a container that stores tag names in capitals
    // is read too.
    const AVDictionaryEntry* comment = av_dict_get(format->metadata, "comment", nullptr, 0);
    // Copied before the close, which frees the entry.
    std::string label = comment ? comment->value : "";
    avformat_close_input(&format);
    return label;
}

}  // namespace velto
