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

TEST(Keyframes, AFileThatIsNotAFlightIsNamedWithItsEntry)
{
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {"[{\"t\": 0, \"centre\": [1, 2], \"zoom\": 1, \"rotation\": 0", "keys.json: not valid JSON (byte 53)"},
        {"{}", "keys.json: \"keys\" is missing"},
        {"{\"keys\": [{\"t\": 0, \"centre\": [1, 2], \"zoom\": 1, \"rotation\": 0}], \"lop\": true}",
         "keys.json: \"lop\" is not a field of a keyframe file"},
        {"{\"keys\": [{\"t\": 0, \"centre\": [1, 2], \"zoom\": 1, \"rotation\": 0, \"easing\": \"ease\"}]}",
         "keys.json: entry 1: \"easing\" must be \"linear\", \"smooth\" or \"hold\""},
        {"{\"keys\": [{\"t\": 0, \"centre\": [1, 2], \"zoom\": 1, \"rotation\": 0}], \"loop\": 1}",
         "keys.json: \"loop\" must be true or false"},
        {"{\"keys\": [{\"t\": 0, \"centre\": [1, 2], \"zoom\": 1, \"rotation\": 0}], \"fps\": 29.97}",
         "keys.json: \"fps\" must be a whole number from 1 to 240"},
        {"{\"keys\": [{\"t\": 0, \"centre\": [1, 2], \"zoom\": 1, \"rotation\": 0}], \"size\": [1280]}",
         "keys.json: \"size\" is not [width, height]"},
        {"{\"keys\": [{\"t\": 0, \"centre\": [1, 2], \"zoom\": 1, \"rotation\": 0}], \"format\": \"gif\"}",
         "keys.json: \"format\" must be mp4, webm or png"},
        {"[]", "keys.json: not a list of keyframes"},
        {"[{\"t\": 0, \"centre\": [1, 2], \"rotation\": 0}]", "keys.json: entry 1: \"zoom\" is missing"},
        {"[{\"t\": 0, \"centre\": [1, 2], \"zoom\": 1, \"rotation\": 0}, {\"t\": 1, \"centre\": [1, 2], \"zoom\": 0, "
         "\"rotation\": 0}]",
         "keys.json: entry 2: \"zoom\" must be greater than 0"},
        {"[{\"t\": 0, \"centre\": [1, 2], \"zoom\": -3, \"rotation\": 0}]",
         "keys.json: entry 1: \"zoom\" must be greater than 0 and at most 10,000,000"},
        {"[{\"t\": 2, \"centre\": [1, 2], \"zoom\": 1, \"rotation\": 0}, {\"t\": 2, \"centre\": [1, 2], \"zoom\": 1, "
         "\"rotation\": 0}]",
         "keys.json: entry 2: \"t\" does not increase"},
        {"[{\"t\": 0, \"centre\": [1], \"zoom\": 1, \"rotation\": 0}]", "keys.json: entry 1: \"centre\" is not [x, y]"},
        {"[{\"t\": \"0\", \"centre\": [1, 2], \"zoom\": 1, \"rotation\": 0}]",
         "keys.json: entry 1: \"t\" is not a number"},
        {"[3]", "keys.json: entry 1: it is not an object"},
        // Keys a hair apart in time would send the camera off to infinity.
        {"[{\"t\": 0, \"centre\": [0, 0], \"zoom\": 1, \"rotation\": 0}, {\"t\": 5e-324, \"centre\": [9, 9], "
         "\"zoom\": 1, \"rotation\": 0}, {\"t\": 1, \"centre\": [0, 0], \"zoom\": 1, \"rotation\": 0}]",
         "keys.json: entry 2: \"t\" must be at least 0.001 seconds after the key before it"},
        {"[{\"t\": 0, \"centre\": [0, 0], \"zoom\": 1, \"rotation\": 0}, {\"t\": 1e-300, \"centre\": [9, 9], "
         "\"zoom\": 1, \"rotation\": 0}, {\"t\": 1, \"centre\": [0, 0], \"zoom\": 1, \"rotation\": 0}]",
         "keys.json: entry 2: \"t\" must be at least 0.001 seconds after the key before it"},
    };
    for (const Case& c : cases) {
        try {
            flightFromJson(c.json, "keys.json");
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), c.message) << c.json;
        }
    }
}

