// Any bytes as a keyframe file: a clear message, or keyframes whose path
// gives a finite camera at every frame.
#include "film/camera_path.h"
#include "film/film_plan.h"
#include "params/velto_error.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<velto::Keyframe> keys;
    std::optional<velto::CameraPath> path;
    try {
        const velto::Flight flight =
            velto::flightFromJson(std::string(reinterpret_cast<const char*>(data), size), "keys.json");
        keys = flight.keys;
        path = velto::CameraPath::of(flight, velto::flightLength(flight));
    } catch (const velto::Error&) {
        return 0;
    }
    // Every frame of the flight at 30 frames a second (every so many of a
    // long one), and a moment before and after it.
    const long frames = static_cast<long>(std::ceil(keys.back().t * 30)) + 1;
    const long step = std::max(1L, frames / 4096);
    std::vector<double> moments{-1, keys.back().t + 1};
    for (long frame = 0; frame < frames; frame += step) moments.push_back(static_cast<double>(frame) / 30);
    for (const double t : moments) {
        const velto::Camera camera = path->at(t);
        if (!std::isfinite(camera.centreX) || !std::isfinite(camera.centreY) || !std::isfinite(camera.rotation) ||
            !(camera.zoom > 0) || !std::isfinite(camera.zoom))
            std::abort();
    }
    return 0;
}
