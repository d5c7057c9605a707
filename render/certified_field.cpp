#include "render/certified_field.h"

#include "render/certified_ring.h"
#include "render/double_sine.h"

#include <cmath>

namespace velto {

using namespace certified;

namespace {

// A sine argument beyond the kernel's range leaves the pixel undecided; the
// kernel then gets 0, so that no meaningless value raises a flag, and an
// error that allows any value from -1 to 1.
struct Sines {
    SineCosine value;
    double error;
};
[[gnu::always_inline]] inline Sines sinesOf(Bounded argument, bool& inRange)
{
    const bool fits = std::fabs(argument.value) <= doubleSineLimit;
    inRange = inRange & fits;
    return {doubleSineCosine(fits ? argument.value : 0.0), fits ? doubleSineError + argument.error : 4.0};
}

// Over a box of points the warp's factors are intervals: a sine or cosine
// within error of value takes values in [value - error, value + error],
// and never beyond [-1, 1]. Their products are taken end by end, which
// bounds P and Q far more tightly than one error for the product where one
// factor is small or both spread widely.
struct Span {
    double low, high;
};
[[gnu::always_inline]] inline Span spanOf(double value, double error)
{
    return {std::max(-1.0, value - error), std::min(1.0, value + error)};
}
[[gnu::always_inline]] inline Span productOf(Span a, Span b)
{
    const double ll = a.low * b.low, lh = a.low * b.high, hl = a.high * b.low, hh = a.high * b.high;
    return {std::min(std::min(ll, lh), std::min(hl, hh)), std::max(std::max(ll, lh), std::max(hl, hh))};
}
[[gnu::always_inline]] inline Span squareOf(Span a)
{
    const double low = a.low * a.low, high = a.high * a.high;
    const double least = a.low > 0 ? low : a.high < 0 ? high : 0.0;
    return {least, std::max(low, high)};
}
// sin t cos t = sin 2t / 2.
[[gnu::always_inline]] inline Span halved(Span a)
{
    return {std::max(-0.5, a.low), std::min(0.5, a.high)};
}
// base + amplitude f for every f of the span, as a centre and a radius that
// also covers the roundings of the reference's product and of these steps.
[[gnu::always_inline]] inline Bounded offsetOver(double base, double amplitude, Span f)
{
    const double a = std::fabs(amplitude);
    return {base + amplitude * (0.5 * (f.low + f.high)),
            a * (0.5 * (f.high - f.low)) + (std::fabs(base) + 2 * a) * 0x1p-50};
}

// Style 2's whole-number offset base - Round(first * (second * G)): exact
// where no half-integer lies within the product's error.
[[gnu::always_inline]] inline double roundedOffset(double base, double first, double second, double e1, double e2,
                                                   double G, bool& decided)
{
    constexpr double shifter = 0x1.8p52;
    const double product = first * (second * G);
    const double error = std::fabs(G) * (e1 + e2 + e1 * e2 + 0x1p-51);
    const double rounded = (product + shifter) - shifter;
    decided = decided & (0.5 - std::fabs(product - rounded) > error * (1 + 0x1p-20));
    return base - rounded;
}

// Style 2's offset base - Round(G f) over a box of points: every rounding
// lies within half a unit of the products' span.
[[gnu::always_inline]] inline Bounded roundedOver(double base, double G, Span f)
{
    const Bounded product = offsetOver(0, G, f);
    return {base - product.value, product.error + 0.5};
}

// The warp offsets P and Q of a pixel at (x, y), bounded; with Spread, of
// every point within x's and y's errors (style 2's roundings then widen the
// bound instead of having to be certain).
template <int Style, bool Spread = false>
[[gnu::always_inline]] inline void warp(const Constants& k, Bounded x, Bounded y, double bx, double by, Bounded& p,
                                        Bounded& q, bool& decided)
{
    const double ex = x.error, ey = y.error;
    const double ax = std::fabs(x.value), ay = std::fabs(y.value);
    // Divisions by the pass's constants are products with their reciprocals:
    // one more rounding each, and the bounds take the reciprocals rounded up.
    if constexpr (Style == 1) {
        const double t1 = (x.value + x.value) * k.inverseG.value, t2 = (y.value + y.value) * k.inverseG.value;
        const Sines s1 = sinesOf({t1, 2 * ex * k.inverseG.bound + std::fabs(t1) * 0x1p-51}, decided);
        const Sines s2 = sinesOf({t2, 2 * ey * k.inverseG.bound + std::fabs(t2) * 0x1p-51}, decided);
        if constexpr (Spread) {
            p = offsetOver(bx, bx, productOf(spanOf(s1.value.sine, s1.error), spanOf(s2.value.sine, s2.error)));
            q = offsetOver(by, -by, productOf(spanOf(s1.value.cosine, s1.error), spanOf(s2.value.cosine, s2.error)));
            return;
        }
        p.value = bx + s1.value.sine * (s2.value.sine * bx);
        q.value = by - s1.value.cosine * (s2.value.cosine * by);
        p.error = productError(bx, s1.error, s2.error, p.value);
        q.error = productError(by, s1.error, s2.error, q.value);
    } else if constexpr (Style == 2) {
        const double tA = x.value * k.halfInverseBx.value, tB = (x.value * x.value) * k.inverseGBx.value;
        const double tC = y.value * k.halfInverseBy.value, tD = (y.value * y.value) * k.inverseGBy.value;
        const Sines sA = sinesOf({tA, ex * k.halfInverseBx.bound + std::fabs(tA) * 0x1p-51}, decided);
        const Sines sB = sinesOf({tB, ex * (2 * ax + ex) * k.inverseGBx.bound + std::fabs(tB) * 0x1p-51}, decided);
        const Sines sC = sinesOf({tC, ey * k.halfInverseBy.bound + std::fabs(tC) * 0x1p-51}, decided);
        const Sines sD = sinesOf({tD, ey * (2 * ay + ey) * k.inverseGBy.bound + std::fabs(tD) * 0x1p-51}, decided);
        if constexpr (Spread) {
            p = roundedOver(bx, k.G, productOf(spanOf(sA.value.cosine, sA.error), spanOf(sB.value.sine, sB.error)));
            q = roundedOver(by, k.G, productOf(spanOf(sC.value.sine, sC.error), spanOf(sD.value.sine, sD.error)));
        } else {
            p = {roundedOffset(bx, sA.value.cosine, sB.value.sine, sA.error, sB.error, k.G, decided), 0};
            q = {roundedOffset(by, sC.value.sine, sD.value.sine, sC.error, sD.error, k.G, decided), 0};
        }
    } else if constexpr (Style == 3) {
        const double inverse = k.inverseG.value, bound = k.inverseG.bound;
        const double tS = (x.value + y.value) * inverse, tP = (x.value * y.value) * inverse;
        const double tD = (y.value - x.value) * inverse;
        const Sines sS = sinesOf({tS, (ex + ey) * bound + std::fabs(tS) * 0x1p-51}, decided);
        const Sines sP = sinesOf({tP, (ax * ey + ay * ex + ex * ey) * bound + std::fabs(tP) * 0x1p-51}, decided);
        const Sines sD = sinesOf({tD, (ex + ey) * bound + std::fabs(tD) * 0x1p-51}, decided);
        if constexpr (Spread) {
            p = offsetOver(bx, bx, productOf(spanOf(sS.value.cosine, sS.error), spanOf(sP.value.sine, sP.error)));
            q = offsetOver(by, by, productOf(spanOf(sD.value.cosine, sD.error), spanOf(sP.value.cosine, sP.error)));
            return;
        }
        p.value = bx + sS.value.cosine * (sP.value.sine * bx);
        q.value = by + sD.value.cosine * (sP.value.cosine * by);
        p.error = productError(bx, sS.error, sP.error, p.value);
        q.error = productError(by, sD.error, sP.error, q.value);
    } else if constexpr (Style == 4) {
        // The bases follow the cursor, at least 1: a pixel's Δx / Bx <= Δx;
        // a box's spread is divided, rounded up, as it is far larger.
        const double t1 = x.value / bx, t2 = y.value / by;
        const double e1 = Spread ? ex / bx * (1 + 0x1p-50) : ex, e2 = Spread ? ey / by * (1 + 0x1p-50) : ey;
        const Sines s1 = sinesOf({t1, e1 + std::fabs(t1) * 0x1p-52}, decided);
        const Sines s2 = sinesOf({t2, e2 + std::fabs(t2) * 0x1p-52}, decided);
        if constexpr (Spread) {
            p = offsetOver(0, bx, squareOf(spanOf(s1.value.sine, s1.error)));
            q = offsetOver(0, bx,
                           halved(productOf(spanOf(s2.value.sine, s2.error), spanOf(s2.value.cosine, s2.error))));
            return;
        }
        p.value = s1.value.sine * (s1.value.sine * bx);
        q.value = s2.value.sine * (s2.value.cosine * bx);
        p.error = productError(bx, s1.error, s1.error, p.value);
        q.error = productError(bx, s2.error, s2.error, q.value);
    }
}

// The plane point, within (zoom (|dx| + |dy|) + |x|) 2^-50 of the
// reference's extended computation.
[[gnu::always_inline]] inline void planePoint(const Constants& k, double dx, double dy, Bounded& X, Bounded& Y)
{
    const double reach = k.zoom * (std::fabs(dx) + std::fabs(dy));
    const double x = k.zoom * (k.cosA * dx - k.sinA * dy) + k.Ox;
    const double y = k.zoom * (k.cosA * dy + k.sinA * dx) + k.Oy;
    X = {x, (reach + std::fabs(x)) * 0x1p-50};
    Y = {y, (reach + std::fabs(y)) * 0x1p-50};
}

// One pixel's |d - W| in doubles and the bound on its distance from the
// reference's.
template <int Style>
[[gnu::always_inline]] inline CertifiedField::Estimate estimate(const Constants& k, double dx, double dy, double bx,
                                                                double by)
{
    Bounded X, Y;
    planePoint(k, dx, dy, X, Y);
    bool decided = true;
    Bounded p{0, 0}, q{0, 0};
    if constexpr (Style != 0) warp<Style>(k, X, Y, bx, by, p, q, decided);
    return ringEstimate(k, X, Y, p, q, decided);
}

// One pixel: its band distance as a double (-1 outside, Field::undecided
// where the bound does not settle it).
template <int Style>
[[gnu::always_inline]] inline double band(const Constants& k, double dx, double dy, double bx, double by)
{
    const CertifiedField::Estimate e = estimate<Style>(k, dx, dy, bx, by);
    const double result = decidedBand(k, e);
    if constexpr (Style == 0) return result;
    return e.decided ? result : double(Field::undecided);
}

// Sines the doubles could not take still leave most pixels plainly outside
// the band; rare, so tested one pixel at a time after the vector loop.
template <int Style>
bool outsideAnyway(const Constants& k, double dx, double dy, double bx, double by)
{
    Bounded X, Y;
    planePoint(k, dx, dy, X, Y);
    return outsideWhateverTheSines<Style>(k, X, Y, bx, by);
}

// A column's one X offset, or each point's own.
[[gnu::always_inline]] inline double offsetAt(double dx, int)
{
    return dx;
}
[[gnu::always_inline]] inline double offsetAt(const double* __restrict dx, int n)
{
    return dx[n];
}

template <int Style, class Offsets>
[[gnu::always_inline]] inline int bandsOfStyle(const Constants& k, Offsets dx, const double* __restrict dy,
                                               const std::int32_t* __restrict bx, const std::int32_t* __restrict by,
                                               std::int32_t* __restrict out, int count)
{
    for (int n = 0; n < count; ++n)
        out[n] = static_cast<std::int32_t>(band<Style>(k, offsetAt(dx, n), dy[n], bx[n], by[n]));
    // Counted apart: in the loop above the count keeps it from vectorizing.
    int undecided = 0;
    for (int n = 0; n < count; ++n) undecided += out[n] == Field::undecided;
    return undecided;
}

// Each style is compiled for three instruction sets, for a column and for
// points of their own; the pass picks one at run time.
using BandsFunction = int (*)(const Constants&, double, const double*, const std::int32_t*, const std::int32_t*,
                              std::int32_t*, int);
using PointBandsFunction = int (*)(const Constants&, const double*, const double*, const std::int32_t*,
                                   const std::int32_t*, std::int32_t*, int);

// A table of a function template's instances for the five styles.
#define VELTO_BY_STYLE(Function)                                                                                       \
    {                                                                                                                  \
        Function<0>, Function<1>, Function<2>, Function<3>, Function<4>                                                \
    }
#define VELTO_BANDS_FOR(Set, Target)                                                                                   \
    template <int Style>                                                                                               \
    Target int bands##Set(const Constants& k, double dx, const double* dy, const std::int32_t* bx,                     \
                          const std::int32_t* by, std::int32_t* out, int count)                                        \
    {                                                                                                                  \
        return bandsOfStyle<Style>(k, dx, dy, bx, by, out, count);                                                     \
    }                                                                                                                  \
    template <int Style>                                                                                               \
    Target int pointBands##Set(const Constants& k, const double* dx, const double* dy, const std::int32_t* bx,         \
                               const std::int32_t* by, std::int32_t* out, int count)                                   \
    {                                                                                                                  \
        return bandsOfStyle<Style>(k, dx, dy, bx, by, out, count);                                                     \
    }                                                                                                                  \
    constexpr BandsFunction bandsBy##Set[] = VELTO_BY_STYLE(bands##Set);                                               \
    constexpr PointBandsFunction pointBandsBy##Set[] = VELTO_BY_STYLE(pointBands##Set);
