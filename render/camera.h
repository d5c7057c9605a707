#pragma once

#include <cstdint>

namespace velto {

// A view of the picture for a frame of width x height pixels: its centre in
// canvas pixels (x from the left, y from the top, the canvas spanning 0 to
// 700 both ways), its zoom (frame pixels per canvas pixel) and its rotation
// in degrees (the picture turns counter-clockwise on screen). Frame pixel
// (i, j), j from the top, shows the canvas point
// centre + R(rotation) ((i + 1/2 - width/2) / zoom, (j + 1/2 - height/2) / zoom).
struct Camera {
    double centreX = 350, centreY = 350;
    double zoom = 1;
    double rotation = 0;
    friend bool operator==(const Camera&, const Camera&) = default;
};

// The whole picture in a frame: centred, as large as the frame allows.
inline Camera wholePicture(int width, int height)
{
    const int side = width < height ? width : height;
    return {350, 350, side / 700.0, 0};
}

// Where a frame pixel looks, as the large renderer reads its own output
// pixels: the offsets from the canvas grid's pixel (0, 0) in extended
// precision (x to the right, y up from the bottom row), the pass's origin
// still to be taken off, and the canvas pixel it falls in (column-major,
// bottom row first; a point off the canvas takes its nearest edge pixel).
struct CameraPoint {
    long double x, y;
    std::int32_t pixel;
};

class CameraView {
public:
    CameraView(const Camera& camera, int width, int height);
    // The points of frame row j (from the top), i from 0 to width - 1.
    void row(int j, int width, CameraPoint* points) const;

private:
    long double cosine_, sine_, zoom_, scaledCentreX_, scaledCentreY_, halfWidth_, halfHeight_;
};

}  // namespace velto
