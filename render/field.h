#pragma once

#include "render/floating_point.h"
#include "render/pass_values.h"
#include "render/round_half_even.h"
#include "render/split_extended.h"
#include "render/trig.h"

#include <cmath>
#include <cstdint>

namespace velto {

// Arithmetic steps that may raise a floating-point error pass through a check
// policy: Unchecked for the fast loop, Checked to find the exact failing step.
struct Unchecked {
    static long double step(long double v) { return v; }
    static double store(long double v) { return static_cast<double>(v); }
    static std::int64_t round(long double v) { return roundHalfEven(v); }
};

struct Checked {
    static long double step(long double v)
    {
        const volatile long double forced = v;  // completes the operation before the test
        floating_point::throwIfError();
        return forced;
    }
    static double store(long double v)
    {
        const volatile double forced = static_cast<double>(v);
        floating_point::throwIfError();
        return forced;
    }
    static std::int64_t round(long double v)
    {
        const volatile std::int64_t forced = roundHalfEven(v);
        floating_point::throwIfError();
        return forced;
    }
};

// Unchecked, noting how close the arguments of its roundings came to a
// half: a rounding is certain when its argument's error is smaller.
struct MeasuredRounding : Unchecked {
    inline static thread_local long double closestToHalf = 1;
    static std::int64_t round(long double v)
    {
        const std::int64_t rounded = roundHalfEven(v);
        // The nearest halves lie half a unit either side of the rounding.
        const long double toHalf = 0.5L - fabsl(v - static_cast<long double>(rounded));
        if (!(toHalf >= closestToHalf)) closestToHalf = toHalf;  // a NaN counts as 0
        return rounded;
    }
};

// The ring field of one pass: where each pixel lies once the plane is moved,
// rotated, zoomed and warped.
class Field {
public:
    explicit Field(const PassValues& values);

    const PassValues& values() const { return v_; }
    // The pass's constants as the reference computes with them.
    long double cosA() const { return cosA_.value(); }
    long double sinA() const { return sinA_.value(); }
    long double zoomScale() const { return zoomScale_.value(); }

    template <class C>
    double getXrotated(double dx, double dy) const
    {
        return C::store(cosA_.value() * dx - sinA_.value() * dy);
    }
    template <class C>
    double getYrotated(double dx, double dy) const
    {
        return C::store(cosA_.value() * dy + sinA_.value() * dx);
    }

    // The warp of style indices other than 1 to 4 is style 0's.
    static int warpStyle(int styleIndex) { return styleIndex >= 1 && styleIndex <= 4 ? styleIndex : 0; }

    // Round(|d - W|) for pixel (i, j); bx and by are the warp bases in force.
    // Style is warpStyle(values().style), fixed at compile time for speed.
    template <int Style, class Trig, class C>
    std::int64_t ringDistance(int i, int j, std::int32_t bx, std::int32_t by) const
    {
        return ringDistanceAt<Style, Trig, C>(static_cast<double>(std::int64_t{i} - v_.Cx),
                                              static_cast<double>(std::int64_t{j} - v_.Cy), bx, by);
    }
    // The same for a point (dx, dy) from the origin, which need not be a
    // whole pixel: a picture drawn on a finer grid.
    template <int Style, class Trig, class C>
    std::int64_t ringDistanceAt(double dx, double dy, std::int32_t bx, std::int32_t by) const
    {
        return C::round(ringValueAt<Style, Trig, C>(dx, dy, bx, by));
    }
    // |d - W| before its rounding.
    template <int Style, class Trig, class C>
    long double ringValueAt(double dx, double dy, std::int32_t bx, std::int32_t by) const;

    // Without rotation the plane's X depends on the column only and Y on the
    // row only, so terms of just one of them can be computed once per column
    // or row, with the same operations and so the same bits.
    bool separable() const { return v_.rotation == 0; }
    template <class C>
    double planeX(int i) const
    {
        const double dx = static_cast<double>(std::int64_t{i} - v_.Cx);
        return C::store(zoomScale_.value() * getXrotated<C>(dx, 0.0) + v_.Ox);
    }
    template <class C>
    double planeY(int j) const
    {
        const double dy = static_cast<double>(std::int64_t{j} - v_.Cy);
        return C::store(zoomScale_.value() * getYrotated<C>(0.0, dy) + v_.Oy);
    }

    // A ring distance as the band sees it: itself inside, -1 outside
    // (distances of 2^31 and more cannot be inside any band).
    std::int32_t toBand(std::int64_t distance) const
    {
        return distance < v_.F ? static_cast<std::int32_t>(distance) : -1;
    }

    // The band distance with the C library's sine and cosine, computed with
    // the x87 instructions wherever their error provably changes nothing.
    template <int Style>
    std::int32_t bandDistanceExact(double dx, double dy, std::int32_t bx, std::int32_t by) const;

