#pragma once

#include "film/camera_path.h"
#include "render/frame_renderer.h"

#include <cstddef>
#include <vector>

namespace velto {

// One frame of a film: where the camera is and how much of the record shows.
struct FilmFrame {
    Camera camera;
    RecordProgress progress;
};

// The painting as it grows, the whole picture in the frame: each pass in
// framesPerPass frames sweeping across its columns from the left, then
// holdFrames of the finished picture. The last frame is the picture.
std::vector<FilmFrame> growthFrames(std::size_t passes, int framesPerPass, int holdFrames, int width, int height);

// A flight over the finished picture: frame n at n / framesPerSecond seconds.
std::vector<FilmFrame> flightFrames(const CameraPath& path, std::size_t passes, int framesPerSecond, double seconds);

}  // namespace velto
