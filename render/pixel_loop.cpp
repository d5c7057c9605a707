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
            // Stores only on a change, so the helper's reads stay cheap.
            if (point.x != owned_.x || point.y != owned_.y) publish(point);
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
        owned_ = point;
        latest_.store((std::uint64_t{static_cast<std::uint32_t>(point.x)} << 32) |
                          static_cast<std::uint32_t>(point.y),
                      std::memory_order_relaxed);
    }

    const PassValues& values_;
    WindowHost& host_;
    CursorPoint owned_;
    alignas(64) std::atomic<std::uint64_t> latest_{0};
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
template <int Style, class Trig>
std::optional<Failure> locateFailure(const Field& field, int i, WarpBases& bases, bool owner)
{
    for (int j = 0; j < side; ++j) {
        std::int32_t bx = 0, by = 0;
        bases.next(owner, bx, by);
        floating_point::clearErrors();
        try {
            field.ringDistance<Style, Trig, Checked>(i, j, bx, by);
            floating_point::throwIfError();
        } catch (const Error& error) {
            return Failure{i * side + j, error.what()};
        }
    }
    return std::nullopt;
}

template <int Style, class Trig>
Failure evaluateColumnsOfStyle(const Field& field, int firstColumn, int endColumn, WarpBases& bases,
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
            column[j] = bandDistance(field.ringDistance<Style, Trig, Unchecked>(i, j, bx, by), fade);
        }
        if (floating_point::errorRaised()) {
            if (auto failure = locateFailure<Style, Trig>(field, i, bases, owner)) return *failure;
        }
    }
    floating_point::clearErrors();
    return {};
}

template <class Trig>
Failure evaluateColumns(const Field& field, int firstColumn, int endColumn, WarpBases& bases,
                        bool owner, std::int32_t* ring)
{
    const auto run = [&]<int Style>() {
        return evaluateColumnsOfStyle<Style, Trig>(field, firstColumn, endColumn, bases, owner, ring);
    };
    switch (Field::warpStyle(field.values().style)) {
    case 1: return run.template operator()<1>();
    case 2: return run.template operator()<2>();
    case 3: return run.template operator()<3>();
    case 4: return run.template operator()<4>();
    default: return run.template operator()<0>();
    }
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

// Writes the planes and canvas bytes of the columns' pixels that come before
// the pixel index end.
void commitColumns(const PassValues& v, const std::int32_t* ring, int firstColumn, int endColumn,
                   int end, ColorPlanes& planes, Canvas& canvas)
{
    for (int i = firstColumn; i < endColumn; ++i) {
        const int rows = std::clamp(end - i * side, 0, side);
        for (int j = 0; j < rows; ++j) {
            setPlanes(planes, v, i, j, ring[i * side + j]);
            std::uint8_t* bytes = canvas.scanRows[j] + 3 * i;
            bytes[0] = static_cast<std::uint8_t>(planes.at(2, i, j));
            bytes[1] = static_cast<std::uint8_t>(planes.at(1, i, j));
            bytes[2] = static_cast<std::uint8_t>(planes.at(0, i, j));
        }
    }
}

// Evaluates the field over the columns, then, once every earlier pixel is
// known to have succeeded, commits them.
template <class Trig>
struct ColumnRange {
    int first;
    int end;
    bool owner;
    Failure failure;

    void evaluate(const Field& field, WarpBases& bases, std::int32_t* ring)
    {
        failure = evaluateColumns<Trig>(field, first, end, bases, owner, ring);
    }
};

template <class Trig>
Failure drawPixels(const Field& field, WarpBases& bases, int threads, std::int32_t* ring,
                   ColorPlanes& planes, Canvas& canvas)
{
    const PassValues& v = field.values();
    if (threads < 2) {
        const Failure failure = evaluateColumns<Trig>(field, 0, side, bases, true, ring);
        commitColumns(v, ring, 0, side, failure.pixel, planes, canvas);
        return failure;
    }
    ColumnRange<Trig> left{0, side / 2, true, {}};
    ColumnRange<Trig> right{side / 2, side, false, {}};
    std::thread helper([&] { right.evaluate(field, bases, ring); });
    left.evaluate(field, bases, ring);
    helper.join();
    const Failure failure = left.failure.pixel < pixelCount ? left.failure : right.failure;
    helper = std::thread([&] { commitColumns(v, ring, right.first, right.end, failure.pixel, planes, canvas); });
    commitColumns(v, ring, left.first, left.end, failure.pixel, planes, canvas);
    helper.join();
    return failure;
}

}  // namespace

PixelLoop::PixelLoop() : ring_(pixelCount) {}

void PixelLoop::run(const Field& field, ColorPlanes& planes, Canvas& canvas, WindowHost& host,
                    PassOptions options)
{
    WarpBases bases(field.values(), host);
    const Failure failure =
        options.trig == TrigKind::Fast
            ? drawPixels<FastTrig>(field, bases, options.threads, ring_.data(), planes, canvas)
            : drawPixels<PlainTrig>(field, bases, options.threads, ring_.data(), planes, canvas);
    if (failure.pixel < pixelCount) throw Error(failure.message);
}

}  // namespace velto