    // The band distance from a point and warp offsets that may be off the
    // reference's by up to dP and dQ; undecided when an error that size
    // could change it.
    static constexpr std::int32_t undecided = -2;
    template <int Style>
    std::int32_t decideBand(double x, double y, double p, double q, long double dP, long double dQ) const;

    // Round(|d - W|) from the plane's point and the warp offsets.
    template <int Style, class C>
    std::int64_t distanceFrom(double x, double y, double p, double q) const
    {
        return C::round(ringPoint<Style, C>(x, y, p, q).u);
    }

    // How far a warp offset of amplitude times two sines, rounded to a
    // double, can lie from the reference's, given the pixel's largest sine
    // argument (render/exact_pass.md).
    static long double productDifference(long double amplitude, double offset, long double largestArgument)
    {
        const long double e = trigDifferenceBound(largestArgument);
        return amplitude * (2 * e + e * e) + 0x1p-51L * (fabsl(offset) + 3 * amplitude);
    }

    // The band distance decideBand gave, or the reference's where it could not.
    template <int Style>
    std::int32_t settleBand(std::int32_t band, double dx, double dy, std::int32_t bx, std::int32_t by) const
    {
        if (band != undecided) return band;
        exactFallbacks.fetch_add(1, std::memory_order_relaxed);
        return toBand(ringDistanceAt<Style, PlainTrig, Unchecked>(dx, dy, bx, by));
    }

    // Warp terms of one coordinate: style 1's sine and cosine of 2X / G,
    // style 2's P from X and Q from Y, style 4's sine of X / Bx.
    template <class Trig, class C>
    void style1Terms(double coordinate, long double& s, long double& c) const
    {
        const long double t = coordinate;
        Trig::sinCos(C::step((t + t) / static_cast<long double>(v_.G)), s, c);
    }
    template <class Trig, class C>
    double style2P(double x, std::int32_t bx) const
    {
        return style2Offset<Trig, C, true>(x, bx);
    }
    template <class Trig, class C>
    double style2Q(double y, std::int32_t by) const
    {
        return style2Offset<Trig, C, false>(y, by);
    }
    template <class Trig, class C>
    long double style4Sine(double x, std::int32_t bx) const
    {
        return Trig::sin(C::step(static_cast<long double>(x) / bx));
    }

private:
    // The steps from the warped point to |d - W|.
    struct RingPoint {
        long double a, b;
        double d;
        long double u;
    };
    template <int Style, class C>
    RingPoint ringPoint(double x, double y, double p, double q) const;
    template <class C>
    void planePoint(double dx, double dy, double& x, double& y) const
    {
        const double xr = getXrotated<C>(dx, dy);
        const double yr = getYrotated<C>(dx, dy);
        const long double zoomScale = zoomScale_.value();
        x = C::store(zoomScale * xr + v_.Ox);
        y = C::store(zoomScale * yr + v_.Oy);
    }

    // Style 2's offset of one coordinate t and base B: B - Round(f((t / 2) / B)
    // * (sin((t t / G) / B) * G)), f the cosine for P, the sine for Q.
    template <class Trig, class C, bool Cosine>
    double style2Offset(double t, std::int32_t base) const;

    template <int Style, class Trig, class C>
    void warpOffsets(double x, double y, std::int32_t bx, std::int32_t by, double& p, double& q) const;