TEST(CameraPath, GoesThroughItsKeysWithTheZoomSteadyInItsLogarithm)
{
    const std::vector<Keyframe> keys = flightFromJson(
                                           R"([{"t": 0, "centre": [100, 200], "zoom": 1, "rotation": 0},
            {"t": 2, "centre": [300, 250], "zoom": 4, "rotation": 90},
            {"t": 3, "centre": [350, 100], "zoom": 16, "rotation": 45}])",
                                           "keys.json")
                                           .keys;
    const CameraPath path = CameraPath::through(keys);
    for (const Keyframe& key : keys) {
        const Camera at = path.at(key.t);
        EXPECT_NEAR(at.centreX, key.camera.centreX, 1e-9);
        EXPECT_NEAR(at.centreY, key.camera.centreY, 1e-9);
        EXPECT_NEAR(at.rotation, key.camera.rotation, 1e-9);
        EXPECT_NEAR(at.zoom, key.camera.zoom, 1e-9);
    }
    EXPECT_NEAR(path.at(1).zoom, 2, 1e-9);    // halfway from 1 to 4
    EXPECT_NEAR(path.at(2.5).zoom, 8, 1e-9);  // halfway from 4 to 16
    EXPECT_EQ(path.at(-1), path.at(0));       // still before the first key
    EXPECT_EQ(path.at(9), path.at(3));        // and after the last
    // Smooth through the middle key: the same slope either side of it.
    const double before = (path.at(2).centreX - path.at(2 - 1e-4).centreX) / 1e-4;
    const double after = (path.at(2 + 1e-4).centreX - path.at(2).centreX) / 1e-4;
    EXPECT_NEAR(before, after, 1e-2);

    // Keys as close and as far apart as a file may hold them, the centres
    // at their bounds: every camera on the way stays finite.
    const CameraPath steep =
        CameraPath::through(flightFromJson(
                                R"([{"t": 0, "centre": [-1e7, 1e7], "zoom": 1e-300, "rotation": -1e7},
            {"t": 0.001, "centre": [1e7, -1e7], "zoom": 1e7, "rotation": 1e7},
            {"t": 86400, "centre": [-1e7, 1e7], "zoom": 1e-300, "rotation": -1e7}])",
                                "keys.json")
                                .keys);
    for (double t = 0; t <= 86400; t += 86400 / 997.0) {
        const Camera at = steep.at(t);
        EXPECT_TRUE(std::isfinite(at.centreX) && std::isfinite(at.centreY) && std::isfinite(at.rotation) &&
                    std::isfinite(at.zoom) && at.zoom > 0)
            << "at " << t;
    }

    const CameraPath into = CameraPath::zoomInto(300, 400, 64, 1280, 720, 10);
    EXPECT_EQ(into.at(0), wholePicture(1280, 720));
    EXPECT_NEAR(into.at(5).zoom, wholePicture(1280, 720).zoom * 8, 1e-9);
    const Camera end = into.at(10);
    EXPECT_DOUBLE_EQ(end.centreX, 300);
    EXPECT_DOUBLE_EQ(end.centreY, 400);
    EXPECT_NEAR(end.zoom, wholePicture(1280, 720).zoom * 64, 1e-9);
}

// A composed file keeps every field; what it writes reads back to the same
// flight and the same bytes; a file of keys alone still reads.
TEST(Keyframes, AComposedFlightRoundTripsByteForByteAndAListOfKeysStillReads)
{
    Flight flight;
    flight.keys = {{0, {100.25, 200, 1, 0}, Easing::smooth},
                   {1.5, {300, 250.125, 4.000000000000001, -90}, Easing::hold},
                   {3, {350, 100, 16, 45}, Easing::linear}};
    flight.loop = true;
    flight.settings = {12.5, 1080, 1920, 25, std::string("webm"), 30, 3, 0.5, 6, 4, std::string("music/theme.ogg")};
    const std::string text = flightJson(flight);
    const Flight read = flightFromJson(text, "keys.json");
    EXPECT_EQ(read, flight);
    EXPECT_EQ(flightJson(read), text);
    Flight bare;
    bare.keys = {{0, {350, 350, 1, 0}, Easing::linear}};
    EXPECT_EQ(flightFromJson(flightJson(bare), "keys.json"), bare);

    const Flight old = flightFromJson(R"([{"t": 0, "centre": [1, 2], "zoom": 1, "rotation": 0},
                                         {"t": 2, "centre": [3, 4], "zoom": 2, "rotation": 5}])",
                                      "keys.json");
    EXPECT_EQ(old.keys.size(), 2u);
    EXPECT_EQ(old.keys[1].easing, Easing::linear);
    EXPECT_FALSE(old.loop);
    EXPECT_EQ(old.settings, FlightSettings{});
}

