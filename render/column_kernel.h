#pragma once

#include "render/certified_field.h"
#include "render/colour_step.h"
#include "render/field.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace velto {

// The pass kernel shared by every driver (the window's pass, replay, large
// renders): the style dispatch and the band distances of one column of
// points. Drivers add what their use needs around it.

// Calls f with the pass's warp style as a compile-time constant.
template <class F>
decltype(auto) withWarpStyle(int style, F&& f)
{
    switch (Field::warpStyle(style)) {
    case 1:
        return std::forward<F>(f)(std::integral_constant<int, 1>{});
    case 2:
        return std::forward<F>(f)(std::integral_constant<int, 2>{});
    case 3:
        return std::forward<F>(f)(std::integral_constant<int, 3>{});
    case 4:
        return std::forward<F>(f)(std::integral_constant<int, 4>{});
    default:
        return std::forward<F>(f)(std::integral_constant<int, 0>{});
    }
}

// A column's one X offset, or each point's own (the camera of films).
inline double offsetOf(double dx, int)
{
    return dx;
}
inline double offsetOf(const double* dx, int n)
{
    return dx[n];
}

// The pixels the doubles left undecided, by the exact evaluation.
template <int Style, class Offsets>
void settleUndecided(const Field& field, Offsets dx, const double* dy, const std::int32_t* bx, const std::int32_t* by,
                     std::int32_t* band, int count)
{
    for (int n = 0; n < count; ++n) {
        if (band[n] != Field::undecided) continue;
        undecidedPixels.fetch_add(1, std::memory_order_relaxed);
        band[n] = field.bandDistanceExact<Style>(offsetOf(dx, n), dy[n], bx[n], by[n]);
    }
}

// Band distances (-1 outside the band) of count points of a pass that
// cannot fail: at dx from the origin and dy[n] upward, with warp bases bx[n]
// and by[n]. The doubles first, the exact evaluation where they cannot decide.
template <int Style>
void certifiedColumnBands(const Field& field, const CertifiedField& certified, double dx, const double* dy,
                          const std::int32_t* bx, const std::int32_t* by, std::int32_t* band, int count)
{
    if (certified.bands(dx, dy, bx, by, band, count) != 0) settleUndecided<Style>(field, dx, dy, bx, by, band, count);
}

// The same for points each at an offset (dx[n], dy[n]) of its own.
template <int Style>
void certifiedPointBands(const Field& field, const CertifiedField& certified, const double* dx, const double* dy,
                         const std::int32_t* bx, const std::int32_t* by, std::int32_t* band, int count)
{
    if (certified.bandsAt(dx, dy, bx, by, band, count) != 0) settleUndecided<Style>(field, dx, dy, bx, by, band, count);
}

// The band distance of one point by the extended-precision reading: the x87
// sines where their bound allows (FastTrig), or the given sine throughout.
template <int Style, class Trig>
std::int32_t exactBand(const Field& field, double dx, double dy, std::int32_t bx, std::int32_t by)
{
    if constexpr (std::is_same_v<Trig, FastTrig>)
        return field.bandDistanceExact<Style>(dx, dy, bx, by);
    else
        return field.toBand(field.ringDistanceAt<Style, Trig, Unchecked>(dx, dy, bx, by));
}

// Every point of a pass that is not drawn takes the canvas colour.
inline void clearColumnPlanes(const PassValues& v, int count, std::int32_t* red, std::int32_t* green,
                              std::int32_t* blue)
{
    for (std::int32_t* channel : {red, green, blue}) std::fill(channel, channel + count, v.BG);
}

// The colour planes of count points of a column from their band distances:
// a drawn pass steps those in its band toward its colour by step's rule.
inline void commitColumnPlanes(const PassValues& v, const ColourStep& step, const std::int32_t* band, int count,
                               std::int32_t* red, std::int32_t* green, std::int32_t* blue)
{
    if (!v.drawn)
        clearColumnPlanes(v, count, red, green, blue);
    else if (v.F > 0)  // nothing lies in a band of no width
        step.applyWithRule(band, count, red, green, blue);
}

}  // namespace velto
