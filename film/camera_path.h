#pragma once

#include "film/keyframes.h"
#include "render/camera.h"

#include <vector>

namespace velto {

// Where the camera is at each moment of a flight.
class CameraPath {
public:
    // Through keyframes: a natural cubic spline through the centres and
    // rotations, the zoom straight from key to key in its logarithm (so a
    // zoom goes at a steady pace); before the first key and after the last
    // the camera stands still. A key's easing remaps the time from it to
    // the next: linear leaves it, smooth eases it in and out (3s^2 - 2s^3 of
    // the way at s of the time), hold keeps the key's moment until the next.
    static CameraPath through(std::vector<Keyframe> keys);
    // A flight whose last frame is at lastFrame seconds: through its keys,
    // and for a loop back to its first key's camera at that frame (it
    // throws Error when that is not a millisecond after the last key).
    static CameraPath of(const Flight& flight, double lastFrame);
    // From the whole picture in a width x height frame into the canvas
    // point (x, y), depth times closer, in `seconds`: the zoom steady, the
    // point gliding from where it is in the frame to its middle.
    static CameraPath zoomInto(double x, double y, double depth, int width, int height, double seconds);

    Camera at(double t) const;

private:
    double eased(double t) const;

    struct Spline {
        std::vector<double> t, value, curvature;
        double at(double time) const;
    };
    static Spline splineThrough(const std::vector<double>& t, const std::vector<double>& value);

    std::vector<Keyframe> keys_;
    Spline x_, y_, rotation_;
    bool zoomInto_ = false;
    Camera from_, to_;
    double seconds_ = 0;
};

}  // namespace velto
