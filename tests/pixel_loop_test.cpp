#include "params/velto_error.h"
#include "render/pixel_loop.h"
#include "render/trig.h"
#include "fake_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>

using namespace velto;

namespace {

// Column i's field overflows the 64-bit rounding from failingColumn on, or up
// to failingColumn when the slope is reversed.
PassValues valuesFailingAt(int failingColumn, bool fromTheLeft)
{
    PassValues v;
    v.Z = 1400;  // X = 2 * dx + Ox exactly
    v.XM1 = INT32_MAX;
    v.XM2 = v.YM1 = v.YM2 = 0;
    v.Cy = 0;
    v.F = 10;
    v.drawn = true;
    v.Mr = v.Mg = v.Mb = 200;
    v.S = 100;
    if (fromTheLeft) {
        v.Cx = INT32_MIN;  // |X| grows with i
        // A column further right adds 2 to X, so each step of failingColumn takes 2 from Ox and
        // the overflow moves along by exactly one column.
        v.Ox = -2 * (failingColumn - 1);
    } else {
        v.Cx = INT32_MAX;  // |X| shrinks with i
        v.Ox = -2 * failingColumn - 4;
    }
    return v;
}

struct LoopFixture : ::testing::TestWithParam<int> {
    Canvas canvas;
    ColorPlanes planes;
    FakeHost host;
    PixelLoop loop;
    LoopFixture()
    {
        canvas.CanvasSpaz();
        // 9 marks pixels that were not written. It must differ from the values the tests write,
        // such as the background 3.
        for (int i = 0; i < 700; ++i)
            for (int j = 0; j < 700; ++j) planes.at(0, i, j) = 9;
    }
    // Returns the error's message, empty for a pass that went through. The parameter is the number
    // of threads.
    std::string run(const PassValues& v)
    {
        return loop.run(Field(v), planes, canvas, host, {TrigKind::Fast, GetParam()}).message;
    }
    // Looks at the last of the pixel's three bytes in row 0, which holds the low byte of plane 0.
    // A value that is a multiple of 256 would look unwritten, so tests use others.
    bool columnWritten(int i) { return canvas.scanRows[0][3 * i + 2] != 0; }
};

}  // namespace

TEST_P(LoopFixture, PixelsBeforeTheFailingOneAreWrittenAndNoneAfter)
{
    PassValues v = valuesFailingAt(401, true);
    // A pass that is not drawn writes BG, so each pixel it reached holds 3.
    v.drawn = false;
    v.BG = 3;
    EXPECT_EQ(run(v), "Invalid floating point operation");
    EXPECT_TRUE(columnWritten(400));
    EXPECT_EQ(planes.at(0, 400, 699), 3);
    EXPECT_FALSE(columnWritten(401));
    // The first pixel of the failing column and the last one of the canvas still hold the mark, so
    // nothing at or after the failure was kept.
    EXPECT_EQ(planes.at(0, 401, 0), 9);
    EXPECT_EQ(planes.at(0, 699, 699), 9);
}

TEST_P(LoopFixture, AFailureOnTheLeftDiscardsTheRightHalf)
{
    // The slope is reversed, so columns 0 to 300 fail and those to the right do not. With two
    // threads the right half may be finished before the failure in column 0 is known, and must
    // still not be seen.
    PassValues v = valuesFailingAt(300, false);
    v.drawn = false;
    v.BG = 3;
    EXPECT_EQ(run(v), "Invalid floating point operation");
    for (int i : {0, 500, 699}) EXPECT_FALSE(columnWritten(i)) << i;
    EXPECT_EQ(planes.at(0, 699, 0), 9);
}

TEST_P(LoopFixture, DivisionByAZeroSpazValueFailsAtTheFirstPixel)
{
    PassValues v;
    v.style = 1;
    // A zero divisor under a value that is not zero is a division by zero; 0 / 0 below is an
    // invalid operation, with another message.
    v.G = 0;
    v.F = 10;
    v.W = 100;
    EXPECT_EQ(run(v), "Floating point division by zero");
    v.Cx = 0;
    v.Cy = 0;  // X and Y are 0 at the first pixel: 0 / 0
    EXPECT_EQ(run(v), "Invalid floating point operation");
    for (int style : {2, 3}) {
        v.style = style;
        v.Cx = v.Cy = 350;
        v.Bx = v.By = 1;
        EXPECT_EQ(run(v), "Floating point division by zero") << style;
    }
    // Checked after all the runs, so none of them may have written the first column.
    EXPECT_FALSE(columnWritten(0));
}