// Easing remaps the time between two keys; a loop comes back to the first
// key's camera on the last frame.
TEST(CameraPath, EasingRemapsTheTimeToTheNextKeyAndALoopEndsWhereItBegan)
{
    const std::vector<Keyframe> linear{{0, {100, 100, 1, 0}, Easing::linear},
                                       {2, {300, 200, 8, 40}, Easing::linear},
                                       {4, {200, 300, 2, 10}, Easing::linear}};
    const CameraPath plain = CameraPath::through(linear);
    std::vector<Keyframe> eased = linear;
    eased[0].easing = Easing::smooth;
    eased[1].easing = Easing::hold;
    const CameraPath path = CameraPath::through(eased);
    // smooth: 3s^2 - 2s^3 of the time at s; at s = 1/4, 5/32.
    EXPECT_EQ(path.at(0.5), plain.at(2 * 5.0 / 32));
    EXPECT_EQ(path.at(1), plain.at(1));
    // hold: the key's camera until the next key, which is reached.
    EXPECT_EQ(path.at(2.1), plain.at(2));
    EXPECT_EQ(path.at(3.999), plain.at(2));
    EXPECT_EQ(path.at(4), plain.at(4));

    Flight flight{linear, true, {}};
    const std::vector<FilmFrame> frames = keyedFlightFrames(flight, std::vector<PassRecord>(3), 10, 5.0, 0, 1);
    ASSERT_EQ(frames.size(), 50u);
    EXPECT_EQ(frames.back().camera, frames.front().camera);
    // Through the last key on the way back to the first.
    EXPECT_EQ(frames[40].camera.centreX, plain.at(4).centreX);
    EXPECT_EQ(frames[40].camera.rotation, plain.at(4).rotation);
    EXPECT_NE(frames[45].camera, plain.at(4));
    EXPECT_THROW(keyedFlightFrames(flight, std::vector<PassRecord>(3), 10, 4.0, 0, 1),
                 Error);  // the last frame before the last key
    flight.loop = false;
    EXPECT_EQ(keyedFlightFrames(flight, std::vector<PassRecord>(3), 10, std::nullopt, 0, 1).size(),
              40u);  // to the last key
}

// A growth film opens on its first drawn pass: a pass not drawn (the Clear
// a picture starts with, or one between) adds no frames unless asked.
TEST(FilmPlan, AGrowthOpensOnTheFirstDrawnPassUnlessAskedFromBlack)
{
    std::vector<PassRecord> passes = smallPicture();
    ASSERT_FALSE(passes[0].values.drawn);
    passes.insert(passes.begin() + 2, passes[0]);  // a Clear between the drawn passes
    const std::vector<FilmFrame> fromBlack = growthFrames(passes, 3, 2, 96, 64, true);
    const std::vector<FilmFrame> drawn = growthFrames(passes, 3, 2, 96, 64);
    ASSERT_EQ(fromBlack.size(), 4 * 3 + 2u);
    ASSERT_EQ(drawn.size(), 2 * 3 + 2u);
    for (std::size_t n = 0; n < drawn.size(); ++n) {
        const std::size_t from = n < 3 ? n + 3 : n + 6;  // passes 1 and 3, then the hold
        EXPECT_EQ(drawn[n].progress, fromBlack[from].progress) << n;
        EXPECT_EQ(drawn[n].camera, fromBlack[from].camera) << n;
    }
    // The first pass's frames: the Clear's all black, the first drawn one's not.
    WorkerPool pool(2);
    FrameSampler sampler(passes, 96, 64, 1, pool);
    const auto black = [&](const FilmFrame& frame) {
        std::vector<std::uint8_t> rgb(96 * 64 * 3);
        EXPECT_TRUE(sampler.render(frame, rgb.data()));
        return std::all_of(rgb.begin(), rgb.end(), [](std::uint8_t b) { return b == 0; });
    };
    EXPECT_TRUE(black(fromBlack[2]));
    EXPECT_FALSE(black(drawn[2]));
    // A picture of nothing drawn is its last frame alone, or its hold.
    EXPECT_EQ(growthFrames({passes[0]}, 3, 0, 96, 64).size(), 1u);
    EXPECT_EQ(growthFrames({passes[0]}, 3, 2, 96, 64).size(), 2u);
}