VELTO_FOR_EACH_VECTOR_SET(VELTO_BANDS_FOR)
#undef VELTO_BANDS_FOR

// Sines the doubles could not take still leave most pixels plainly outside
// the band; rare, so tested one pixel at a time after the vector loop.
template <class Offsets>
int settleOutside(int style, const Constants& k, Offsets dx, const double* dy, const std::int32_t* bx,
                  const std::int32_t* by, std::int32_t* band, int count, int undecided)
{
    if (style == 0 || undecided == 0) return undecided;
    for (int n = 0; n < count; ++n) {
        if (band[n] != Field::undecided) continue;
        bool outside = false;
        const double x = offsetAt(dx, n);
        switch (style) {
        case 1:
            outside = outsideAnyway<1>(k, x, dy[n], bx[n], by[n]);
            break;
        case 2:
            outside = outsideAnyway<2>(k, x, dy[n], bx[n], by[n]);
            break;
        case 3:
            outside = outsideAnyway<3>(k, x, dy[n], bx[n], by[n]);
            break;
        default:
            outside = outsideAnyway<4>(k, x, dy[n], bx[n], by[n]);
        }
        if (outside) {
            band[n] = -1;
            --undecided;
        }
    }
    return undecided;
}

// Outside the band for every point of a box of plane points: whatever the
// sines, or from the warp at the box's centre, whose bounds carry the box's
// spread as they carry a pixel's roundings (sines are 1-Lipschitz).
template <int Style>
[[gnu::always_inline]] inline bool boxOfPlanePointsOutside(const Constants& k, Bounded X, Bounded Y, double bx,
                                                           double by)
{
    bool inRange = true;  // out of range, a factor spans [-1, 1]
    Bounded p{0, 0}, q{0, 0};
    warp<Style, true>(k, X, Y, bx, by, p, q, inRange);
    constexpr double widen = 1 + 0x1p-20;
    const bool outside = outsideForRanges(k, X, Y, {p.value, p.error * widen}, {q.value, q.error * widen});
    // Style 2's roundings make its spans half a unit wider than whatever
    // the sines allow.
    if constexpr (Style == 2) return outside | outsideWhateverTheSines<Style>(k, X, Y, bx, by);
    return outside;
}

