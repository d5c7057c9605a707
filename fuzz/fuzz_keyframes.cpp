// Any bytes as a keyframe file: a clear message, or keyframes whose path
// gives a finite camera at every moment.
#include "film/camera_path.h"
#include "params/velto_error.h"

#include <cmath>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<velto::Keyframe> keys;
    try {
        keys = velto::keyframesFromJson(std::string(reinterpret_cast<const char*>(data), size), "keys.json");
    } catch (const velto::Error&) {
        return 0;
    }
    const velto::CameraPath path = velto::CameraPath::through(keys);
    for (double t = -1; t <= keys.back().t + 1; t += (keys.back().t + 2) / 17) {
        const velto::Camera camera = path.at(t);
        if (!std::isfinite(camera.centreX) || !std::isfinite(camera.centreY) || !std::isfinite(camera.rotation) ||
            !(camera.zoom > 0) || !std::isfinite(camera.zoom))
            std::abort();
    }
    return 0;
}
