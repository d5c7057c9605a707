#include "render/pixel_loop.h"

#include "params/velto_error.h"
#include "render/cursor_runs.h"
#include "render/pixel_commit.h"
#include "render/trig.h"
#include "render/warp_bases.h"

#include <optional>
#include <string>
#include <thread>

namespace velto {
namespace {

constexpr int side = Canvas::size;
constexpr int pixelCount = passPixelCount;

std::int32_t bandDistance(std::int64_t distance, std::int32_t fade)
{
    // Distances of 2^31 and more cannot be inside any band.
    return distance < fade ? static_cast<std::int32_t>(distance) : -1;
}

// Evaluates one column again step by step to find where it failed and why.
template <int Style, class Trig>
std::optional<PassOutcome> locateFailure(const Field& field, int i, const WarpBases& bases)
{
    for (int j = 0; j < side; ++j) {
        std::int32_t bx = 0, by = 0;
        bases.again<Style>(i * side + j, bx, by);
        floating_point::clearErrors();
        try {
            field.ringDistance<Style, Trig, Checked>(i, j, bx, by);
            floating_point::throwIfError();
        } catch (const Error& error) {
            return PassOutcome{i * side + j, error.what()};
        }
    }
    return std::nullopt;
}

template <int Style, class Trig>
PassOutcome evaluateColumnsOfStyle(const Field& field, int firstColumn, int endColumn,
                                   WarpBases& bases, bool owner, std::int32_t* ring)
{
    floating_point::setUp();
    const std::int32_t fade = field.values().F;
    for (int i = firstColumn; i < endColumn; ++i) {
        floating_point::clearErrors();
        std::int32_t* column = ring + i * side;
        for (int j = 0; j < side; ++j) {
            std::int32_t bx = 0, by = 0;
            bases.next<Style>(owner, i * side + j, bx, by);
            column[j] = bandDistance(field.ringDistance<Style, Trig, Unchecked>(i, j, bx, by), fade);
        }
        if (floating_point::errorRaised()) {
            if (auto failure = locateFailure<Style, Trig>(field, i, bases)) return *failure;
        }
    }
    floating_point::clearErrors();
    return {};
}

template <class Trig>
PassOutcome evaluateColumns(const Field& field, int firstColumn, int endColumn, WarpBases& bases,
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
PassOutcome drawPixels(const Field& field, WarpBases& bases, int threads, std::int32_t* ring,
                       ColorPlanes& planes, Canvas& canvas)
{
    const PassValues& v = field.values();
    if (threads < 2) {
        const PassOutcome outcome = evaluateColumns<Trig>(field, 0, side, bases, true, ring);
        commitColumns(v, ring, 0, side, outcome.stopPixel, planes, canvas);
        return outcome;
    }
    // Each half is evaluated on its own thread; only once the first failing
    // pixel of the whole picture is known are the pixels before it committed.
    const int split = side / 2;
    PassOutcome right;
    std::thread helper([&] { right = evaluateColumns<Trig>(field, split, side, bases, false, ring); });
    const PassOutcome left = evaluateColumns<Trig>(field, 0, split, bases, true, ring);
    helper.join();
    const PassOutcome outcome = left.completed() ? right : left;
    helper = std::thread([&] { commitColumns(v, ring, split, side, outcome.stopPixel, planes, canvas); });
    commitColumns(v, ring, 0, split, outcome.stopPixel, planes, canvas);
    helper.join();
    return outcome;
}

template <class... Args>
PassOutcome drawPixelsWith(TrigKind trig, Args&&... args)
{
    return trig == TrigKind::Fast ? drawPixels<FastTrig>(std::forward<Args>(args)...)
                                  : drawPixels<PlainTrig>(std::forward<Args>(args)...);
}

}  // namespace

PixelLoop::PixelLoop() : ring_(pixelCount) {}

CursorPoint* PixelLoop::readingsFor(const PassValues& values)
{
    // Only cursor-following passes need the readings; most sessions never
    // allocate them.
    if (values.style == 4 && readings_.empty()) readings_.resize(pixelCount);
    return readings_.data();
}

PassOutcome PixelLoop::run(const Field& field, ColorPlanes& planes, Canvas& canvas,
                           WindowHost& host, PassOptions options)
{
    WarpBases bases(field.values(), host, readingsFor(field.values()));
    return drawPixelsWith(options.trig, field, bases, options.threads, ring_.data(), planes, canvas);
}

PassOutcome PixelLoop::replay(const PassRecord& record, ColorPlanes& planes, Canvas& canvas,
                              PassOptions options)
{
    const Field field(record.values);
    CursorPoint* readings = readingsFor(record.values);
    if (record.values.style == 4 &&
        !decodeCursorRuns(record.cursor, record.outcome.stopPixel, readings))
        return {0, "The cursor readings do not cover the pass"};
    WarpBases bases(record.values, readings);
    return drawPixelsWith(options.trig, field, bases, options.threads, ring_.data(), planes, canvas);
}

}  // namespace velto
