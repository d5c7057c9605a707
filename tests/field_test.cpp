/*
 * Checks the ring distance of single pixels against values worked out by hand or from formulas
 * written out a second time, then the rotation, the colour step and the sines of huge arguments.
 * Each field test starts from one shared view, changes the few settings it is about and asks for
 * distances through a helper that picks the style. The colour and sine tests stand alone and use
 * no view.
 */
#include "render/color_accumulation.h"
#include "render/field.h"
#include "render/trig.h"

#include <gtest/gtest.h>

#include <cmath>

using velto::ColorPlanes;
using velto::Field;
using velto::PassValues;
using velto::PlainTrig;
using velto::Unchecked;

namespace {

PassValues startUpView(int style)
{
    // Centre, zoom, rotation and plane offset keep their defaults; the expected values below count
    // on an origin at pixel 350, 350 with neither turn nor zoom.
    PassValues v;
    v.style = style;
    v.G = 250;
    v.Bx = 320;
    v.By = 340;
    v.XM1 = 3;
    v.XM2 = 2;
    v.YM1 = 1;
    v.YM2 = 4;
    v.W = 200;
    v.F = 50;
    return v;
}

std::int64_t distance(const PassValues& v, int i, int j)
{
    const Field field(v);
    // The style is a template argument of ringDistance, so a style known only at run time needs
    // one call written out for each.
    switch (v.style) {
    case 1:
        return field.ringDistance<1, PlainTrig, Unchecked>(i, j, v.Bx, v.By);
    case 2:
        return field.ringDistance<2, PlainTrig, Unchecked>(i, j, v.Bx, v.By);
    case 3:
        return field.ringDistance<3, PlainTrig, Unchecked>(i, j, v.Bx, v.By);
    case 4:
        return field.ringDistance<4, PlainTrig, Unchecked>(i, j, v.Bx, v.By);
    default:
        return field.ringDistance<0, PlainTrig, Unchecked>(i, j, v.Bx, v.By);
    }
}

// The warp offsets written out from their formulas for an unrotated,
// unzoomed view, where X and Y are the pixel's offsets from the origin.
std::pair<long double, long double> expectedWarp(const PassValues& v, long double X, long double Y)
{
    const long double G = v.G, Bx = v.Bx, By = v.By;
    switch (v.style) {
    case 1:
        return {Bx + sinl(2 * X / G) * (sinl(2 * Y / G) * Bx), By - cosl(2 * X / G) * (cosl(2 * Y / G) * By)};
    case 2:
        return {Bx - llrintl(cosl(X / 2 / Bx) * (sinl(X * X / G / Bx) * G)),
                By - llrintl(sinl(Y / 2 / By) * (sinl(Y * Y / G / By) * G))};
    case 3:
        return {Bx + cosl((X + Y) / G) * (sinl(X * Y / G) * Bx), By + cosl((Y - X) / G) * (cosl(X * Y / G) * By)};
    case 4:
        return {sinl(X / Bx) * (sinl(X / Bx) * Bx), sinl(Y / By) * (cosl(Y / By) * Bx)};
    default:
        return {0, 0};
    }
}

}  // namespace

TEST(Field, StyleZeroIsARingAroundTheOrigin)
{
    const PassValues v = startUpView(0);
    // Style 0 has no warp, so with both first multipliers at 1 the distance is |sqrt(X^2 + Y^2) -
    // W|: 249 pixels from the origin gives 49. The centre gives 200 although F is 50, so distances
    // beyond the band are not cut off.
    PassValues plain = v;
    plain.XM1 = plain.YM1 = 1;
    EXPECT_EQ(distance(plain, 350 + 200, 350), 0);
    EXPECT_EQ(distance(plain, 350, 350 - 249), 49);
    EXPECT_EQ(distance(plain, 350 + 120, 350 + 160), 0);  // 3-4-5 triangle
    EXPECT_EQ(distance(plain, 350, 350), 200);
}

