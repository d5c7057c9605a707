#include "render/pixel_loop.h"

#include "params/velto_error.h"
#include "render/cursor_runs.h"
#include "render/pixel_commit.h"
#include "render/trig.h"
#include "render/warp_bases.h"

#include <array>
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

// The terms of one row, or one column, of a pass without rotation.
struct AxisTerms {
    double coordinate = 0;
    long double sine = 0, cosine = 0;  // style 1
    double offset = 0;                 // style 2: P of a column, Q of a row
};

template <int Style, class Trig>
AxisTerms rowTerms(const Field& field, int j)
{
    AxisTerms terms;
    terms.coordinate = field.planeY<Unchecked>(j);
    if constexpr (Style == 1) field.style1Terms<Trig, Unchecked>(terms.coordinate, terms.sine, terms.cosine);
    if constexpr (Style == 2) terms.offset = field.style2Q<Trig, Unchecked>(terms.coordinate, field.values().By);
    return terms;
}

template <int Style, class Trig>
AxisTerms columnTerms(const Field& field, int i)
{
    AxisTerms terms;
    terms.coordinate = field.planeX<Unchecked>(i);
    if constexpr (Style == 1) field.style1Terms<Trig, Unchecked>(terms.coordinate, terms.sine, terms.cosine);
    if constexpr (Style == 2) terms.offset = field.style2P<Trig, Unchecked>(terms.coordinate, field.values().Bx);
    return terms;
}

// Styles 1, 2 and 4 without rotation: what depends on X alone is computed
// once a column, what depends on Y alone once a row (style 4's Q follows
// the cursor in both). Same operations, same bits as pixel by pixel.
template <int Style, class Trig>
PassOutcome evaluateSeparableColumns(const Field& field, int firstColumn, int endColumn,
                                     WarpBases& bases, bool owner, std::int32_t* ring)
{
    const PassValues& v = field.values();
    floating_point::clearErrors();
    std::array<AxisTerms, side> rows;
    for (int j = 0; j < side; ++j) rows[j] = rowTerms<Style, Trig>(field, j);
    // Every pixel computes each row's terms too, so a row that failed makes
    // every column fail, where the checked search finds it.
    const bool rowsFailed = floating_point::errorRaised();
    for (int i = firstColumn; i < endColumn; ++i) {
        floating_point::clearErrors();
        const AxisTerms column = columnTerms<Style, Trig>(field, i);
        std::int32_t* distances = ring + i * side;
        // Style 4: the column's sine of X / Bx, for the base it was taken
        // with (bases are at least 1, so 0 means none yet).
        long double sine = 0;
        std::int32_t sineBase = 0;
        for (int j = 0; j < side; ++j) {
            std::int32_t bx = 0, by = 0;
            bases.next<Style>(owner, i * side + j, bx, by);
            const AxisTerms& row = rows[j];
            double p = column.offset, q = row.offset;
            if constexpr (Style == 1) {
                const long double Bx = bx, By = by;
                p = Unchecked::store(Bx + column.sine * (row.sine * Bx));
                q = Unchecked::store(By - column.cosine * (row.cosine * By));
            } else if constexpr (Style == 4) {
                if (bx != sineBase) {
                    sine = field.style4Sine<Trig, Unchecked>(column.coordinate, bx);
                    sineBase = bx;
                }
                long double s2, c2;
                Trig::sinCos(Unchecked::step(static_cast<long double>(row.coordinate) / by), s2, c2);
                const long double Bx = bx;
                p = Unchecked::store(sine * (sine * Bx));
                q = Unchecked::store(s2 * (c2 * Bx));
            }
            distances[j] = bandDistance(field.distanceFrom<Style, Unchecked>(column.coordinate, row.coordinate, p, q),
                                        v.F);
        }
        if (rowsFailed || floating_point::errorRaised()) {
            if (auto failure = locateFailure<Style, Trig>(field, i, bases)) return *failure;
        }
    }
    floating_point::clearErrors();
    return {};
}

template <int Style, class Trig>
PassOutcome evaluateColumnsOfStyle(const Field& field, int firstColumn, int endColumn,
                                   WarpBases& bases, bool owner, std::int32_t* ring)
{
    floating_point::setUp();
    if constexpr (Style == 1 || Style == 2 || Style == 4) {
        if (field.separable())
            return evaluateSeparableColumns<Style, Trig>(field, firstColumn, endColumn, bases, owner, ring);
    }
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
