/*
 * Tests the mapping from canvas pixels to plane coordinates and the way a right-click moves the
 * view. The expected values follow (pixel - 350) * zoom / 700 + offset, with 350 as the canvas
 * centre. recentreView feeds its result into the offset sliders, whose limits and labels must
 * follow, and with its last argument false it moves the origin too.
 */
#include "document/view_navigation.h"
#include "params/velto_error.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

struct Click {
    CursorPoint cursor;
    int zoom;
    int xOffset;
};

// Counts handler calls of the two offset sliders. The handlers capture this, so a Counted must
// stay where it was built.
struct Counted {
    ParameterSet params;
    int changes = 0;
    Counted()
    {
        for (Slider* s : {&params.tbXOffset, &params.tbYOffset}) s->setHandler([this](Slider&) { ++changes; });
    }
};

}  // namespace

TEST(ViewNavigation, PointDataRoundsTheWholeSumHalvesToEven)
{
    // At pixel 300 and zoom 7 the product is -0.5. With offset 1 the sum is 0.5, which rounds to
    // 0; rounding the product first would give 1. Offset 2 gives 1.5, hence 2.
    const std::tuple<int, int, int, std::int64_t> cases[] = {
        {300, 7, 0, 0},
        {300, 7, 2, 2},
        {300, 7, 1, 0},
        {350, 2000, 17, 17},
        {0, 2000, 0, -1000},
        {700, 700, -5, 345},
        {INT32_MAX, 2000, 0, 6135666563},
    };
    for (const auto& [pixel, zoom, offset, expected] : cases)
        EXPECT_EQ(getPointData(pixel, zoom, offset), expected) << pixel << " " << zoom << " " << offset;
}

TEST(ViewNavigation, RightClickAtTheCentreChangesNothing)
{
    Counted c;
    recentreView(c.params, {350, 350}, true);
    EXPECT_EQ(c.changes, 0);
    EXPECT_EQ(c.params.tbXOffset.position(), 0);
    EXPECT_EQ(c.params.labelXOffset.text, "0");
}

TEST(ViewNavigation, RightClicksShiftAndWidenTheOffsets)
{
    ParameterSet p;
    recentreView(p, {0, 0}, true);
    EXPECT_EQ(p.tbXOffset.position(), -350);
    EXPECT_EQ(p.tbYOffset.position(), -350);
    EXPECT_EQ(p.tbXOffset.min(), -1000);

    ParameterSet wide;
    wide.tbRange.setPosition(2000);
    // Each click adds (0 - 350) * 2000 / 700 = -1000, and the limit moves to twice the new offset,
    // so the third ends at -3000 with a minimum of -6000.
    for (int expected : {-1000, -2000, -3000}) {
        recentreView(wide, {0, 0}, true);
        EXPECT_EQ(wide.tbXOffset.position(), expected);
        EXPECT_EQ(wide.labelYOffset.text, std::to_string(expected));
        EXPECT_EQ(wide.tbYOffset.min(), 2 * expected);
    }
}

TEST(ViewNavigation, NarrowingRangePullsThePositionBeforeTheNewOffsetIsSet)
{
    ParameterSet p;
    p.setOffsetLimits(p.tbXOffset, 1200);
    p.tbXOffset.setPosition(1200);
    p.tbRange.setPosition(2000);
    std::vector<std::string> labels;
    p.tbXOffset.setHandler([&](Slider& s) {
        p.tbXOffsetChange(s);
        labels.push_back(p.labelXOffset.text);
    });
    recentreView(p, {0, 350}, true);
    // The new offset is 1200 - 1000 = 200, whose limit is 1000. Setting that limit first pulls
    // 1200 down to 1000, so the handler runs twice.
    EXPECT_EQ(labels, (std::vector<std::string>{"1000", "200"}));
    EXPECT_EQ(p.tbXOffset.max(), 1000);
}

TEST(ViewNavigation, LooseOriginMirrorsAboutTheCursorAndStaysConvertible)
{
    ParameterSet p;
    recentreView(p, {100, 200}, false);
    EXPECT_EQ(p.labelXorigin.text, "600");
    EXPECT_EQ(p.labelYorigin.text, "500");
    EXPECT_EQ(p.tbXOffset.position(), -250);

    for (int k = 0; k < 40; ++k) recentreView(p, {100, 200}, false);
    // The origin grows with each click and must stop at the largest int, so that its label still
    // converts on the next one.
    EXPECT_EQ(p.labelXorigin.text, std::to_string(INT32_MAX));
    EXPECT_NO_THROW(recentreView(p, {900, -50}, false));

    resetOrigin(p);
    EXPECT_EQ(p.labelXorigin.text, "350");
    EXPECT_EQ(p.labelYorigin.text, "350");
}
