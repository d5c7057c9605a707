// The window's pass (vector doubles, then x87 sines, where a bound on their
// error proves the result unchanged; terms of X once a column and of Y once a
// row without rotation) must give the bits of the plain pixel-by-pixel pass
// with the C library's sine.
#include "render/certified_field.h"
#include "render/color_accumulation.h"
#include "render/cursor_runs.h"
#include "render/double_sine.h"
#include "render/pixel_loop.h"
#include "render/trig.h"
#include "fake_host.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <cmath>
#include <random>

using namespace velto;

namespace {

// The plain reading: every pixel on its own, in order, with the C library's sine.
template <int Style>
void referencePass(const PassValues& v, ColorPlanes& planes, const CursorPoint* readings)
{
    const Field field(v);
    for (int i = 0; i < 700; ++i)
        for (int j = 0; j < 700; ++j) {
            std::int32_t bx = v.Bx, by = v.By;
            if (Style == 4) {
                const CursorPoint reading = readings[i * 700 + j];
                bx = std::max(1, reading.x);
                by = std::max(1, reading.y);
            }
            const std::int64_t r = field.ringDistance<Style, PlainTrig, Unchecked>(i, j, bx, by);
            if (r >= v.F) continue;
            const std::int32_t maxima[3] = {v.Mr, v.Mg, v.Mb};
            for (int c = 0; c < 3; ++c)
                planes.at(c, i, j) =
                    getNewColorValueAt(planes, i, j, maxima[c], c, v.F, static_cast<std::int32_t>(r), 10 * v.S, 1000);
        }
}

// A cursor that jumps across the picture every few dozen readings, so that
// style 4's bases change many times within a column.
class JumpyCursorHost : public FakeHost {
public:
    CursorPoint cursorOverPicture() override
    {
        ++calls_;
        return {static_cast<int>(calls_ / 61 * 37 % 760) - 30, static_cast<int>(calls_ / 89 * 53 % 720) - 10};
    }

private:
    long calls_ = 0;
};

PassValues randomPass(std::mt19937& dice, int style, bool stress)
{
    const auto pick = [&dice](int low, int high) {
        return low + static_cast<int>(dice() % static_cast<unsigned>(high - low + 1));
    };
    PassValues v;
    v.style = style;
    v.drawn = true;
    v.Z = stress ? (dice() % 2 ? 1 : 2000) : pick(1, 2000);
    // Stress: one offset far out (up to 2e9), so far that the plane's
    // coordinates lose their fractions, yet the ring still fits 32 bits.
    const bool far = dice() % 2;
    const int farOut = (dice() % 2 ? 1 : -1) * pick(1500000000, 2000000000);
    v.Ox = stress && far ? farOut : pick(-3000, 3000);
    v.Oy = stress && !far ? farOut : pick(-3000, 3000);
    v.Cx = pick(0, 699);
    v.Cy = pick(0, 699);
    v.G = stress ? 1 : pick(10, 1100);
    v.Bx = style == 2 || style == 3 ? pick(1, 1000) : pick(300, 399);
    v.By = style == 2 || style == 3 ? pick(1, 1000) : pick(300, 399);
    v.rotation = dice() % 2 ? 0 : pick(-180, 180);
    v.XM1 = stress ? 1 : pick(1, 12);
    v.XM2 = stress ? 15 : pick(1, v.XM1);
    v.YM2 = pick(1, 12);
    v.YM1 = stress ? 1 : pick(1, v.YM2);
    // The ring goes through a random pixel, so that the band crosses the
    // picture even far out on the plane.
    v.F = stress ? pick(2000, 5000) : pick(20, 400);
    const Field field(v);
    const int i = pick(0, 699), j = pick(0, 699);
    std::int64_t through = 0;
    switch (style) {
    case 0:
        through = field.ringDistance<0, PlainTrig, Unchecked>(i, j, v.Bx, v.By);
        break;
    case 1:
        through = field.ringDistance<1, PlainTrig, Unchecked>(i, j, v.Bx, v.By);
        break;
    case 2:
        through = field.ringDistance<2, PlainTrig, Unchecked>(i, j, v.Bx, v.By);
        break;
    case 3:
        through = field.ringDistance<3, PlainTrig, Unchecked>(i, j, v.Bx, v.By);
        break;
    default:
        through = field.ringDistance<4, PlainTrig, Unchecked>(i, j, 300, 300);
    }
    v.W = static_cast<std::int32_t>(std::min<std::int64_t>(through, INT32_MAX));
    v.S = pick(50, 100);
    v.Mr = pick(0, 254);
    v.Mg = pick(0, 254);
    v.Mb = pick(0, 254);
    return v;
}

}  // namespace

