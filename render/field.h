#pragma once

#include "render/floating_point.h"
#include "render/pass_values.h"
#include "render/round_half_even.h"
#include "render/split_extended.h"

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

// The ring field of one pass: where each pixel lies once the plane is moved,
// rotated, zoomed and warped.
class Field {
public:
    explicit Field(const PassValues& values);

    const PassValues& values() const { return v_; }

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
    std::int64_t ringDistanceAt(double dx, double dy, std::int32_t bx, std::int32_t by) const;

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

    // Round(|d - W|) from the plane's point and the warp offsets.
    template <int Style, class C>
    std::int64_t distanceFrom(double x, double y, double p, double q) const;

    // Warp terms of one coordinate: style 1's sine and cosine of 2X / G,
    // style 2's P from X and Q from Y, style 4's sine of X / Bx.
    template <class Trig, class C>
    void style1Terms(double coordinate, long double& s, long double& c) const
    {
        const long double t = coordinate;
        Trig::sinCos(C::step((t + t) / static_cast<long double>(v_.G)), s, c);
    }
    template <class Trig, class C>
    double style2P(double x, std::int32_t bx) const;
    template <class Trig, class C>
    double style2Q(double y, std::int32_t by) const;
    template <class Trig, class C>
    long double style4Sine(double x, std::int32_t bx) const
    {
        return Trig::sin(C::step(static_cast<long double>(x) / bx));
    }

private:
    template <int Style, class Trig, class C>
    void warpOffsets(double x, double y, std::int32_t bx, std::int32_t by, double& p,
                     double& q) const;

    PassValues v_;
    SplitExtended cosA_;
    SplitExtended sinA_;
    SplitExtended zoomScale_;  // Z / 700
};

template <int Style, class Trig, class C>
std::int64_t Field::ringDistanceAt(double dx, double dy, std::int32_t bx, std::int32_t by) const
{
    const double xr = getXrotated<C>(dx, dy);
    const double yr = getYrotated<C>(dx, dy);
    const long double zoomScale = zoomScale_.value();
    const double x = C::store(zoomScale * xr + v_.Ox);
    const double y = C::store(zoomScale * yr + v_.Oy);
    double p = 0;
    double q = 0;
    if constexpr (Style != 0) warpOffsets<Style, Trig, C>(x, y, bx, by, p, q);
    return distanceFrom<Style, C>(x, y, p, q);
}

template <int Style, class C>
std::int64_t Field::distanceFrom(double x, double y, double p, double q) const
{
    long double a = static_cast<long double>(v_.XM1) * x;
    long double b = static_cast<long double>(v_.YM1) * y;
    if constexpr (Style != 0) {
        // Style 0 does not warp: P and Q are 0 and their terms vanish exactly.
        a -= static_cast<long double>(v_.XM2) * p;
        b -= static_cast<long double>(v_.YM2) * q;
    }
    const double d = C::store(sqrtl(a * a + b * b));
    return C::round(fabsl(d - static_cast<long double>(v_.W)));
}

// base - rounded, wrapping instead of overflowing: a rounding out of range
// (which raises the invalid-operation flag and fails the pass) gives the
// 64-bit integer indefinite, which no subtraction may overflow on.
inline std::int64_t wrappingSubtract64(std::int32_t base, std::int64_t rounded)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(std::int64_t{base}) -
                                     static_cast<std::uint64_t>(rounded));
}

template <class Trig, class C>
double Field::style2P(double x, std::int32_t bx) const
{
    const long double X = x, G = v_.G, Bx = bx;
    const long double cx = Trig::cos(C::step(C::step(X / 2) / Bx));
    const long double sx = Trig::sin(C::step(C::step(X * X / G) / Bx));
    return static_cast<double>(wrappingSubtract64(bx, C::round(cx * (sx * G))));
}

template <class Trig, class C>
double Field::style2Q(double y, std::int32_t by) const
{
    const long double Y = y, G = v_.G, By = by;
    const long double sy = Trig::sin(C::step(C::step(Y / 2) / By));
    const long double syy = Trig::sin(C::step(C::step(Y * Y / G) / By));
    return static_cast<double>(wrappingSubtract64(by, C::round(sy * (syy * G))));
}

template <int Style, class Trig, class C>
void Field::warpOffsets(double x, double y, std::int32_t bx, std::int32_t by, double& p,
                        double& q) const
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
