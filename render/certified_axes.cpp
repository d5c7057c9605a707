// The certified field of a pass without rotation, from terms computed once
// per column and per row with the reference's own operations: the plane's
// X and Y are exact, style 2's P and Q too, style 1's sines off by their
// rounding to doubles only.
#include "render/certified_field.h"
#include "render/certified_ring.h"

namespace velto {

using namespace certified;

namespace {

// Whether the estimate from these terms is bound to put the pixel outside
// the band, seen from a^2 + b^2 alone, without its square root: beyond the
// square of W + F + 2 or within that of W - F - 2, where d's distance from W
// is at least F + 2 while E stays below 1.5.
[[gnu::always_inline]] inline bool outsideBySquare(const Constants& k, const RingTerms& t)
{
    const double square = t.a * t.a + t.b * t.b;
    return ((square > k.outerSquare) | (square < k.innerSquare)) & (square < 0x1p96) & (t.ea + t.eb < 0.25);
}

// Style 0 spends most of a pixel on the square root. Without rotation, where
// its blocks are not proved outside, blocks of rows none of which can be in
// the band do without it: terms(n) gives row n's ring terms.
constexpr int squareBlock = 16;
template <class Terms>
[[gnu::always_inline]] inline void bandsWithoutWarp(const Constants& k, int count, std::int32_t* __restrict out,
                                                    Terms terms)
{
    const auto band = [&](int n) { return static_cast<std::int32_t>(decidedBand(k, ringEstimate(k, terms(n), true))); };
    int n = 0;
    for (; n + squareBlock <= count; n += squareBlock) {
        int maybeInside = 0;
        for (int m = n; m < n + squareBlock; ++m) maybeInside |= !outsideBySquare(k, terms(m));
        if (maybeInside)
            for (int m = n; m < n + squareBlock; ++m) out[m] = band(m);
        else
            for (int m = n; m < n + squareBlock; ++m) out[m] = -1;
    }
    for (; n < count; ++n) out[n] = band(n);
}

// Combines one column's terms with one row's into the pixel's band distance, or Field::undecided
// where the error bound does not settle it. No sine is computed here, which is the gain over the
// per-pixel warp.
template <int Style>
[[gnu::always_inline]] inline double bandFromAxes(const Constants& k, const CertifiedField::AxisValues& column,
                                                  double y, double rowFirst, double rowSecond)
{
    const Bounded X{column.coordinate, 0}, Y{y, 0};
    Bounded p{0, 0}, q{0, 0};
    if constexpr (Style == 1) {
        // Sines in extended precision rounded to doubles: off by 2^-53.
        constexpr double e = 0x1p-52;
        // The same formulas as style 1 of the per-pixel warp, so first has to hold the sines and
        // second the cosines.
        p.value = k.Bx + column.first * (rowFirst * k.Bx);
        q.value = k.By - column.second * (rowSecond * k.By);
        p.error = productError(k.Bx, e, e, p.value);
        q.error = productError(k.By, e, e, q.value);
    } else if constexpr (Style == 2) {
        // P depends on the column alone and Q on the row alone, so both are taken as they are with
        // error 0, and rowSecond is not used.
        p.value = column.first;
        q.value = rowFirst;
    }
    // Passed as decided from the start: no sine argument is left here that could exceed the double
    // kernel's range.
    return decidedBand(k, ringEstimate(k, X, Y, p, q, true));
}

// Fills out for count rows of one column and returns how many stayed undecided. The style is a
// template argument, so the loops carry no branch on it.
template <int Style>
[[gnu::always_inline]] inline int bandsFromAxesOfStyle(const Constants& k, const CertifiedField::AxisValues& column,
                                                       const double* __restrict y, const double* __restrict first,
                                                       const double* __restrict second, std::int32_t* __restrict out,
                                                       int count)
{
    if constexpr (Style == 0) {
        // Without a warp both offsets are 0, and first and second are never read.
        const Bounded X{column.coordinate, 0};
        bandsWithoutWarp(k, count, out, [&](int n) { return ringTerms(k, X, {y[n], 0}, {0, 0}, {0, 0}); });
    } else {
        for (int n = 0; n < count; ++n)
            out[n] = static_cast<std::int32_t>(bandFromAxes<Style>(k, column, y[n], first[n], second[n]));
    }
    // Counted apart: in the loop above the count keeps it from vectorizing.
    int undecided = 0;
    for (int n = 0; n < count; ++n) undecided += out[n] == Field::undecided;
    return undecided;
}

// A block of rows of a column: X is exact, Y and the rows' warp terms lie
// between their smallest and largest; style 1's sines are off by 2^-53.
template <int Style>
bool axesBlockOutside(const Constants& k, const CertifiedField::AxisValues& column, const double* y,
                      const double* first, const double* second, int count)
{
    // Enlarges each radius slightly, so that rounding in the centre and radius cannot leave an end
    // value outside the range.
    constexpr double widen = 1 + 0x1p-40;
    const auto range = [&](const double* values) {
        double low = 0, high = 0;
        extent(values, count, low, high);
        // Values 2, 5 and 3 give centre 3.5 and radius 1.5, before widening.
        return Range{0.5 * (low + high), 0.5 * (high - low) * widen};
    };
    const Range rows = range(y), rowFirst = range(first);
    const Bounded X{column.coordinate, 0}, Y{rows.centre, rows.radius};
    if constexpr (Style == 1) {
        constexpr double e = 0x1p-52;
        const Range rowSecond = range(second);
        const double bx = k.Bx, by = k.By;
        // With the column fixed, p is linear in the row's sine: the centre maps to the centre, and
        // the radius scales by |column.first * bx|. The sines' own error comes on top, taken at 2
        // * bx because p cannot be larger in size while the sines stay within 1.
        const Range p{bx + column.first * (rowFirst.centre * bx),
                      std::fabs(column.first * bx) * rowFirst.radius * widen + productError(bx, e, e, 2 * bx)};
        const Range q{by - column.second * (rowSecond.centre * by),
                      std::fabs(column.second * by) * rowSecond.radius * widen + productError(by, e, e, 2 * by)};
        return outsideForRanges(k, X, Y, p, q);
    } else {
        // P is one value for the whole column, so its radius is 0; only Q spreads over the rows.
        return outsideForRanges(k, X, Y, {column.first, 0}, rowFirst);
    }
}

using AxesFunction = int (*)(const Constants&, const CertifiedField::AxisValues&, const double*, const double*,
                             const double*, std::int32_t*, int);

// The always_inline body is compiled anew inside each function, and so for that function's Target
// instruction set.
#define VELTO_AXES(Name, Target, Style)                                                                                \
    Target int Name(const Constants& k, const CertifiedField::AxisValues& column, const double* y,                     \
                    const double* first, const double* second, std::int32_t* out, int count)                           \
    {                                                                                                                  \
        return bandsFromAxesOfStyle<Style>(k, column, y, first, second, out, count);                                   \
    }
// The table's order matters: bandsFromAxes indexes it by style number.
#define VELTO_AXES_FOR(Set, Target)                                                                                    \
    VELTO_AXES(axes0##Set, Target, 0)                                                                                  \
    VELTO_AXES(axes1##Set, Target, 1)                                                                                  \
    VELTO_AXES(axes2##Set, Target, 2)                                                                                  \
    constexpr AxesFunction axesBy##Set[] = {axes0##Set, axes1##Set, axes2##Set};
VELTO_FOR_EACH_VECTOR_SET(VELTO_AXES_FOR)
#undef VELTO_AXES_FOR
#undef VELTO_AXES

}  // namespace

// Style 0 has its own test without square roots.
CertifiedField::AxesBlockOutside CertifiedField::axesBlockOutsideFor(int style)
{
    // A null result tells bandsFromAxes to do without the block test.
    return style == 1 ? axesBlockOutside<1> : style == 2 ? axesBlockOutside<2> : nullptr;
}

// Styles 3 and 4 do not split into column and row terms: style 3 takes sines of x + y and x * y,
// and style 4's bases are given per pixel. The function tables hold three entries, so
// bandsFromAxes must not be called for a style refused here.
bool CertifiedField::takesAxes(int warpStyle)
{
    return warpStyle >= 0 && warpStyle <= 2;
}

// Joins the two tests for a column: whole blocks of rows are tried as outside first, and the
// per-pixel function chosen for the style and vector set handles the runs it is handed.
int CertifiedField::bandsFromAxes(const CertifiedField::AxisValues& column, const double* y, const double* first,
                                  const double* second, std::int32_t* band, int total) const
{
    const AxesFunction axes = forVectorSet(set_, axesByBaseline[style_], axesByAvx2[style_], axesByAvx512[style_]);
    const auto blocks = [&](int chunk, int count, int size, std::int32_t* outside) {
        for (int m = 0; m < count; ++m) {
            // The last block may be short: with total 100 and size 16, the one starting at 96 has
            // 4 rows.
            const int from = chunk + m * size, n = std::min(size, total - from);
            outside[m] = axesBlockOutside_(k_, column, y + from, first + from, second + from, n);
        }
    };
    return skipOutsideBlocks(axesBlockOutside_ != nullptr, total, band, blocks, [&](int from, int n) {
        // Every row array moves by the same from, since the per-pixel function counts its rows
        // from 0; the column's terms stay the same.
        return axes(k_, column, y + from, first + from, second + from, band + from, n);
    });
}

}  // namespace velto