template <int Style>
[[gnu::always_inline]] inline void boxesOutsideOfStyle(const Constants& k, const BlockBoxes& boxes, int vectors,
                                                       std::int32_t* __restrict outside)
{
    for (int m = 0; m < vectors * boxesPerVector; ++m) {
        Bounded X, Y;
        planeBox(k, boxes.dx0[m], boxes.dx1[m], boxes.dy0[m], boxes.dy1[m], X, Y);
        outside[m] = boxes.sameBases[m] & boxOfPlanePointsOutside<Style>(k, X, Y, boxes.bx[m], boxes.by[m]);
    }
}

using BoxesFunction = void (*)(const Constants&, const BlockBoxes&, int, std::int32_t*);
// One pixel's estimate and the double sine, as each instruction set's
// kernels compute them (with fused multiply-adds where the set has them),
// for the tests of their bounds.
using EstimateFunction = CertifiedField::Estimate (*)(const Constants&, double, double, double, double);
#define VELTO_BOXES_AND_ESTIMATES_FOR(Set, Target)                                                                     \
    template <int Style>                                                                                               \
    Target void boxes##Set(const Constants& k, const BlockBoxes& boxes, int vectors, std::int32_t* outside)            \
    {                                                                                                                  \
        boxesOutsideOfStyle<Style>(k, boxes, vectors, outside);                                                        \
    }                                                                                                                  \
    constexpr BoxesFunction boxesBy##Set[] = VELTO_BY_STYLE(boxes##Set);                                               \
    template <int Style>                                                                                               \
    Target CertifiedField::Estimate estimate##Set(const Constants& k, double dx, double dy, double bx, double by)      \
    {                                                                                                                  \
        return estimate<Style>(k, dx, dy, bx, by);                                                                     \
    }                                                                                                                  \
    constexpr EstimateFunction estimateBy##Set[] = VELTO_BY_STYLE(estimate##Set);                                      \
    Target SineCosine sineCosine##Set(double t)                                                                        \
    {                                                                                                                  \
        return doubleSineCosine(t);                                                                                    \
    }