TEST_P(LoopFixture, StyleFourTakesItsBasesFromTheCursorWithAFloorOfOne)
{
    PassValues v;
    v.style = 4;
    v.W = 100;
    v.F = 700;
    v.drawn = true;
    v.S = 100;
    v.Mr = 255;
    // Both coordinates are below 1, so each base is raised to 1; a zero base would be divided by.
    host.cursor = {-40, -7};
    // Cleared from 9 to 0, so that the expected value is this pass's share alone.
    for (int i = 0; i < 700; ++i)
        for (int j = 0; j < 700; ++j) planes.at(0, i, j) = 0;
    EXPECT_EQ(run(v), "");
    // Bases of 1: P = sin(X)^2, Q = sin(Y)cos(Y); at the origin both are 0.
    EXPECT_EQ(planes.at(0, 350, 350), llrintl(255.0L / 700 * 600));
}

// A replayed pass whose cursor kept still takes its one reading for every
// pixel without spreading it: the planes of the pass drawn live, whether the
// record holds one run or the same reading in many, and a record whose runs
// fall short is refused.
TEST_P(LoopFixture, AStillCursorReplaysAsItWasDrawn)
{
    PassValues v;
    v.style = 4;
    v.W = 120;
    v.F = 90;
    v.XM1 = 3;
    v.XM2 = 5;
    v.YM1 = 2;
    v.YM2 = 7;
    v.Z = 900;
    v.rotation = 23;
    v.drawn = true;
    v.S = 60;
    v.Mr = 255;
    v.Mg = 40;
    for (const CursorPoint still : {CursorPoint{-40, -7}, CursorPoint{230, 170}}) {
        host.cursor = still;
        const ColorPlanes before = planes;
        ASSERT_EQ(run(v), "");
        const ColorPlanes live = planes;
        const std::vector<CursorRun> oneRun{{still, passPixelCount}};
        const std::vector<CursorRun> manyRuns(700, CursorRun{still, 700});
        PassRecord record;
        record.values = v;
        for (const std::vector<CursorRun>& runs : {oneRun, manyRuns}) {
            record.cursor = runs;
            ColorPlanes replayed = before;
            const PassOutcome outcome = loop.replay(record, replayed, &canvas, {TrigKind::Fast, GetParam()});
            EXPECT_TRUE(outcome.completed()) << outcome.message;
            EXPECT_EQ(std::memcmp(replayed.data(), live.data(), ColorPlanes::valueCount * 4), 0)
                << "cursor " << still.x << ", " << still.y << ", " << runs.size() << " runs";
        }
        record.cursor.pop_back();
        ColorPlanes replayed = before;
        EXPECT_EQ(loop.replay(record, replayed, &canvas, {TrigKind::Fast, GetParam()}).message,
                  "The cursor readings do not cover the pass");
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, LoopFixture, ::testing::Values(1, 2));

// A pass said not to fail is drawn piece by piece with no way back, so the
// promise is checked step by step on extreme values at many pixels.
TEST(PassCanFail, APassSaidNotToFailRaisesNoErrorAnywhere)
{
    std::mt19937 dice(99);
    const std::int32_t extremes[] = {0,     1,      -1,         7,           1000,      -1000,    65536,
                                     46341, -46341, 2000000000, -2000000000, INT32_MAX, INT32_MIN};
    const auto any = [&]() -> std::int32_t {
        switch (dice() % 3) {
        case 0:
            return extremes[dice() % std::size(extremes)];
        case 1:
            return static_cast<std::int32_t>(dice() % 4001) - 2000;
        default:
            return static_cast<std::int32_t>(dice());
        }
    };
    int promised = 0;
    for (int set = 0; set < 3000; ++set) {
        PassValues v;
        v.style = static_cast<int>(dice() % 5);
        v.Cx = any(), v.Cy = any(), v.Ox = any(), v.Oy = any(), v.G = any();
        v.Bx = any(), v.By = any(), v.XM1 = any(), v.XM2 = any(), v.YM1 = any(), v.YM2 = any();
        v.W = any();
        v.Z = 1 + static_cast<int>(dice() % 2000);
        v.rotation = static_cast<int>(dice() % 361) - 180;
        if (passCanFail(v)) continue;
        ++promised;
        floating_point::setUp();
        const Field field(v);
        for (int k = 0; k < 40; ++k) {
            const int i = k < 4 ? (k % 2) * 699 : static_cast<int>(dice() % 700);
            const int j = k < 4 ? (k / 2) * 699 : static_cast<int>(dice() % 700);
            const std::int32_t bx = v.style == 4 ? std::max(1, any()) : v.Bx;
            const std::int32_t by = v.style == 4 ? std::max(1, any()) : v.By;
            floating_point::clearErrors();
            try {
                switch (Field::warpStyle(v.style)) {
                case 1:
                    field.ringDistance<1, FastTrig, Checked>(i, j, bx, by);
                    break;
                case 2:
                    field.ringDistance<2, FastTrig, Checked>(i, j, bx, by);
                    break;
                case 3:
                    field.ringDistance<3, FastTrig, Checked>(i, j, bx, by);
                    break;
                case 4:
                    field.ringDistance<4, FastTrig, Checked>(i, j, bx, by);
                    break;
                default:
                    field.ringDistance<0, FastTrig, Checked>(i, j, bx, by);
                }
                floating_point::throwIfError();
            } catch (const Error& error) {
                ADD_FAILURE() << "set " << set << " style " << v.style << " failed at " << i << "," << j << ": "
                              << error.what();
                break;
            }
        }
    }
    EXPECT_GT(promised, 300);
}

// A drawn pass rewrites only the bytes of the pixels in its band, so after
// any run of passes the canvas must still show every plane's low byte.
TEST(PixelLoopCanvas, AfterEveryPassTheCanvasShowsThePlanes)
{
    Canvas canvas, painted;
    canvas.CanvasSpaz();
    painted.CanvasSpaz();
    ColorPlanes planes;
    FakeHost host;
    host.cursor = {123, 456};
    PixelLoop loop;
    struct Pass {
        int style, rotation, F;
        bool drawn;
        std::int32_t maximum;
    };
    // Maxima beyond a byte and below zero wrap the low bytes.
    const Pass passes[] = {{0, 0, 0, false, 0},      {0, 0, 80, true, 200}, {3, 17, 300, true, -700},
                           {4, -40, 120, true, 900}, {1, 90, 0, true, 250}, {2, 0, 500, true, 33},
                           {0, 0, 10, true, 255}};
    for (const Pass& pass : passes) {
        PassValues v;
        v.style = pass.style;
        v.rotation = pass.rotation;
        v.F = pass.F;
        v.drawn = pass.drawn;
        v.W = 400;
        v.G = 300;
        v.Bx = v.By = 350;
        v.S = 70;
        v.BG = 301;
        v.Mr = pass.maximum, v.Mg = -pass.maximum, v.Mb = pass.maximum / 3;
        loop.run(Field(v), planes, canvas, host, {TrigKind::Fast, 2});
        paintCanvas(planes, painted);
        EXPECT_EQ(std::memcmp(canvas.data(), painted.data(), std::size_t{Canvas::rowBytes} * Canvas::size), 0)
            << "style " << pass.style;
    }
    // A pass that fails part way leaves the canvas showing the planes too.
    PassValues failing = valuesFailingAt(401, true);
    failing.W = 0;
    failing.F = 2000000000;
    loop.run(Field(failing), planes, canvas, host, {TrigKind::Fast, 2});
    paintCanvas(planes, painted);
    EXPECT_EQ(std::memcmp(canvas.data(), painted.data(), std::size_t{Canvas::rowBytes} * Canvas::size), 0);
}
