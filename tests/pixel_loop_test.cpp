#include "render/pixel_loop.h"
#include "fake_host.h"

#include <gtest/gtest.h>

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
        for (int i = 0; i < 700; ++i)
            for (int j = 0; j < 700; ++j) planes.at(0, i, j) = 9;
    }
    std::string run(const PassValues& v)
    {
        return loop.run(Field(v), planes, canvas, host, {TrigKind::Fast, GetParam()}).message;
    }
    bool columnWritten(int i) { return canvas.scanRows[0][3 * i + 2] != 0; }
};

}  // namespace

TEST_P(LoopFixture, PixelsBeforeTheFailingOneAreWrittenAndNoneAfter)
{
    PassValues v = valuesFailingAt(401, true);
    v.drawn = false;
    v.BG = 3;
    EXPECT_EQ(run(v), "Invalid floating point operation");
    EXPECT_TRUE(columnWritten(400));
    EXPECT_EQ(planes.at(0, 400, 699), 3);
    EXPECT_FALSE(columnWritten(401));
    EXPECT_EQ(planes.at(0, 401, 0), 9);
    EXPECT_EQ(planes.at(0, 699, 699), 9);
}

TEST_P(LoopFixture, AFailureOnTheLeftDiscardsTheRightHalf)
{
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
    host.cursor = {-40, -7};
    for (int i = 0; i < 700; ++i)
        for (int j = 0; j < 700; ++j) planes.at(0, i, j) = 0;
    EXPECT_EQ(run(v), "");
    // Bases of 1: P = sin(X)^2, Q = sin(Y)cos(Y); at the origin both are 0.
    EXPECT_EQ(planes.at(0, 350, 350), llrintl(255.0L / 700 * 600));
}

INSTANTIATE_TEST_SUITE_P(Threads, LoopFixture, ::testing::Values(1, 2));