TEST(Field, EachStyleWarpsAsItsFormulaSays)
{
    for (int style = 0; style <= 4; ++style) {
        const PassValues v = startUpView(style);
        for (const auto& [i, j] : {std::pair{0, 0}, {123, 456}, {699, 1}, {351, 349}}) {
            const long double X = i - 350, Y = j - 350;
            const auto [P, Q] = expectedWarp(v, X, Y);
            // The warp is narrowed to double before it is multiplied, and the root below is
            // narrowed too, so that rounding happens at the same places as in the expected result.
            // Style 0 at 351, 349: a = 3, b = -1, d = 3.16, distance 197.
            const long double a = 3 * X - 2 * static_cast<double>(P);
            const long double b = 1 * Y - 4 * static_cast<double>(Q);
            const double d = sqrtl(a * a + b * b);
            EXPECT_EQ(distance(v, i, j), llrintl(fabsl(d - 200))) << style << " " << i << "," << j;
        }
    }
}

TEST(Field, WithoutWarpMultipliersEveryStyleMatchesStyleZero)
{
    for (int style = 1; style <= 4; ++style) {
        PassValues v = startUpView(style);
        // Zero multipliers drop the warp from a and b, leaving 3X and Y for every style.
        v.XM2 = v.YM2 = 0;
        PassValues zero = v;
        zero.style = 0;
        for (int i = 0; i < 700; i += 37)
            for (int j = 0; j < 700; j += 41) ASSERT_EQ(distance(v, i, j), distance(zero, i, j));
    }
}

TEST(Field, QuarterTurnRotatesAlmostExactly)
{
    PassValues v = startUpView(0);
    v.rotation = 90;
    const Field field(v);
    // The cosine of the rounded angle is about 6e-17, not 0.
    const double xr = field.getXrotated<Unchecked>(100, 0);
    const double yr = field.getYrotated<Unchecked>(10, 20);
    // 20 times 6e-17 is 1.2e-15, more than half the gap between doubles near 10, so the result
    // cannot round back to 10.
    EXPECT_NE(xr, 0.0);
    EXPECT_NEAR(xr, 0.0, 1e-13);
    EXPECT_NE(yr, 10.0);
    EXPECT_NEAR(yr, 10.0, 1e-13);
}

TEST(ColorAccumulation, MovesTowardTheMaximumByTheBandShare)
{
    struct Case {
        std::int32_t current, maximum, fade, distance, strength, expected;
    };
    // The step is (maximum - current) * (fade - distance) / fade * strength / 100, rounded half to
    // even. Last case: -100 * 2/4 * 50/100 = -25, so 100 becomes 75.
    const Case cases[] = {
        {0, 5, 2, 1, 100, 2},         // 2.5 rounds to even
        {0, 7, 2, 1, 100, 4},         // 3.5 rounds to even
        {17, 200, 9, 0, 100, 200},    // at the ring with full strength: the maximum
        {30, 79, 1, 0, 1, 30},        // one percent of 49 stays below a half
        {250, 400, 3, 0, 100, 255},   // capped at 255
        {10, -100, 1, 0, 100, -100},  // no lower limit
        {100, 0, 4, 2, 50, 75},
    };
    for (const Case& c : cases) {
        ColorPlanes planes;
        planes.at(1, 3, 4) = c.current;
        EXPECT_EQ(velto::getNewColorValueAt(planes, 3, 4, c.maximum, 1, c.fade, c.distance, 10 * c.strength, 1000),
                  c.expected)
            << c.current << " -> " << c.maximum;
    }
}

TEST(Trig, HugeArgumentsGiveZero)
{
    // Starting at 1 shows that the first call writes its zeros. Its argument is 2^63, where the
    // x87 sine instructions stop reducing.
    long double s = 1, c = 1;
    PlainTrig::sinCos(9223372036854775808.0L, s, c);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(c, 0);
    velto::FastTrig::sinCos(-1e30L, s, c);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(velto::FastTrig::sin(1e19L), 0);
}
