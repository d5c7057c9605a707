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

[[gnu::always_inline]] inline CertifiedField::Estimate ringEstimate(const Constants& k, Bounded X, Bounded Y,
                                                                     Bounded p, Bounded q, bool decided)
{
    const double a1 = k.XM1 * X.value, a2 = k.XM2 * p.value, b1 = k.YM1 * Y.value, b2 = k.YM2 * q.value;
    const double a = a1 - a2, b = b1 - b2;
    const double ea = std::fabs(k.XM1) * X.error + std::fabs(k.XM2) * p.error + (std::fabs(a1) + std::fabs(a2)) * 0x1p-52;
    const double eb = std::fabs(k.YM1) * Y.error + std::fabs(k.YM2) * q.error + (std::fabs(b1) + std::fabs(b2)) * 0x1p-52;
    const double d = std::sqrt(a * a + b * b);
    const double u = std::fabs(d - k.W);
    const double error = (ea + eb + d * 0x1p-51 + u * 0x1p-52) * (1 + 0x1p-20) + (u + 1) * 0x1p-50;
    return {u, error, decided};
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

}  // namespace velto::certified