VELTO_FOR_EACH_VECTOR_SET(VELTO_BOXES_AND_ESTIMATES_FOR)
#undef VELTO_BOXES_AND_ESTIMATES_FOR
#undef VELTO_BY_STYLE

// Copies of the last of blocks boxes up to whole vectors; how many vectors.
int padToVectors(BlockBoxes& boxes, int blocks)
{
    const int vectors = (blocks + boxesPerVector - 1) / boxesPerVector, last = blocks - 1;
    for (int m = blocks; m < vectors * boxesPerVector; ++m) {
        boxes.dx0[m] = boxes.dx0[last];
        boxes.dx1[m] = boxes.dx1[last];
        boxes.dy0[m] = boxes.dy0[last];
        boxes.dy1[m] = boxes.dy1[last];
        boxes.bx[m] = boxes.bx[last];
        boxes.by[m] = boxes.by[last];
        boxes.sameBases[m] = boxes.sameBases[last];
    }
    return vectors;
}

// The boxes of blocks of points from first on, each at dx (a column's) or
// at its own offset dx[n], and copies of the last up to whole vectors;
// returns how many vectors. The offsets run in order along the points (a
// column's rows, a frame row's camera points), so a block's lie between
// its first and its last.
template <class Offsets>
int fillBoxes(BlockBoxes& boxes, bool basesVary, Offsets dx, const double* dy, const std::int32_t* bx,
              const std::int32_t* by, int first, int blocks, int size, int count)
{
    for (int m = 0; m < blocks; ++m) {
        const int from = first + m * size, last = std::min(from + size, count) - 1;
        const double x0 = offsetAt(dx, from), x1 = offsetAt(dx, last);
        boxes.dx0[m] = std::min(x0, x1);
        boxes.dx1[m] = std::max(x0, x1);
        boxes.dy0[m] = std::min(dy[from], dy[last]);
        boxes.dy1[m] = std::max(dy[from], dy[last]);
        boxes.bx[m] = bx[from];
        boxes.by[m] = by[from];
        boxes.sameBases[m] = !basesVary || sameBases(bx + from, by + from, last + 1 - from);
    }
    return padToVectors(boxes, blocks);
}

}  // namespace