// Forty sets, each its own test so that they run side by side: sets 0 to
// 19 ordinary, 20 to 39 under stress, every style in turn. Each draws from a
// generator of its own, so any set runs alone as it runs among the others.
class ExactPassSet : public ::testing::TestWithParam<int> {};

TEST_P(ExactPassSet, GivesTheBitsOfThePlainPassWithTheLibrarySine)
{
    const int set = GetParam();
    std::mt19937 dice(2026 + static_cast<unsigned>(set));
    JumpyCursorHost host;
    PixelLoop loop;
    Canvas canvas;
    canvas.CanvasSpaz();
    exactFallbacks = 0;
    undecidedPixels = 0;
    const int style = set % 5;
    const PassValues v = randomPass(dice, style, set >= 20);
    ColorPlanes fast;
    for (int k = 0; k < 3 * 701 * 701; ++k) fast.data()[k] = static_cast<int>(dice() % 256);
    const ColorPlanes before = fast;
    ColorPlanes reference = fast;
    // One thread reads every pixel's cursor for a cursor-following pass,
    // so that its readings, and what it draws, do not hang on timing.
    const PassOutcome outcome = loop.run(Field(v), fast, canvas, host, {TrigKind::Fast, style == 4 ? 1 : 2});
    ASSERT_TRUE(outcome.completed()) << outcome.message;
    switch (style) {
    case 0:
        referencePass<0>(v, reference, loop.readings());
        break;
    case 1:
        referencePass<1>(v, reference, loop.readings());
        break;
    case 2:
        referencePass<2>(v, reference, loop.readings());
        break;
    case 3:
        referencePass<3>(v, reference, loop.readings());
        break;
    default:
        referencePass<4>(v, reference, loop.readings());
    }
    long changed = 0;
    for (std::size_t k = 0; k < ColorPlanes::valueCount; ++k) changed += fast.data()[k] != before.data()[k];
    EXPECT_GT(changed, 5000) << "the set draws too little to show anything: " << changed << " W " << v.W << " F " << v.F
                             << " Z " << v.Z << " S " << v.S;
    EXPECT_EQ(std::memcmp(fast.data(), reference.data(), ColorPlanes::valueCount * 4), 0) << "style " << style;
    // Every instruction set this processor runs, on the same readings.
    const PassRecord record{v, outcome,
                            style == 4 ? encodeCursorRuns(loop.readings(), passPixelCount) : std::vector<CursorRun>{}};
    for (const VectorSet vectors : supportedVectorSets()) {
        ColorPlanes replayed = before;
        loop.replay(record, replayed, &canvas, {TrigKind::Fast, 2, vectors});
        EXPECT_EQ(std::memcmp(replayed.data(), reference.data(), ColorPlanes::valueCount * 4), 0)
            << "style " << style << ", instruction set " << static_cast<int>(vectors);
    }
    // And the x87 sines alone, which passes that can fail take.
    ColorPlanes x87 = before;
    loop.replay(record, x87, &canvas, {TrigKind::X87, 2});
    EXPECT_EQ(std::memcmp(x87.data(), reference.data(), ColorPlanes::valueCount * 4), 0);
    // How often the doubles and then the x87 bound fell short, over the
    // set's pixels and instruction sets.
    const double pixels = 490000.0 * (1 + static_cast<double>(supportedVectorSets().size()));
    RecordProperty("undecidedShare", std::to_string(static_cast<double>(undecidedPixels.load()) / pixels));
    RecordProperty("fallbackShare", std::to_string(static_cast<double>(exactFallbacks.load()) / (2 * pixels)));
}

INSTANTIATE_TEST_SUITE_P(Sets, ExactPassSet, ::testing::Range(0, 40));

