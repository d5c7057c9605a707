#include "render/pixel_loop.h"

#include "params/velto_error.h"
#include "render/pixel_commit.h"
#include "render/trig.h"
#include "render/warp_bases.h"

#include <optional>
#include <string>
#include <thread>

namespace velto {
namespace {

constexpr int side = Canvas::size;
constexpr int pixelCount = side * side;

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
        bases.next<Style>(owner, bx, by);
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
            bases.next<Style>(owner, bx, by);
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
    // Each half is evaluated on its own thread; only once the first failing
    // pixel of the whole picture is known are the pixels before it committed.
    const int split = side / 2;
    Failure right;
    std::thread helper([&] { right = evaluateColumns<Trig>(field, split, side, bases, false, ring); });
    const Failure left = evaluateColumns<Trig>(field, 0, split, bases, true, ring);
    helper.join();
    const Failure failure = left.pixel < pixelCount ? left : right;
    helper = std::thread([&] { commitColumns(v, ring, split, side, failure.pixel, planes, canvas); });
    commitColumns(v, ring, 0, split, failure.pixel, planes, canvas);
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
