// A film's output: frames and videos written, cancelled, encoded from a folder; its sound; a frame's detail.
#include "document/picture_document.h"
#include "export/frame_png.h"
#include "export/sound_track.h"
#include "film/film_output.h"
#include "film/frame_detail.h"
#include "film/frame_sampler.h"
#include "history/replay.h"
#include "params/velto_error.h"
#include "render/no_screen.h"
#include "small_picture.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <filesystem>
#include <sys/stat.h>

using namespace velto;

namespace {

// What a video file holds, as FFmpeg's libraries read it back.
struct Probe {
    int streams = 0, frames = 0, width = 0, height = 0;
    std::string codec;
    double seconds = 0;
};

Probe probe(const std::string& path)
{
    Probe found;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return found;
    avformat_find_stream_info(format, nullptr);
    found.streams = static_cast<int>(format->nb_streams);
    const AVStream* stream = format->streams[0];
    found.codec = avcodec_get_name(stream->codecpar->codec_id);
    found.width = stream->codecpar->width;
    found.height = stream->codecpar->height;
    found.seconds = format->duration / double(AV_TIME_BASE);
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
        found.frames += packet->stream_index == 0;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return found;
}

}  // namespace

TEST(FilmOutput, AGrowthEndsOnThePictureInAsManyFramesAsAskedAndEncodesAsAVideo)
{
    const std::vector<PassRecord> passes = smallPicture();
    const std::vector<FilmFrame> plan = growthFrames(passes, 3, 2, 700, 700, true);
    ASSERT_EQ(plan.size(), passes.size() * 3 + 2);
    TempDir folder;
    WorkerPool pool(2);
    const FilmTarget frames{folder.file("frames"), true, 10, -1, {}, {}};
    std::filesystem::create_directory(frames.path);
    ASSERT_TRUE(writeFilm(passes, plan, 0, plan.size(), {700, 700}, frames, pool, 0, [](double) {}));
    // The last frame is the picture, byte for byte.
    ColorPlanes planes;
    Canvas canvas;
    canvas.CanvasSpaz();
    replayPicture(passes, planes, canvas);
    const RgbFrame last = readFramePng(framePath(frames.path, plan.size() - 1));
    ASSERT_EQ(last.width, 700);
    for (int row = 0; row < 700; ++row)
        for (int i = 0; i < 700; ++i)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(last.rgb[(row * 700 + i) * 3 + c], canvas.rowFromTop(row)[3 * i + 2 - c]);
    // A third into the second pass: its first 233 columns as after it,
    // the rest as before it.
    const RgbFrame third = readFramePng(framePath(frames.path, 3));
    const RgbFrame before = readFramePng(framePath(frames.path, 2));
    const RgbFrame after = readFramePng(framePath(frames.path, 5));
    for (int row = 0; row < 700; ++row) {
        const std::size_t start = std::size_t{3} * 700 * row, split = start + 3 * 233, end = start + 3 * 700;
        ASSERT_TRUE(std::equal(&third.rgb[start], &third.rgb[split], &after.rgb[start])) << row;
        ASSERT_TRUE(std::equal(&third.rgb[split], &third.rgb[0] + end, &before.rgb[split])) << row;
    }
    EXPECT_NE(before.rgb, after.rgb);

    for (const char* name : {"growth.mp4", "growth.webm"}) {
        const FilmTarget video{folder.file(name), false, 10, -1, {}, {}};
        ASSERT_TRUE(encodeFrameFolder(frames.path, video, [](double) {}));
        const Probe found = probe(video.path);
        EXPECT_EQ(found.streams, 1) << name;
        EXPECT_EQ(found.codec, std::string(name).ends_with("mp4") ? "h264" : "vp9");
        EXPECT_EQ(found.frames, static_cast<int>(plan.size())) << name;
        EXPECT_EQ(found.width, 700);
        EXPECT_EQ(found.height, 700);
        EXPECT_NEAR(found.seconds, plan.size() / 10.0, 0.051) << name;
    }
}

