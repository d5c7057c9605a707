#pragma once

#include "film/camera_path.h"
#include "render/frame_renderer.h"
#include "render/pass_record.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace velto {

// Motion blur averages at most 16 moments of a frame's open shutter.
inline constexpr std::size_t maxTimeSamples = 16;
// Moments of an open shutter where none are asked for.
inline constexpr int defaultTimeSamples = 4;

// One frame of a film: where the camera is and how much of the record
// shows; with motion blur, the cameras at the moments of its open shutter,
// whose views are averaged (empty: the camera alone).
struct FilmFrame {
    Camera camera;
    RecordProgress progress;
    std::vector<Camera> shutter;
};

// The painting as it grows, the whole picture in the frame: each pass in
// framesPerPass frames sweeping across its columns from the left, then
// holdFrames of the finished picture. The last frame is the picture. A pass
// not drawn (a Clear, such as the one a picture starts with) adds no frames
// unless fromBlack, so the film opens on the first pass drawn.
std::vector<FilmFrame> growthFrames(const std::vector<PassRecord>& passes, int framesPerPass, int holdFrames, int width,
                                    int height, bool fromBlack = false);

// A flight over the finished picture: frame n at n / framesPerSecond seconds.
std::vector<FilmFrame> flightFrames(const CameraPath& path, std::size_t passes, int framesPerSecond, double seconds);

// A flight through keys at this rate, its length the one asked (or the
// flight's own, or to its last key but at least a second; a loop a second
// more to come back), with the shutter open as asked (timeSamples 1: closed).
// A flight over a growing painting (frames per pass set) is as long as the
// growth: the growth's frames, each seen by the camera at its moment.
std::vector<FilmFrame> keyedFlightFrames(const Flight& flight, const std::vector<PassRecord>& passes,
                                         int framesPerSecond, std::optional<double> seconds, double shutter,
                                         int timeSamples);
double flightLength(const Flight& flight);
// The flight for frames of width x height: composed for another size, its
// zooms scale with the frames' shorter side, so every frame shows the same
// view; the size it was composed for, or none, leaves it as it is.
Flight flightAtSize(Flight flight, int width, int height);

// Motion blur: the shutter open for `shutter` of a frame's interval (0 to
// 1), centred on the frame's moment, seen at timeSamples moments spread
// evenly over it, moment m of frame n at (n + shutter ((m + 1/2) / T - 1/2))
// / framesPerSecond seconds. One sample leaves the frames as they are.
void openShutter(std::vector<FilmFrame>& frames, const CameraPath& path, int framesPerSecond, double shutter,
                 int timeSamples);

}  // namespace velto