SineCosine kernelSineCosine(VectorSet set, double t)
{
    return forVectorSet(set, sineCosineBaseline, sineCosineAvx2, sineCosineAvx512)(t);
}

CertifiedField::CertifiedField(const Field& field, VectorSet set, bool basesShared)
    : style_(Field::warpStyle(field.values().style)), set_(set), basesVary_(style_ == 4 && !basesShared),
      bands_(forVectorSet(set, bandsByBaseline[style_], bandsByAvx2[style_], bandsByAvx512[style_])),
      pointBands_(
          forVectorSet(set, pointBandsByBaseline[style_], pointBandsByAvx2[style_], pointBandsByAvx512[style_])),
      boxesOutside_(forVectorSet(set, boxesByBaseline[style_], boxesByAvx2[style_], boxesByAvx512[style_])),
      axesBlockOutside_(axesBlockOutsideFor(style_)),
      estimate_(forVectorSet(set, estimateByBaseline[style_], estimateByAvx2[style_], estimateByAvx512[style_]))
{
    const PassValues& v = field.values();
    // A reciprocal of the value and, for bounds, its size rounded up; none
    // of 0, which only passes that never come here divide by.
    const auto reciprocal = [](long double value, long double scale) -> Constants::Reciprocal {
        if (value == 0) return {0, 0};
        const double r = static_cast<double>(scale / value);
        return {r, std::fabs(r) * (1 + 0x1p-50)};
    };
    const long double G = v.G, Bx = v.Bx, By = v.By;
    k_ = {static_cast<double>(field.cosA()),
          static_cast<double>(field.sinA()),
          static_cast<double>(field.zoomScale()),
          double(v.Ox),
          double(v.Oy),
          double(v.G),
          double(v.Bx),
          double(v.By),
          double(v.XM1),
          double(v.XM2),
          double(v.YM1),
          double(v.YM2),
          double(v.W),
          double(v.F),
          reciprocal(G, 1),
          reciprocal(Bx, 0.5L),
          reciprocal(By, 0.5L),
          reciprocal(G * Bx, 1),
          reciprocal(G * By, 1),
          0,
          0};
    // W + F + 2 <= 0 leaves every d at least F + 2 from W.
    const double outer = static_cast<double>(std::int64_t{v.W} + v.F + 2);
    const double inner = static_cast<double>(std::int64_t{v.W} - v.F - 2);
    k_.outerSquare = outer > 0 ? outer * outer : -1;
    k_.innerSquare = inner > 0 ? inner * inner : -1;
}

