/*
 * Lays out a film frame by frame as cameras and amounts of the painting, without rendering
 * anything. Growth frames advance the amount under a fixed camera, flight frames move the camera
 * over the finished picture, and a keyed flight can combine the two. Blur moments are filled in
 * last, from the same path as the frames' cameras.
 */
#include "film/film_plan.h"

#include <cmath>

namespace velto {

std::vector<FilmFrame> growthFrames(const std::vector<PassRecord>& passes, int framesPerPass, int holdFrames, int width,
                                    int height, bool fromBlack)
{
    const Camera camera = wholePicture(width, height);
    std::vector<FilmFrame> frames;
    for (std::size_t pass = 0; pass < passes.size(); ++pass) {
        if (!fromBlack && !passes[pass].values.drawn) continue;
        // Rounding spreads the 700 columns over the steps: 3 frames per pass show 233, 467 and
        // 700, so a pass's last frame always has it whole.
        for (int step = 1; step <= framesPerPass; ++step) {
            // The columns the pass has visited by this frame.
            const int columns = static_cast<int>(std::lround(700.0 * step / framesPerPass));
            frames.push_back({camera, {pass, columns * 700}, {}});
        }
    }
    for (int hold = 0; hold < holdFrames; ++hold) frames.push_back({camera, {passes.size(), 0}, {}});
    // With no drawn pass and no hold there is still one frame, which back() below and the size
    // minus one in keyedFlightFrames rely on.
    if (frames.empty()) frames.push_back({camera, {passes.size(), 0}, {}});
    frames.back().progress = {passes.size(), 0};
    return frames;
}

namespace {

long frameCount(int framesPerSecond, double seconds)
{
    // A film has at least one frame: 0.01 seconds at 30 per second rounds to 0 and becomes 1.
    return std::max(1L, std::lround(seconds * framesPerSecond));
}

}  // namespace

std::vector<FilmFrame> flightFrames(const CameraPath& path, std::size_t passes, int framesPerSecond, double seconds)
{
    const long count = frameCount(framesPerSecond, seconds);
    std::vector<FilmFrame> frames;
    frames.reserve(static_cast<std::size_t>(count));
    for (long n = 0; n < count; ++n)
        frames.push_back({path.at(static_cast<double>(n) / framesPerSecond), {passes, 0}, {}});
    return frames;
}

double flightLength(const Flight& flight)
{
    if (flight.settings.seconds) return *flight.settings.seconds;
    // Needs at least one key. Keys ending at 0.4 seconds give 1 second, or 1.4 when looped.
    return std::max(flight.keys.back().t + (flight.loop ? 1 : 0), 1.0);
}

Flight flightAtSize(Flight flight, int width, int height)
{
    FlightSettings& composed = flight.settings;
    if (!composed.width || !composed.height || (*composed.width == width && *composed.height == height)) return flight;
    // From 1920 x 1080 to 1280 x 720 the scale is 720 / 1080, so a zoom of 3 becomes 2.
    const double scale = static_cast<double>(std::min(width, height)) / std::min(*composed.width, *composed.height);
    for (Keyframe& key : flight.keys) key.camera.zoom *= scale;
    // Recording the new size keeps a second call with it from scaling the zooms again.
    composed.width = width;
    composed.height = height;
    return flight;
}

std::vector<FilmFrame> keyedFlightFrames(const Flight& flight, const std::vector<PassRecord>& passes,
                                         int framesPerSecond, std::optional<double> seconds, double shutter,
                                         int timeSamples)
{
    // Here the length asked for is ignored; the hold of framesPerSecond frames is one second.
    if (const std::optional<int> perPass = flight.settings.framesPerPass) {
        // The growth's progress, seen by the flight's camera instead of its own.
        std::vector<FilmFrame> frames = growthFrames(passes, *perPass, framesPerSecond, 700, 700);
        const CameraPath path = CameraPath::of(flight, static_cast<double>(frames.size() - 1) / framesPerSecond);
        for (std::size_t n = 0; n < frames.size(); ++n)
            frames[n].camera = path.at(static_cast<double>(n) / framesPerSecond);
        openShutter(frames, path, framesPerSecond, shutter, timeSamples);
        return frames;
    }
    const double length = seconds.value_or(flightLength(flight));
    const CameraPath path =
        CameraPath::of(flight, static_cast<double>(frameCount(framesPerSecond, length) - 1) / framesPerSecond);
    std::vector<FilmFrame> frames = flightFrames(path, passes.size(), framesPerSecond, length);
    openShutter(frames, path, framesPerSecond, shutter, timeSamples);
    return frames;
}

void openShutter(std::vector<FilmFrame>& frames, const CameraPath& path, int framesPerSecond, double shutter,
                 int timeSamples)
{
    if (timeSamples < 2) return;
    for (std::size_t n = 0; n < frames.size(); ++n) {
        frames[n].shutter.clear();
        for (int m = 0; m < timeSamples; ++m) {
            // Half a shutter with 4 samples gives offsets of -0.1875, -0.0625, 0.0625 and 0.1875
            // frames, so frame 0 also asks the path for moments before 0.
            const double offset = shutter * ((m + 0.5) / timeSamples - 0.5);
            frames[n].shutter.push_back(path.at((static_cast<double>(n) + offset) / framesPerSecond));
        }
    }
}

}  // namespace velto
