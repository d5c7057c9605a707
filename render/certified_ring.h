#pragma once

// The steps of the certified field after the warp: from the plane point and
// the warp offsets, each with its bound, to |d - W| and the band distance
// (render/exact_pass.md). Shared by the field's two vector kernels.
#include "render/certified_field.h"

#include <cmath>

namespace velto::certified {

using Constants = CertifiedField::Constants;

// A value in doubles and a bound on its distance from the reference's.
struct Bounded {
    double value, error;
};

// Two sines' product times amplitude, plus base: e1 + e2 + e1 e2 from the
// sines (each at most 1), and the roundings of both evaluations.
[[gnu::always_inline]] inline double productError(double amplitude, double e1, double e2, double result)
{
    const double a = std::fabs(amplitude);
    return a * (e1 + e2 + e1 * e2) + (a + std::fabs(result)) * 0x1p-51;
}

// a = XM1 X - XM2 P and b likewise, with their bounds.
struct RingTerms {
    double a, b, ea, eb;
};
[[gnu::always_inline]] inline RingTerms ringTerms(const Constants& k, Bounded X, Bounded Y, Bounded p, Bounded q)
{
    const double a1 = k.XM1 * X.value, a2 = k.XM2 * p.value, b1 = k.YM1 * Y.value, b2 = k.YM2 * q.value;
    const double ea = std::fabs(k.XM1) * X.error + std::fabs(k.XM2) * p.error + (std::fabs(a1) + std::fabs(a2)) * 0x1p-52;
    const double eb = std::fabs(k.YM1) * Y.error + std::fabs(k.YM2) * q.error + (std::fabs(b1) + std::fabs(b2)) * 0x1p-52;
    return {a1 - a2, b1 - b2, ea, eb};
}

[[gnu::always_inline]] inline CertifiedField::Estimate ringEstimate(const Constants& k, const RingTerms& t,
                                                                     bool decided)
{
    const double d = std::sqrt(t.a * t.a + t.b * t.b);
    const double u = std::fabs(d - k.W);
    const double error = (t.ea + t.eb + d * 0x1p-51 + u * 0x1p-52) * (1 + 0x1p-20) + (u + 1) * 0x1p-50;
    return {u, error, decided};
}

[[gnu::always_inline]] inline CertifiedField::Estimate ringEstimate(const Constants& k, Bounded X, Bounded Y,
                                                                     Bounded p, Bounded q, bool decided)
{
    return ringEstimate(k, ringTerms(k, X, Y, p, q), decided);
}

// Whether the estimate from these terms is bound to put the pixel outside
// the band, seen from a^2 + b^2 alone, without its square root: beyond the
// square of W + F + 2 or within that of W - F - 2, where d's distance from W
// is at least F + 2 while E stays below 1.5.
[[gnu::always_inline]] inline bool outsideBySquare(const Constants& k, const RingTerms& t)
{
    const double square = t.a * t.a + t.b * t.b;
    return ((square > k.outerSquare) | (square < k.innerSquare)) & (square < 0x1p96) & (t.ea + t.eb < 0.25);
}

// The band distance the estimate proves, as a double: r = u rounded half to
// even where no half-integer lies within the error of u, -1 where u is
// beyond F - 1/2 whichever way it rounds, else Field::undecided.
[[gnu::always_inline]] inline double decidedBand(const Constants& k, const CertifiedField::Estimate& e)
{
    constexpr double shifter = 0x1.8p52;
    const double rounded = (e.u + shifter) - shifter;
    const bool rounds = (e.u < 0x1p50) & (0.5 - std::fabs(e.u - rounded) > e.error);
    const bool outside = e.u - e.error > k.F - 0.5;
    const double inBand = rounded < k.F ? rounded : -1.0;
    return rounds ? inBand : outside ? -1.0 : double(Field::undecided);
}

// Style 0 spends most of a pixel on the square root. Blocks of rows none of
// which can be in the band do without it: terms(n) gives row n's ring terms.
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

}  // namespace velto::certified