CertifiedField::Estimate CertifiedField::estimateAt(double dx, double dy, std::int32_t bx, std::int32_t by) const
{
    return estimate_(k_, dx, dy, bx, by);
}

template <class Offsets>
void CertifiedField::proveBlocks(Offsets dx, const double* dy, const std::int32_t* bx, const std::int32_t* by,
                                 int first, int blocks, int size, int count, std::int32_t* outside) const
{
    BlockBoxes box;
    boxesOutside_(k_, box, fillBoxes(box, basesVary_, dx, dy, bx, by, first, blocks, size, count), outside);
}

bool CertifiedField::boxOutside(double dx0, double dx1, double dy0, double dy1, std::int32_t bx, std::int32_t by) const
{
    if (boxesOutside_ == nullptr || !skipOutsideBlocksOn.load(std::memory_order_relaxed)) return false;
    BlockBoxes box;
    box.dx0[0] = dx0;
    box.dx1[0] = dx1;
    box.dy0[0] = dy0;
    box.dy1[0] = dy1;
    box.bx[0] = bx;
    box.by[0] = by;
    box.sameBases[0] = 1;
    std::int32_t outside[boxesPerVector];
    boxesOutside_(k_, box, padToVectors(box, 1), outside);
    return outside[0] != 0;
}

int CertifiedField::bands(double dx, const double* dy, const std::int32_t* bx, const std::int32_t* by,
                          std::int32_t* band, int count) const
{
    const auto boxes = [&](int first, int blocks, int size, std::int32_t* outside) {
        proveBlocks(dx, dy, bx, by, first, blocks, size, count, outside);
    };
    return skipOutsideBlocks(boxesOutside_ != nullptr, count, band, boxes, [&](int first, int n) {
        const std::int32_t *x = bx + first, *y = by + first;
        return settleOutside(style_, k_, dx, dy + first, x, y, band + first, n,
                             bands_(k_, dx, dy + first, x, y, band + first, n));
    });
}

int CertifiedField::bandsAt(const double* dx, const double* dy, const std::int32_t* bx, const std::int32_t* by,
                            std::int32_t* band, int count) const
{
    const auto boxes = [&](int first, int blocks, int size, std::int32_t* outside) {
        proveBlocks(dx, dy, bx, by, first, blocks, size, count, outside);
    };
    return skipOutsideBlocks(boxesOutside_ != nullptr, count, band, boxes, [&](int first, int n) {
        const std::int32_t *x = bx + first, *y = by + first;
        return settleOutside(style_, k_, dx + first, dy + first, x, y, band + first, n,
                             pointBands_(k_, dx + first, dy + first, x, y, band + first, n));
    });
}

}  // namespace velto