// A flight over the growing painting: the growth's frames, one second held
// at the end, each through the flight's camera at its moment; its length is
// the growth's whatever "seconds" says.
TEST(FilmPlan, AFlightOverTheGrowingPaintingShowsTheGrowthThroughItsCamera)
{
    const std::vector<PassRecord> passes = smallPicture();
    Flight flight{{{0, {350, 350, 0.1, 0}, Easing::linear}, {0.5, {200, 300, 0.4, 30}, Easing::smooth}}, false, {}};
    flight.settings.framesPerPass = 3;
    flight.settings.seconds = 60;
    const std::vector<FilmFrame> growth = growthFrames(passes, 3, 10, 96, 64);
    const std::vector<FilmFrame> frames = keyedFlightFrames(flight, passes, 10, std::nullopt, 0, 1);
    ASSERT_EQ(frames.size(), growth.size());
    const CameraPath path = CameraPath::through(flight.keys);
    for (std::size_t n = 0; n < frames.size(); ++n) {
        EXPECT_EQ(frames[n].progress, growth[n].progress) << n;
        EXPECT_EQ(frames[n].camera, path.at(n / 10.0)) << n;
    }
    EXPECT_EQ(flightFromJson(flightJson(flight), "f.json"), flight);
}

// A frame's pixel is the mean of its K x K points (the frame K times larger
// through the camera K times closer) at every moment of its open shutter,
// each channel rounded half up once; one point and no shutter is the frame
// as drawn.
TEST(FrameSampler, APixelIsTheRoundedMeanOfItsPointsAtEveryMoment)
{
    const std::vector<PassRecord> passes = smallPicture();
    WorkerPool pool(2);
    const int width = 48, height = 36;
    const Camera still{310, 380, 0.12, 25};
    const std::vector<Camera> moments{still, {312, 379, 0.125, 26}, {314, 378, 0.13, 27}};
    const auto drawnAt = [&](const Camera& camera, int k) {
        FrameRenderer renderer(passes, width * k, height * k, pool);
        Camera closer = camera;
        closer.zoom *= k;
        std::vector<std::uint8_t> rgb(std::size_t{3} * width * k * height * k);
        EXPECT_TRUE(renderer.render(closer, {passes.size(), 0}, rgb.data()));
        return rgb;
    };
    for (const int k : {1, 2, 3})
        for (const bool blurred : {false, true}) {
            FilmFrame frame{still, {passes.size(), 0}, {}};
            if (blurred) frame.shutter = moments;
            FrameSampler sampler(passes, width, height, k, pool);
            std::vector<std::uint8_t> rgb(std::size_t{3} * width * height);
            ASSERT_TRUE(sampler.render(frame, rgb.data()));
            std::vector<std::vector<std::uint8_t>> points;
            for (const Camera& camera : blurred ? moments : std::vector<Camera>{still})
                points.push_back(drawnAt(camera, k));
            const int n = k * k * static_cast<int>(points.size());
            for (int j = 0; j < height; ++j)
                for (int i = 0; i < width; ++i)
                    for (int c = 0; c < 3; ++c) {
                        int sum = 0;
                        for (const auto& fine : points)
                            for (int b = 0; b < k; ++b)
                                for (int a = 0; a < k; ++a)
                                    sum += fine[(std::size_t{1} * (j * k + b) * width * k + i * k + a) * 3 + c];
                        ASSERT_EQ(rgb[(std::size_t{1} * j * width + i) * 3 + c], (sum + n / 2) / n)
                            << "K " << k << (blurred ? " blurred" : "") << " at " << i << "," << j;
                    }
        }
}

// The moments of a frame's open shutter are spread evenly over it, centred
// on the frame's own moment.
TEST(FilmPlan, AnOpenShuttersMomentsAreSpreadEvenlyAboutTheFrame)
{
    const CameraPath path = CameraPath::through({{0, {100, 100, 1, 0}}, {2, {300, 500, 4, 90}}});
    std::vector<FilmFrame> frames = flightFrames(path, 3, 10, 2);
    const std::vector<FilmFrame> sharp = frames;
    openShutter(frames, path, 10, 0.5, 4);
    for (std::size_t n = 0; n < frames.size(); ++n) {
        EXPECT_EQ(frames[n].camera, sharp[n].camera);
        ASSERT_EQ(frames[n].shutter.size(), 4u);
        for (int m = 0; m < 4; ++m)
            EXPECT_EQ(frames[n].shutter[m], path.at((n + 0.5 * ((m + 0.5) / 4 - 0.5)) / 10)) << n << " " << m;
    }
}
