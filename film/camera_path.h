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
    // the camera stands still.
    static CameraPath through(std::vector<Keyframe> keys);
    // From the whole picture in a width x height frame into the canvas
    // point (x, y), depth times closer, in `seconds`: the zoom steady, the
    // point gliding from where it is in the frame to its middle.
    static CameraPath zoomInto(double x, double y, double depth, int width, int height, double seconds);

    Camera at(double t) const;

private:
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
