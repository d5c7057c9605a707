/*
 * Checks when a slider runs its handler: setPosition and range changes run it only if the position
 * moves, userMove each time. The tests start from range 0 to 10, position 5.
 */
#include "params/slider.h"

#include <gtest/gtest.h>

namespace {

struct CountingSlider {
    velto::Slider slider{"tb", 0, 10, 5};
    int runs = 0;
    CountingSlider()
    {
        // The handler holds this, so a CountingSlider must stay where it was built.
        slider.setHandler([this](velto::Slider&) { ++runs; });
    }
};

}  // namespace

TEST(Slider, SetPositionClampsAndRunsTheHandlerOnlyOnChange)
{
    CountingSlider s;
    s.slider.setPosition(5);
    EXPECT_EQ(s.runs, 0);
    s.slider.setPosition(50);
    EXPECT_EQ(s.slider.position(), 10);
    EXPECT_EQ(s.runs, 1);
    // 12 clamps to 10, where the slider already stands, so the count stays at 1.
    s.slider.setPosition(12);
    EXPECT_EQ(s.runs, 1);
    s.slider.setPosition(-3);
    EXPECT_EQ(s.slider.position(), 0);
    EXPECT_EQ(s.runs, 2);
}

TEST(Slider, RangeChangesThatCrossTheOtherEndAreIgnored)
{
    CountingSlider s;
    s.slider.setMin(11);
    s.slider.setMax(-1);
    EXPECT_EQ(s.slider.min(), 0);
    EXPECT_EQ(s.slider.max(), 10);
    EXPECT_EQ(s.runs, 0);
}

TEST(Slider, NarrowingPullsThePositionAndRunsTheHandler)
{
    CountingSlider s;
    // Raising the minimum to 7 pulls 5 up to 7, the only run; the maximums 8 and 7 still admit 7.
    s.slider.setMin(7);
    EXPECT_EQ(s.slider.position(), 7);
    s.slider.setMax(8);
    EXPECT_EQ(s.slider.position(), 7);
    EXPECT_EQ(s.runs, 1);
    s.slider.setMax(7);
    EXPECT_EQ(s.runs, 1);
}

TEST(Slider, UserMovementRunsTheHandlerEvenWithoutChange)
{
    CountingSlider s;
    s.slider.userMove(5);
    s.slider.userMove(5);
    EXPECT_EQ(s.runs, 2);
}
