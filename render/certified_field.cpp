#include "render/certified_field.h"

#include "render/double_sine.h"

#include <cmath>

namespace velto {
namespace {

using Constants = CertifiedField::Constants;

// A value in doubles and a bound on its distance from the reference's.
struct Bounded {
    double value, error;
};

// A sine argument beyond the kernel's range leaves the pixel undecided; the
// kernel then gets 0, so that no meaningless value raises a flag.
struct Sines {
    SineCosine value;
    double error;
};
[[gnu::always_inline]] inline Sines sinesOf(Bounded argument, bool& inRange)
{
    const bool fits = std::fabs(argument.value) <= doubleSineLimit;
    inRange = inRange & fits;
    return {doubleSineCosine(fits ? argument.value : 0.0), doubleSineError + argument.error};
}

// Two sines' product times amplitude, plus base: e1 + e2 + e1 e2 from the
// sines (each at most 1), and the roundings of both evaluations.
[[gnu::always_inline]] inline double productError(double amplitude, double e1, double e2, double result)
{
    const double a = std::fabs(amplitude);
    return a * (e1 + e2 + e1 * e2) + (a + std::fabs(result)) * 0x1p-51;
}

// Style 2's whole-number offset base - Round(first * (second * G)): exact
// where no half-integer lies within the product's error.
[[gnu::always_inline]] inline double roundedOffset(double base, double first, double second, double e1,
                                                   double e2, double G, bool& decided)
{
    constexpr double shifter = 0x1.8p52;
    const double product = first * (second * G);
    const double error = std::fabs(G) * (e1 + e2 + e1 * e2 + 0x1p-51);
    const double rounded = (product + shifter) - shifter;
    decided = decided & (0.5 - std::fabs(product - rounded) > error * (1 + 0x1p-20));
    return base - rounded;
}

// The warp offsets P and Q of a pixel at (x, y), bounded.
template <int Style>
[[gnu::always_inline]] inline void warp(const Constants& k, Bounded x, Bounded y, double bx, double by,
                                        Bounded& p, Bounded& q, bool& decided)
{
    const double ex = x.error, ey = y.error;
    const double ax = std::fabs(x.value), ay = std::fabs(y.value);
    if constexpr (Style == 1) {
        const double t1 = (x.value + x.value) / k.G, t2 = (y.value + y.value) / k.G;
        const Sines s1 = sinesOf({t1, 2 * ex / std::fabs(k.G) + std::fabs(t1) * 0x1p-52}, decided);
        const Sines s2 = sinesOf({t2, 2 * ey / std::fabs(k.G) + std::fabs(t2) * 0x1p-52}, decided);
        p.value = bx + s1.value.sine * (s2.value.sine * bx);
        q.value = by - s1.value.cosine * (s2.value.cosine * by);
        p.error = productError(bx, s1.error, s2.error, p.value);
        q.error = productError(by, s1.error, s2.error, q.value);
    } else if constexpr (Style == 2) {
        const double tA = (x.value * 0.5) / bx, tB = ((x.value * x.value) / k.G) / bx;
        const double tC = (y.value * 0.5) / by, tD = ((y.value * y.value) / k.G) / by;
        const double gbx = std::fabs(k.G * bx), gby = std::fabs(k.G * by);
        const Sines sA = sinesOf({tA, ex / (2 * std::fabs(bx)) + std::fabs(tA) * 0x1p-52}, decided);
        const Sines sB = sinesOf({tB, ex * (2 * ax + ex) / gbx + std::fabs(tB) * 0x1p-51}, decided);
        const Sines sC = sinesOf({tC, ey / (2 * std::fabs(by)) + std::fabs(tC) * 0x1p-52}, decided);
        const Sines sD = sinesOf({tD, ey * (2 * ay + ey) / gby + std::fabs(tD) * 0x1p-51}, decided);
        p = {roundedOffset(bx, sA.value.cosine, sB.value.sine, sA.error, sB.error, k.G, decided), 0};
        q = {roundedOffset(by, sC.value.sine, sD.value.sine, sC.error, sD.error, k.G, decided), 0};
    } else if constexpr (Style == 3) {
        const double g = std::fabs(k.G);
        const double tS = (x.value + y.value) / k.G, tP = (x.value * y.value) / k.G, tD = (y.value - x.value) / k.G;
        const Sines sS = sinesOf({tS, (ex + ey) / g + std::fabs(tS) * 0x1p-51}, decided);
        const Sines sP = sinesOf({tP, (ax * ey + ay * ex + ex * ey) / g + std::fabs(tP) * 0x1p-51}, decided);
        const Sines sD = sinesOf({tD, (ex + ey) / g + std::fabs(tD) * 0x1p-51}, decided);
        p.value = bx + sS.value.cosine * (sP.value.sine * bx);
        q.value = by + sD.value.cosine * (sP.value.cosine * by);
        p.error = productError(bx, sS.error, sP.error, p.value);
        q.error = productError(by, sD.error, sP.error, q.value);
    } else if constexpr (Style == 4) {
        const double t1 = x.value / bx, t2 = y.value / by;
        const Sines s1 = sinesOf({t1, ex / bx + std::fabs(t1) * 0x1p-52}, decided);
        const Sines s2 = sinesOf({t2, ey / by + std::fabs(t2) * 0x1p-52}, decided);
        p.value = s1.value.sine * (s1.value.sine * bx);
        q.value = s2.value.sine * (s2.value.cosine * bx);
        p.error = productError(bx, s1.error, s1.error, p.value);
        q.error = productError(bx, s2.error, s2.error, q.value);
    }
}

// One pixel: its band distance as a double (-1 outside, Field::undecided
// where the bound does not settle it).
template <int Style>
[[gnu::always_inline]] inline double band(const Constants& k, double dx, double dy, double bx, double by)
{
    // The plane point, within (zoom (|dx| + |dy|) + |x|) 2^-50 of the
    // reference's extended computation.
    const double reach = k.zoom * (std::fabs(dx) + std::fabs(dy));
    const double x = k.zoom * (k.cosA * dx - k.sinA * dy) + k.Ox;
    const double y = k.zoom * (k.cosA * dy + k.sinA * dx) + k.Oy;
    const Bounded X{x, (reach + std::fabs(x)) * 0x1p-50}, Y{y, (reach + std::fabs(y)) * 0x1p-50};

    bool decided = true;
    Bounded p{0, 0}, q{0, 0};
    if constexpr (Style != 0) warp<Style>(k, X, Y, bx, by, p, q, decided);

    const double a1 = k.XM1 * x, a2 = k.XM2 * p.value, b1 = k.YM1 * y, b2 = k.YM2 * q.value;
    const double a = a1 - a2, b = b1 - b2;
    const double ea = std::fabs(k.XM1) * X.error + std::fabs(k.XM2) * p.error + (std::fabs(a1) + std::fabs(a2)) * 0x1p-52;
    const double eb = std::fabs(k.YM1) * Y.error + std::fabs(k.YM2) * q.error + (std::fabs(b1) + std::fabs(b2)) * 0x1p-52;
    const double d = std::sqrt(a * a + b * b);
    const double u = std::fabs(d - k.W);
    const double error = (ea + eb + d * 0x1p-51 + u * 0x1p-52) * (1 + 0x1p-20) + (u + 1) * 0x1p-50;

    constexpr double shifter = 0x1.8p52;
    const double rounded = (u + shifter) - shifter;  // halves to even, as the reference
    const bool rounds = (u < 0x1p50) & (0.5 - std::fabs(u - rounded) > error);
    const bool outside = u - error > k.F - 0.5;  // whichever way it rounds
    const double inBand = rounded < k.F ? rounded : -1.0;
    const double result = rounds ? inBand : outside ? -1.0 : double(Field::undecided);
    return decided ? result : double(Field::undecided);
}

template <int Style>
[[gnu::always_inline]] inline void bandsOfStyle(const Constants& k, double dx, const double* __restrict dy,
                                                const std::int32_t* __restrict bx, const std::int32_t* __restrict by,
                                                std::int32_t* __restrict out, int count)
{
    for (int n = 0; n < count; ++n) out[n] = static_cast<std::int32_t>(band<Style>(k, dx, dy[n], bx[n], by[n]));
}

// Each style is compiled for three instruction sets and picked at run time.
#define VELTO_CERTIFIED_STYLE(Style)                                                                         \
    __attribute__((target_clones("default", "avx2", "avx512f"))) void bandsOfStyle##Style(                   \
        const Constants& k, double dx, const double* dy, const std::int32_t* bx, const std::int32_t* by,     \
        std::int32_t* out, int count)                                                                        \
    {                                                                                                        \
        bandsOfStyle<Style>(k, dx, dy, bx, by, out, count);                                                  \
    }
VELTO_CERTIFIED_STYLE(0)
VELTO_CERTIFIED_STYLE(1)
VELTO_CERTIFIED_STYLE(2)
VELTO_CERTIFIED_STYLE(3)
VELTO_CERTIFIED_STYLE(4)
#undef VELTO_CERTIFIED_STYLE

}  // namespace

CertifiedField::CertifiedField(const Field& field) : style_(Field::warpStyle(field.values().style))
{
    const PassValues& v = field.values();
    k_ = {static_cast<double>(field.cosA()), static_cast<double>(field.sinA()), static_cast<double>(field.zoomScale()),
          double(v.Ox), double(v.Oy), double(v.G), double(v.Bx), double(v.By), double(v.XM1), double(v.XM2),
          double(v.YM1), double(v.YM2), double(v.W), double(v.F)};
}

void CertifiedField::bands(double dx, const double* dy, const std::int32_t* bx, const std::int32_t* by,
                           std::int32_t* band, int count) const
{
    switch (style_) {
    case 1: return bandsOfStyle1(k_, dx, dy, bx, by, band, count);
    case 2: return bandsOfStyle2(k_, dx, dy, bx, by, band, count);
    case 3: return bandsOfStyle3(k_, dx, dy, bx, by, band, count);
    case 4: return bandsOfStyle4(k_, dx, dy, bx, by, band, count);
    default: return bandsOfStyle0(k_, dx, dy, bx, by, band, count);
    }
}

}  // namespace velto
