/*
 * Gives the camera at a moment of a flight, either along keyframes or zooming into one point;
 * zoomInto_ tells at() which. through() fits splines for x, y and rotation over the same key
 * times, while at() works out the zoom between keys itself. The time goes through eased() first
 * and all four values are read at the result, so they stay in step. Keyframes must not be empty,
 * and their times must rise strictly, because the gaps between them are divisors.
 */
#include "film/camera_path.h"

#include "params/velto_error.h"

#include <algorithm>
#include <cmath>

namespace velto {

CameraPath::Spline CameraPath::splineThrough(const std::vector<double>& t, const std::vector<double>& value)
{
    const std::size_t n = t.size();
    Spline spline{t, value, std::vector<double>(n, 0.0)};
    // One or two keys need no curvature: at() then gives a standstill or a straight line. For a
    // single key, n - 2 below would wrap round.
    if (n < 3) return spline;
    // A natural spline's second derivatives (0 at both ends) from its
    // tridiagonal system, by the Thomas algorithm.
    std::vector<double> upper(n, 0.0), right(n, 0.0);
    // Each row is cleared of its lower entry using the row before. Keys at 0, 1, 2 with values 0,
    // 1, 0 give pivot 2/3 and right[1] = -2 / (2/3) = -3.
    for (std::size_t k = 1; k + 1 < n; ++k) {
        const double before = t[k] - t[k - 1], after = t[k + 1] - t[k];
        const double lower = before / 6, pivot = (before + after) / 3 - lower * upper[k - 1];
        upper[k] = after / 6 / pivot;
        right[k] =
            ((value[k + 1] - value[k]) / after - (value[k] - value[k - 1]) / before - lower * right[k - 1]) / pivot;
    }
    // Back substitution from the last inner key; both end curvatures keep their 0.
    for (std::size_t k = n - 2; k >= 1; --k) spline.curvature[k] = right[k] - upper[k] * spline.curvature[k + 1];
    // Between keys the spline is bounded by its values and curvatures: all
    // finite, every camera on the path is.
    for (const double c : spline.curvature)
        if (!std::isfinite(c)) throw Error("the keyframes give a camera path that is not finite");
    return spline;
}

double CameraPath::Spline::at(double time) const
{
    if (t.size() == 1 || time <= t.front()) return value.front();
    if (time >= t.back()) return value.back();
    // Finds the last key at or before time; the two returns above guarantee that key k + 1 exists.
    const std::size_t k = static_cast<std::size_t>(std::upper_bound(t.begin(), t.end(), time) - t.begin()) - 1;
    const double h = t[k + 1] - t[k], a = (t[k + 1] - time) / h, b = (time - t[k]) / h;
    // The cubic terms vanish at both keys, so the curve meets their values. In the example above,
    // time 0.5 gives 0.5 + 0.1875 = 0.6875.
    return a * value[k] + b * value[k + 1] +
           ((a * a * a - a) * curvature[k] + (b * b * b - b) * curvature[k + 1]) * h * h / 6;
}

CameraPath CameraPath::through(std::vector<Keyframe> keys)
{
    CameraPath path;
    std::vector<double> t, x, y, rotation;
    for (const Keyframe& key : keys) {
        t.push_back(key.t);
        x.push_back(key.camera.centreX);
        y.push_back(key.camera.centreY);
        rotation.push_back(key.camera.rotation);
    }
    path.x_ = splineThrough(t, x);
    path.y_ = splineThrough(t, y);
    path.rotation_ = splineThrough(t, rotation);
    path.keys_ = std::move(keys);
    return path;
}

CameraPath CameraPath::of(const Flight& flight, double lastFrame)
{
    std::vector<Keyframe> keys = flight.keys;
    if (flight.loop) {
        // Written as a negation so that a lastFrame that is not a number throws too.
        if (!(lastFrame >= keys.back().t + minKeyGap))
            throw Error("a looped flight must end at least 0.001 seconds after its last key");
        // No span starts at the closing key, so its easing has no effect.
        keys.push_back({lastFrame, keys.front().camera, Easing::linear});
    }
    return through(std::move(keys));
}

CameraPath CameraPath::zoomInto(double x, double y, double depth, int width, int height, double seconds)
{
    CameraPath path;
    path.zoomInto_ = true;
    path.from_ = wholePicture(width, height);
    path.to_ = {x, y, path.from_.zoom * depth, 0};
    path.seconds_ = seconds;
    return path;
}

double CameraPath::eased(double t) const
{
    if (keys_.size() < 2 || t <= keys_.front().t || t >= keys_.back().t) return t;
    const auto next =
        std::upper_bound(keys_.begin(), keys_.end(), t, [](double time, const Keyframe& key) { return time < key.t; });
    const Keyframe& from = *(next - 1);
    switch (from.easing) {
    case Easing::linear:
        return t;  // untouched, so a flight without easing keeps its frames to the bit
    case Easing::hold:
        return from.t;
    case Easing::smooth:
        break;
    }
    const double span = next->t - from.t, s = (t - from.t) / span;
    // With keys at 0 and 4 seconds, t = 1 gives s = 0.25 and 0.15625 of the span, so the camera is
    // where a linear flight has it at 0.625 seconds.
    return from.t + s * s * (3 - 2 * s) * span;
}

Camera CameraPath::at(double t) const
{
    if (zoomInto_) {
        // A flight of no length shows its end view instead of dividing by zero.
        const double s = seconds_ > 0 ? std::clamp(t / seconds_, 0.0, 1.0) : 1.0;
        const double zoom = from_.zoom * std::pow(to_.zoom / from_.zoom, s);
        // The point's offset from the frame's middle, in frame pixels,
        // shrinks steadily to nothing.
        const double share = (1 - s) * from_.zoom / zoom;
        return {to_.centreX + (from_.centreX - to_.centreX) * share,
                to_.centreY + (from_.centreY - to_.centreY) * share, zoom, 0};
    }
    t = eased(t);
    Camera camera{x_.at(t), y_.at(t), keys_.front().camera.zoom, rotation_.at(t)};
    if (keys_.size() == 1 || t <= keys_.front().t) return camera;
    if (t >= keys_.back().t) {
        camera.zoom = keys_.back().camera.zoom;
        return camera;
    }
    const auto next =
        std::upper_bound(keys_.begin(), keys_.end(), t, [](double time, const Keyframe& key) { return time < key.t; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const double s = (t - a.t) / (b.t - a.t);
    // Equal times multiply the zoom by equal factors: halfway from 1 to 100 it is 10.
    camera.zoom = std::exp(std::log(a.camera.zoom) + s * (std::log(b.camera.zoom) - std::log(a.camera.zoom)));
    return camera;
}

}  // namespace velto