TEST(ExactPass, AZeroSpazValueFailsAtTheFirstPixelWithItsMessage)
{
    FakeHost host;
    PixelLoop loop;
    Canvas canvas;
    canvas.CanvasSpaz();
    ColorPlanes planes;
    for (int style : {1, 2}) {
        PassValues v;
        v.style = style;
        v.G = 0;
        v.Bx = v.By = 5;
        v.F = 10;
        v.Cx = 350;
        const PassOutcome outcome = loop.run(Field(v), planes, canvas, host, {TrigKind::Fast, 2});
        EXPECT_EQ(outcome.stopPixel, 0) << style;
        EXPECT_EQ(outcome.message, "Floating point division by zero") << style;
    }
}

// The bound the pass relies on, |fsin - sinl| and |fcos - cosl|, checked on
// millions of arguments over many decades and next to multiples of pi/2.
TEST(ExactPass, TheSineDifferenceBoundHolds)
{
    std::mt19937_64 dice(5);
    std::uniform_real_distribution<long double> unit(0, 1);
    long double worst = 0;
    for (int k = 0; k < 2000000; ++k) {
        long double x;
        if (k % 2) {
            x = std::pow(10.0L, unit(dice) * 19 - 1);  // 0.1 to 1e18
        } else {
            // Next to n pi/2, where the reduction loses the most.
            const long double n = std::floor(std::pow(10.0L, unit(dice) * 12));
            x = n * 1.57079632679489661923132169163975144L + (unit(dice) - 0.5L) * 1e-9L;
        }
        if (k % 3 == 0) x = -x;
        long double fs, fc;
        FastTrig::sinCos(x, fs, fc);
        const long double bound = trigDifferenceBound(fabsl(x));
        const long double off = std::max(fabsl(fs - sinl(x)), fabsl(fc - cosl(x)));
        ASSERT_LE(off, bound) << static_cast<double>(x);
        worst = std::max(worst, off / bound);
    }
    RecordProperty("worstShareOfBound", std::to_string(static_cast<double>(worst)));
}

// The double sine's bound, which must also leave room for the reference's
// own last bit: checked against sinl and cosl over every decade of its
// range and next to multiples of pi/2, where the reduction loses the most.
TEST(ExactPass, TheDoubleSineStaysWithinItsBound)
{
    std::mt19937_64 dice(11);
    std::uniform_real_distribution<double> unit(0, 1);
    const long double allowed = doubleSineError - 0x1p-62L;
    long double worst = 0;
    const std::vector<VectorSet> sets = supportedVectorSets();
    for (int k = 0; k < 3000000; ++k) {
        double x;
        if (k % 2) {
            x = std::pow(10.0, unit(dice) * 11.8 - 4);  // 1e-4 to 6e7
        } else {
            const double n = std::floor(std::pow(10.0, unit(dice) * 7.6));
            x = n * 1.5707963267948966 + (unit(dice) - 0.5) * 1e-6;
        }
        x = std::min(x, doubleSineLimit);
        if (k % 3 == 0) x = -x;
        // Each instruction set's kernels, fused or not, in turn over every
        // kind of argument.
        const VectorSet set = sets[static_cast<std::size_t>(k / 6) % sets.size()];
        const SineCosine sc = kernelSineCosine(set, x);
        const long double off = std::max(fabsl(sc.sine - sinl(x)), fabsl(sc.cosine - cosl(x)));
        ASSERT_LE(off, allowed) << x << ", instruction set " << static_cast<int>(set);
        worst = std::max(worst, off / allowed);
    }
    RecordProperty("worstShareOfBound", std::to_string(static_cast<double>(worst)));
}

