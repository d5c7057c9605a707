#include "render/pixel_loop.h"

#include "params/velto_error.h"
#include "render/color_accumulation.h"
#include "render/trig.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <thread>

namespace velto {
namespace {

constexpr int side = Canvas::size;
constexpr int pixelCount = side * side;

// The warp bases of a pixel. A cursor-following pass reads the cursor for
// every pixel on the calling thread, which shares the latest reading with the
// helper thread, so the window is only ever asked from its own thread.
class WarpBases {
public:
    WarpBases(const PassValues& values, WindowHost& host) : values_(values), host_(host)
    {
        if (followsCursor()) publish(host_.cursorOverPicture());
    }

    bool followsCursor() const { return values_.style == 4; }

    void next(bool ownerThread, std::int32_t& bx, std::int32_t& by)
    {
        if (!followsCursor()) {
            bx = values_.Bx;
            by = values_.By;
            return;
        }
        CursorPoint point;
        if (ownerThread) {
            point = host_.cursorOverPicture();
            publish(point);
        } else {
            const std::uint64_t packed = latest_.load(std::memory_order_relaxed);
            point = {static_cast<std::int32_t>(packed >> 32), static_cast<std::int32_t>(packed)};
        }
        bx = std::max(1, point.x);
        by = std::max(1, point.y);
    }

private:
    void publish(CursorPoint point)
    {
        latest_.store((std::uint64_t{static_cast<std::uint32_t>(point.x)} << 32) |
                          static_cast<std::uint32_t>(point.y),
                      std::memory_order_relaxed);
    }

    const PassValues& values_;
    WindowHost& host_;
    std::atomic<std::uint64_t> latest_{0};
};

struct Failure {
    int pixel = pixelCount;  // column-major index of the first failing pixel
    std::string message;
};

std::int32_t bandDistance(std::int64_t distance, std::int32_t fade)
{
    // Distances of 2^31 and more cannot be inside any band.
    return distance < fade ? static_cast<std::int32_t>(distance) : -1;
}

// Evaluates one column again step by step to find where it failed and why.
template <class Trig>
std::optional<Failure> locateFailure(const Field& field, int i, WarpBases& bases, bool owner)
{
    for (int j = 0; j < side; ++j) {
        std::int32_t bx = 0, by = 0;
        bases.next(owner, bx, by);
        floating_point::clearErrors();
        try {
            field.ringDistance<Trig, Checked>(i, j, bx, by);
            floating_point::throwIfError();
        } catch (const Error& error) {
            return Failure{i * side + j, error.what()};
        }
    }
    return std::nullopt;
}

template <class Trig>
Failure evaluateColumns(const Field& field, int firstColumn, int endColumn, WarpBases& bases,
                        bool owner, std::int32_t* ring)
{
    floating_point::setUp();
    const std::int32_t fade = field.values().F;
    for (int i = firstColumn; i < endColumn; ++i) {
        floating_point::clearErrors();
        std::int32_t* column = ring + i * side;
        for (int j = 0; j < side; ++j) {
            std::int32_t bx = 0, by = 0;
            bases.next(owner, bx, by);
            column[j] = bandDistance(field.ringDistance<Trig, Unchecked>(i, j, bx, by), fade);
        }
        if (floating_point::errorRaised()) {
            if (auto failure = locateFailure<Trig>(field, i, bases, owner)) return *failure;
        }
    }
    floating_point::clearErrors();
    return {};
}

template <class Trig>
Failure evaluateField(const Field& field, WarpBases& bases, int threads, std::int32_t* ring)
{
    if (threads < 2) return evaluateColumns<Trig>(field, 0, side, bases, true, ring);
    const int split = side / 2;
    Failure right;
    std::thread helper([&] { right = evaluateColumns<Trig>(field, split, side, bases, false, ring); });
    Failure left = evaluateColumns<Trig>(field, 0, split, bases, true, ring);
    helper.join();
    return left.pixel < pixelCount ? left : right;
}

void setPlanes(ColorPlanes& planes, const PassValues& v, int i, int j, std::int32_t distance)
{
    if (!v.drawn) {
        for (int c = 0; c < 3; ++c) planes.at(c, i, j) = v.BG;
        return;
    }
    if (distance < 0) return;
    const std::int32_t maxima[3] = {v.Mr, v.Mg, v.Mb};
    for (int c = 0; c < 3; ++c)
        planes.at(c, i, j) =
            getNewColorValueAt(planes, i, j, maxima[c], c, v.F, distance, 10 * v.S, 1000);
}

void commitPixels(const PassValues& v, const std::int32_t* ring, int end, ColorPlanes& planes,
                  Canvas& canvas)
{
    for (int pixel = 0; pixel < end; ++pixel) {
        const int i = pixel / side;
        const int j = pixel % side;
        setPlanes(planes, v, i, j, ring[pixel]);
        std::uint8_t* bytes = canvas.scanRows[j] + 3 * i;
        bytes[0] = static_cast<std::uint8_t>(planes.at(2, i, j));
        bytes[1] = static_cast<std::uint8_t>(planes.at(1, i, j));
        bytes[2] = static_cast<std::uint8_t>(planes.at(0, i, j));
    }
}

}  // namespace

PixelLoop::PixelLoop() : ring_(pixelCount) {}

void PixelLoop::run(const Field& field, ColorPlanes& planes, Canvas& canvas, WindowHost& host,
                    PassOptions options)
{
    WarpBases bases(field.values(), host);
    const Failure failure =
        options.trig == TrigKind::Fast
            ? evaluateField<FastTrig>(field, bases, options.threads, ring_.data())
            : evaluateField<PlainTrig>(field, bases, options.threads, ring_.data());
    commitPixels(field.values(), ring_.data(), failure.pixel, planes, canvas);
    if (failure.pixel < pixelCount) throw Error(failure.message);
}

}  // namespace velto
