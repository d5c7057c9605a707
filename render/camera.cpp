#include "render/camera.h"

#include <algorithm>
#include <cmath>

namespace velto {
namespace {

constexpr int side = 700;

// floor(scaled) within [0, side - 1], without std::floor's switches of
// the x87 rounding mode (each a pipeline stall, once per point): the double
// nearest scaled, truncated by the vector unit, is floor(scaled) or one more.
std::int32_t canvasIndex(long double scaled)
{
    if (!(scaled > 0)) return 0;  // NaN included
    if (scaled >= side - 1) return side - 1;
    const auto index = static_cast<std::int32_t>(static_cast<double>(scaled));
    return static_cast<long double>(index) > scaled ? index - 1 : index;
}

}  // namespace

CameraView::CameraView(const Camera& camera, int width, int height)
    : cosine_(std::cos(static_cast<long double>(camera.rotation) * 3.14159265358979323846264338327950288L / 180)),
      sine_(std::sin(static_cast<long double>(camera.rotation) * 3.14159265358979323846264338327950288L / 180)),
      zoom_(camera.zoom), scaledCentreX_(static_cast<long double>(camera.centreX) * zoom_),
      scaledCentreY_(static_cast<long double>(camera.centreY) * zoom_), halfWidth_(width / 2.0L),
      halfHeight_(height / 2.0L)
{
    // Whole turns and none read exactly: an unrotated frame is the large render's grid.
    if (std::fmod(camera.rotation, 360.0) == 0) cosine_ = 1, sine_ = 0;
}

void CameraView::row(int j, int width, CameraPoint* points) const
{
    // The row's own terms once, the very operations each point would make.
    const long double v = j + 0.5L - halfHeight_;
    const long double sineV = sine_ * v, cosineV = cosine_ * v, top = side * zoom_;
    for (int i = 0; i < width; ++i) {
        const long double u = i + 0.5L - halfWidth_;
        // In frame pixels from the canvas's left and top edges: for an
        // unrotated camera on the large render's grid these are the output
        // pixel's own index plus 1/2, exactly, and so is the arithmetic below.
        const long double fromLeft = (cosine_ * u - sineV) + scaledCentreX_;
        const long double fromBottom = top - ((sine_ * u + cosineV) + scaledCentreY_);
        const long double x = fromLeft / zoom_, y = fromBottom / zoom_;
        points[i] = {x - 0.5L, y - 0.5L, canvasIndex(x) * side + canvasIndex(y)};
    }
}

}  // namespace velto