    PassValues v_;
    SplitExtended cosA_;
    SplitExtended sinA_;
    SplitExtended zoomScale_;  // Z / 700
};

template <int Style, class Trig, class C>
long double Field::ringValueAt(double dx, double dy, std::int32_t bx, std::int32_t by) const
{
    double x = 0, y = 0;
    planePoint<C>(dx, dy, x, y);
    double p = 0;
    double q = 0;
    if constexpr (Style != 0) warpOffsets<Style, Trig, C>(x, y, bx, by, p, q);
    return ringPoint<Style, C>(x, y, p, q).u;
}

template <int Style, class C>
Field::RingPoint Field::ringPoint(double x, double y, double p, double q) const
{
    long double a = static_cast<long double>(v_.XM1) * x;
    long double b = static_cast<long double>(v_.YM1) * y;
    if constexpr (Style != 0) {
        // Style 0 does not warp: P and Q are 0 and their terms vanish exactly.
        a -= static_cast<long double>(v_.XM2) * p;
        b -= static_cast<long double>(v_.YM2) * q;
    }
    const double d = C::store(sqrtl(a * a + b * b));
    return {a, b, d, fabsl(d - static_cast<long double>(v_.W))};
}

template <int Style>
std::int32_t Field::decideBand(double x, double y, double p, double q, long double dP, long double dQ) const
{
    const RingPoint point = ringPoint<Style, Unchecked>(x, y, p, q);
    const double d = point.d;
    const long double u = point.u;
    const std::int64_t rounded = Unchecked::round(u);
    if (dP == 0 && dQ == 0) return toBand(rounded);  // the reference's own operands
    // Each difference passes into a and b scaled by its multiplier, with the
    // roundings of both computations; d is 1-Lipschitz in a and b, then
    // rounded to a double on either side.
    const long double xm2 = fabsl(static_cast<long double>(v_.XM2)), ym2 = fabsl(static_cast<long double>(v_.YM2));
    const long double da = xm2 * dP + 0x1p-61L * (fabsl(static_cast<long double>(v_.XM1) * x) + xm2 * fabsl(p));
    const long double db = ym2 * dQ + 0x1p-61L * (fabsl(static_cast<long double>(v_.YM1) * y) + ym2 * fabsl(q));
    const long double error = ((da + db) * (1 + 0x1p-50L) + 0x1p-51L * d + 0x1p-62L * u) * (1 + 0x1p-20L);
    if (0.5L - fabsl(u - static_cast<long double>(rounded)) > error) return toBand(rounded);
    if (u - error > v_.F - 0.5L) return -1;  // outside the band whichever way it rounds
    return undecided;
}

template <int Style>
std::int32_t Field::bandDistanceExact(double dx, double dy, std::int32_t bx, std::int32_t by) const
{
    double x = 0, y = 0;
    planePoint<Unchecked>(dx, dy, x, y);
    if constexpr (Style == 0) {
        return decideBand<0>(x, y, 0, 0, 0, 0);  // no sine at all
    } else {
        MeasuredTrig::largestArgument = 0;
        MeasuredRounding::closestToHalf = 1;
        double p = 0, q = 0;
        warpOffsets<Style, MeasuredTrig, MeasuredRounding>(x, y, bx, by, p, q);
        const long double largest = MeasuredTrig::largestArgument;
        std::int32_t band = undecided;
        if constexpr (Style == 2) {
            // P and Q are whole numbers: the reference's unless a rounding of
            // G times two sines could go the other way.
            const long double g = fabsl(static_cast<long double>(v_.G));
            const long double e = trigDifferenceBound(largest);
            if (MeasuredRounding::closestToHalf > g * (2 * e + e * e + 0x1p-60L))
                band = decideBand<2>(x, y, p, q, 0, 0);
        } else {
            // Styles 1 and 3: base plus amplitude times two sines; style 4:
            // amplitude Bx times two sines.
            const long double ampP = fabsl(static_cast<long double>(bx));
            const long double ampQ = Style == 4 ? ampP : fabsl(static_cast<long double>(by));
            band =
                decideBand<Style>(x, y, p, q, productDifference(ampP, p, largest), productDifference(ampQ, q, largest));
        }
        return settleBand<Style>(band, dx, dy, bx, by);
    }
}

// base - rounded, wrapping instead of overflowing: a rounding out of range
// (which raises the invalid-operation flag and fails the pass) gives the
// 64-bit integer indefinite, which no subtraction may overflow on.
inline std::int64_t wrappingSubtract64(std::int32_t base, std::int64_t rounded)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(std::int64_t{base}) -
                                     static_cast<std::uint64_t>(rounded));
}

template <class Trig, class C, bool Cosine>
double Field::style2Offset(double t, std::int32_t base) const
{
    const long double T = t, G = v_.G, B = base;
    const long double half = C::step(C::step(T / 2) / B);
    const long double first = Cosine ? Trig::cos(half) : Trig::sin(half);
    const long double second = Trig::sin(C::step(C::step(T * T / G) / B));
    return static_cast<double>(wrappingSubtract64(base, C::round(first * (second * G))));
}

template <int Style, class Trig, class C>
void Field::warpOffsets(double x, double y, std::int32_t bx, std::int32_t by, double& p, double& q) const
{
    const long double X = x, Y = y, G = v_.G, Bx = bx, By = by;
    long double s1, c1, s2, c2;
    if constexpr (Style == 1) {
        style1Terms<Trig, C>(x, s1, c1);
        style1Terms<Trig, C>(y, s2, c2);
        p = C::store(Bx + s1 * (s2 * Bx));
        q = C::store(By - c1 * (c2 * By));
    } else if constexpr (Style == 2) {
        p = style2P<Trig, C>(x, bx);
        q = style2Q<Trig, C>(y, by);
    } else if constexpr (Style == 3) {
        const long double cSum = Trig::cos(C::step((X + Y) / G));
        Trig::sinCos(C::step(X * Y / G), s1, c1);
        const long double cDiff = Trig::cos(C::step((Y - X) / G));
        p = C::store(Bx + cSum * (s1 * Bx));
        q = C::store(By + cDiff * (c1 * By));
    } else if constexpr (Style == 4) {
        s1 = style4Sine<Trig, C>(x, bx);
        Trig::sinCos(C::step(Y / By), s2, c2);
        p = C::store(s1 * (s1 * Bx));
        q = C::store(s2 * (c2 * Bx));
    }
}

}  // namespace velto