// The bound the doubles carry: over many passes and pixels, ordinary and
// stressed, |u - u_reference| never exceeds it, even where the pixel's
// rounding does not hang on it.
TEST(ExactPass, TheDoublesStayWithinTheirBound)
{
    std::mt19937 dice(77);
    double worst = 0;
    long checked = 0;
    for (int set = 0; set < 400; ++set) {
        const int style = set % 5;
        PassValues v = randomPass(dice, style, set % 4 == 3);
        if (set % 8 == 5) v.Z = 700;  // whole plane coordinates
        if (passCanFail(v)) continue;
        const Field field(v);
        // Each instruction set's kernels, fused or not, in turn over every
        // style, ordinary and stressed.
        const std::vector<VectorSet> sets = supportedVectorSets();
        const CertifiedField certified(field, sets[static_cast<std::size_t>(set / 20) % sets.size()]);
        for (int n = 0; n < 1500; ++n) {
            const int i = static_cast<int>(dice() % 700), j = static_cast<int>(dice() % 700);
            const std::int32_t bx = style == 4 ? 1 + static_cast<int>(dice() % 729) : v.Bx;
            const std::int32_t by = style == 4 ? 1 + static_cast<int>(dice() % 729) : v.By;
            const double dx = static_cast<double>(i - v.Cx), dy = static_cast<double>(j - v.Cy);
            const CertifiedField::Estimate e = certified.estimateAt(dx, dy, bx, by);
            if (!e.decided) continue;
            long double reference = 0;
            switch (style) {
            case 0:
                reference = field.ringValueAt<0, PlainTrig, Unchecked>(dx, dy, bx, by);
                break;
            case 1:
                reference = field.ringValueAt<1, PlainTrig, Unchecked>(dx, dy, bx, by);
                break;
            case 2:
                reference = field.ringValueAt<2, PlainTrig, Unchecked>(dx, dy, bx, by);
                break;
            case 3:
                reference = field.ringValueAt<3, PlainTrig, Unchecked>(dx, dy, bx, by);
                break;
            default:
                reference = field.ringValueAt<4, PlainTrig, Unchecked>(dx, dy, bx, by);
            }
            const double off = static_cast<double>(fabsl(e.u - reference));
            ASSERT_LE(off, e.error) << "set " << set << " style " << style << " pixel " << i << "," << j;
            worst = std::max(worst, off / e.error);
            ++checked;
        }
    }
    EXPECT_GT(checked, 300000);
    RecordProperty("worstShareOfBound", std::to_string(worst));
}

// Style 0 without rotation settles blocks of rows from a^2 + b^2 alone
// where none can be in the band (turned, its blocks are proved outside
// instead); every pixel it decides, skipped or not, must be the reference's.
TEST(ExactPass, PixelsSettledWithoutTheirSquareRootAreTheReferences)
{
    struct Case {
        std::int32_t W, F, Z, Ox, Oy, rotation;
    };
    const Case cases[] = {
        {500, 80, 700, 0, 0, 0},    // the band in the corners
        {300, 296, 700, 0, 0, 0},   // no inner square: W - F - 2 <= 0
        {300, 297, 700, 0, 0, 17},  // an inner square of 1
        {-5, 3, 700, 0, 0, 0},      // W + F + 2 <= 0: nothing in the band
        {-5, 4, 700, 0, 0, 0},      // W + F + 2 > 0 with W < 0
        {200, 0, 700, 0, 0, 0},     // a band of no width
        {INT32_MAX, INT32_MAX, 2000, 2000000000, -2000000000, 0},
        {2000000000, 100000, 2000, 2000000000, 0, 45},  // far out, the ring through the picture
        {1000, 1, 1, 1000, 0, 90},
    };
    for (const Case& c : cases) {
        PassValues v;
        v.W = c.W, v.F = c.F, v.Z = c.Z, v.Ox = c.Ox, v.Oy = c.Oy, v.rotation = c.rotation;
        const Field field(v);
        ASSERT_FALSE(passCanFail(v));
        long decided = 0;
        for (const VectorSet vectors : supportedVectorSets()) {
            const CertifiedField certified(field, vectors);
            std::array<double, 700> dy, y;
            for (int j = 0; j < 700; ++j) dy[j] = j - v.Cy;
            for (int j = 0; j < 700; ++j) y[j] = field.planeY<Unchecked>(j);
            const std::array<std::int32_t, 700> bases{};
            const std::array<double, 700> noTerms{};
            for (int i = 0; i < 700; i += 23) {
                std::array<std::int32_t, 700> band;
                // As the window's pass takes them: without rotation from the
                // plane's axes.
                if (field.separable())
                    certified.bandsFromAxes({field.planeX<Unchecked>(i), 0, 0}, y.data(), noTerms.data(),
                                            noTerms.data(), band.data(), 700);
                else
                    certified.bands(i - v.Cx, dy.data(), bases.data(), bases.data(), band.data(), 700);
                for (int j = 0; j < 700; ++j) {
                    if (band[j] == Field::undecided) continue;
                    ++decided;
                    ASSERT_EQ(band[j], field.toBand(field.ringDistance<0, PlainTrig, Unchecked>(i, j, 0, 0)))
                        << "W " << c.W << " F " << c.F << " pixel " << i << "," << j;
                }
            }
        }
        EXPECT_GT(decided, 10000) << "W " << c.W;
    }
}