TEST(FilmOutput, ACancelledVideoLeavesNoFileAndAGapInTheFramesIsNamed)
{
    const std::vector<PassRecord> passes = smallPicture();
    const std::vector<FilmFrame> plan =
        flightFrames(CameraPath::zoomInto(350, 350, 4, 320, 240, 1), passes.size(), 10, 1);
    TempDir folder;
    WorkerPool pool(2);
    std::atomic<bool> cancel{false};
    const FilmTarget video{folder.file("flight.mp4"), false, 10, -1, {}, {}};
    EXPECT_FALSE(writeFilm(
        passes, plan, 0, plan.size(), {320, 240}, video, pool, 0, [&](double done) { cancel = done > 0.3; }, &cancel));
    EXPECT_FALSE(std::filesystem::exists(video.path));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

    const FilmTarget frames{folder.file("frames"), true, 10, -1, {}, {}};
    std::filesystem::create_directory(frames.path);
    ASSERT_TRUE(writeFilm(passes, plan, 0, 4, {320, 240}, frames, pool, 0, [](double) {}));
    std::filesystem::remove(framePath(frames.path, 2));
    try {
        encodeFrameFolder(frames.path, video, [](double) {});
        ADD_FAILURE() << "a folder with a gap was encoded";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("frame_000002.png\" is missing"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(std::filesystem::exists(video.path));
    EXPECT_THROW(writeFilm(passes, plan, 0, 1, {321, 240}, video, pool, 0, [](double) {}), Error);  // odd for H.264
}

// A folder holding frames of two films (one run over another, cut short)
// is never encoded as a mix: the first frame names its film and its length,
// and every frame must be that film's.
TEST(FilmOutput, FramesLeftFromAnotherFilmAreNeverEncoded)
{
    const std::vector<PassRecord> passes = smallPicture();
    const auto plan = [&](double depth) {
        return flightFrames(CameraPath::zoomInto(350, 350, depth, 64, 48, 1), passes.size(), 5, 1);
    };
    TempDir folder;
    WorkerPool pool(2);
    const FilmTarget frames{folder.file("frames"), true, 5, -1, {}, {}};
    std::filesystem::create_directory(frames.path);
    const FilmTarget video{folder.file("film.mp4"), false, 5, -1, {}, {}};
    const std::vector<FilmFrame> longer =
        flightFrames(CameraPath::zoomInto(350, 350, 2, 64, 48, 2), passes.size(), 5, 2);
    ASSERT_TRUE(writeFilm(passes, longer, 0, longer.size(), {64, 48}, frames, pool, 0, [](double) {}));
    // A shorter film over it: its own frames are all there, the rest are left.
    const std::vector<FilmFrame> shorter = plan(4);
    ASSERT_LT(shorter.size(), longer.size());
    ASSERT_TRUE(writeFilm(passes, shorter, 0, shorter.size(), {64, 48}, frames, pool, 0, [](double) {}));
    ASSERT_TRUE(encodeFrameFolder(frames.path, video, [](double) {}));
    EXPECT_EQ(probe(video.path).frames, static_cast<int>(shorter.size()));
    std::filesystem::remove(video.path);
    // Another film cut short over it: its first frames, then the shorter one's.
    const std::vector<FilmFrame> other = plan(8);
    ASSERT_TRUE(writeFilm(passes, other, 0, 2, {64, 48}, frames, pool, 0, [](double) {}));
    try {
        encodeFrameFolder(frames.path, video, [](double) {});
        ADD_FAILURE() << "frames of two films were encoded as one";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("frame_000002.png\" is a frame of another film"), std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(std::filesystem::exists(video.path));
}

// A film's sound is the file's, resampled to 48 kHz stereo, cut or padded
// with silence to the length asked; a file without sound is named.
TEST(SoundTrack, IsCutOrPaddedToTheFilmAndAFileWithoutSoundIsNamed)
{
    TempDir folder;
    // Half a second of a full-scale square wave, 8 kHz mono 16-bit PCM.
    std::string wav = "RIFF----WAVEfmt ";
    const auto put = [&wav](std::uint32_t value, int bytes) {
        for (int k = 0; k < bytes; ++k) wav += static_cast<char>((value >> (8 * k)) & 0xff);
    };
    put(16, 4), put(1, 2), put(1, 2), put(8000, 4), put(16000, 4), put(2, 2), put(16, 2);
    wav += "data";
    put(8000, 4);
    for (int n = 0; n < 4000; ++n) put(n / 20 % 2 ? 0x8001 : 0x7fff, 2);
    const std::uint32_t riffSize = static_cast<std::uint32_t>(wav.size() - 8);
    std::string sized = wav.substr(0, 4);
    wav.swap(sized);
    put(riffSize, 4);
    wav += sized.substr(8);
    writeFile(folder.file("square.wav"), wav);

    const std::vector<float> cut = soundSamples(folder.file("square.wav"), 12000);  // a quarter second
    ASSERT_EQ(cut.size(), 24000u);
    const std::vector<float> padded = soundSamples(folder.file("square.wav"), 48000);  // a second
    ASSERT_EQ(padded.size(), 96000u);
    float loudest = 0;
    for (std::size_t k = 0; k < 40000; ++k) loudest = std::max(loudest, std::fabs(padded[k]));
    EXPECT_GT(loudest, 0.5f);
    for (std::size_t k = 2 * 25000; k < padded.size(); ++k) ASSERT_EQ(padded[k], 0.0f) << "at " << k;
    EXPECT_TRUE(std::equal(cut.begin(), cut.end(), padded.begin()));  // the same sound either way

    writeFile(folder.file("silent.txt"), "not a sound");
    ASSERT_EQ(mkfifo(folder.file("fifo.wav").c_str(), 0600), 0);
    // A picture opens as a stream of images, without sound: what was opened is closed again.
    const std::vector<std::uint8_t> grey(3 * 4 * 4, 128);
    writeFramePng(folder.file("picture.png"), grey.data(), 4, 4, Placement::Replace);
    for (const char* name : {"silent.txt", "fifo.wav", "missing.wav", "picture.png"}) {
        try {
            checkSoundFile(folder.file(name));
            ADD_FAILURE() << name << " was taken";
        } catch (const Error& error) {
            EXPECT_TRUE(
                std::string(error.what()).starts_with("Cannot take the sound of \"" + folder.file(name) + "\": "))
                << error.what();
        }
    }
}

// A flat frame has no detail; a checkerboard of black and white the most.
TEST(FrameDetail, IsTheMeanLumaStepToTheNeighbours)
{
    std::vector<std::uint8_t> flat(3 * 8 * 6, 90);
    EXPECT_EQ(frameDetail(flat.data(), 8, 6), 0);
    std::vector<std::uint8_t> board(3 * 8 * 6);
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 8; ++i)
            for (int c = 0; c < 3; ++c) board[3 * (j * 8 + i) + c] = (i + j) % 2 ? 255 : 0;
    EXPECT_NEAR(frameDetail(board.data(), 8, 6), 255, 1e-9);
    // Half the rows flat: the steps between flat rows count as none.
    for (int j = 3; j < 6; ++j)
        for (int i = 0; i < 8; ++i)
            for (int c = 0; c < 3; ++c) board[3 * (j * 8 + i) + c] = 0;
    EXPECT_LT(frameDetail(board.data(), 8, 6), 255 * 0.7);
}
