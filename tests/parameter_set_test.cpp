/*
 * Exercises the ties between sliders, their labels and the colour swatch. Moving a slider writes
 * its label through a handler, and SetTrackBars pushes the other way, from label text to slider,
 * which can set off the same handlers. Many checks therefore hinge on whether a slider really
 * moved: one that is already at its place leaves the label's text alone. The offset limits, which
 * are set apart from this, are tested last.
 */
#include "params/parameter_set.h"
#include "params/velto_error.h"

#include <gtest/gtest.h>

using velto::Color;
using velto::ParameterSet;

namespace {

// Labels that the push reads must convert; window creation leaves most empty.
void fillLabels(ParameterSet& p)
{
    // Only empty labels get the 1, so text set by a test before this call is kept.
    for (velto::ValueLabel* label : p.labels())
        if (label->text.empty()) label->text = "1";
}

}  // namespace

TEST(ParameterSet, HandlersWritePositionsAsPlainDecimal)
{
    ParameterSet p;
    p.tbXOffset.setPosition(-250);
    p.tbRotate.setPosition(90);
    p.tbFadeRange.setPosition(0);  // unchanged: label stays empty
    EXPECT_EQ(p.labelXOffset.text, "-250");
    EXPECT_EQ(p.labelRotate.text, "90");
    EXPECT_EQ(p.labelFadeRange.text, "");
}

TEST(ParameterSet, CanvasColourHandlerPreviewsTheGrey)
{
    // The text colour is 255 minus the level, so 128 is shown with 127.
    const std::tuple<int, Color, Color> cases[] = {
        {0, Color{0, 0, 0}, Color{255, 255, 255}},
        {255, Color{255, 255, 255}, Color{0, 0, 0}},
        {128, Color{128, 128, 128}, Color{127, 127, 127}},
    };
    for (const auto& [level, background, text] : cases) {
        ParameterSet p;
        p.tbBGColor.userMove(level);
        EXPECT_EQ(p.labelBGColor.color, background) << level;
        EXPECT_EQ(p.labelBGColor.fontColor, text) << level;
        EXPECT_EQ(p.labelBGColor.text, std::to_string(level));
    }
}

TEST(ParameterSet, SwatchScalesMaximaByStrengthRoundingHalvesToEven)
{
    // 50% of 255 is 127.5 and gives 128, and 50% of 5 is 2.5 and gives 2: halves go to the even
    // side. For 3 x 50 the double nearest 0.03 is slightly below it, so the product stays under
    // 1.5 and gives 1. Rounding that product to a double first would land on the half and give 2,
    // and 1 x 50 would give 0.
    const std::tuple<int, int, int> cases[] = {
        // strength, maximum, channel
        // f is the double nearest strength / 100, so 0.01 x 50 lies just above a half.
        {100, 200, 200}, {50, 255, 128}, {1, 50, 1}, {3, 50, 1}, {7, 150, 11}, {50, 5, 2},
    };
    for (const auto& [strength, maximum, channel] : cases) {
        ParameterSet p;
        p.tbStrength.setPosition(strength);
        p.tbMaxRed.setPosition(maximum);
        p.tbMaxGreen.setPosition(maximum);
        p.tbMaxBlue.setPosition(maximum);
        p.UpdateSwatch();
        const auto c = static_cast<std::uint8_t>(channel);
        EXPECT_EQ(p.swatchColor, (Color{c, c, c})) << strength << " x " << maximum;
    }
}

TEST(ParameterSet, SwatchFollowsEveryStrengthMovement)
{
    ParameterSet p;
    EXPECT_FALSE(p.swatchColor.has_value());
    p.tbMaxRed.setPosition(200);
    p.tbStrength.userMove(100);
    // Green and blue still stand at 1, which full strength leaves as 1.
    EXPECT_EQ(p.swatchColor, (Color{200, 1, 1}));
}

TEST(ParameterSet, PushEndsEachPairInOneOfThreeWays)
{
    ParameterSet p;
    fillLabels(p);
    p.labelWidth.text = "20000";  // out of range: slider to the end, label rewritten
    p.labelRotate.text = "-200";
    // "+01" converts to 1, where this slider already stands, so nothing moves and no handler
    // rewrites the text.
    p.labelXM1.text = "+01";      // equal to the position: kept as written
    // The $ marks a hex number, so this is 16; the moved slider writes it back as decimal.
    p.labelFadeMin.text = "$10";  // in range: slider moves, label rewritten
    p.SetTrackBars();
    EXPECT_EQ(p.tbWidth.position(), 10000);
    EXPECT_EQ(p.labelWidth.text, "10000");
    EXPECT_EQ(p.tbRotate.position(), -180);
    EXPECT_EQ(p.labelRotate.text, "-180");
    EXPECT_EQ(p.labelXM1.text, "+01");
    EXPECT_EQ(p.labelFadeMin.text, "16");
    ASSERT_TRUE(p.swatchColor.has_value());

    // 20000 is cut to 10000 again, but the slider is there already, so this time no handler runs.
    p.labelWidth.text = "20000";  // slider already at the end: the text survives
    p.SetTrackBars();
    EXPECT_EQ(p.labelWidth.text, "20000");
}

TEST(ParameterSet, PushStopsAtTheFirstLabelThatDoesNotConvert)
{
    ParameterSet p;
    fillLabels(p);
    p.labelFadeMin.text = "5";
    p.labelSpazMin.text = "abc";
    p.labelWidth.text = "77";
    try {
        p.SetTrackBars();
        FAIL();
    } catch (const velto::Error& error) {
        EXPECT_STREQ(error.what(), "'abc' is not a valid integer value");
    }
    // The push goes label by label and undoes nothing: the fade slider before the bad label has
    // moved, while the width after it keeps its 1 and the swatch is not reached.
    EXPECT_EQ(p.tbFadeMin.position(), 5);
    EXPECT_EQ(p.tbWidth.position(), 1);
    EXPECT_FALSE(p.swatchColor.has_value());
}

TEST(ParameterSet, FadeSetWritesItsLabelsBeforeMovingTheSliders)
{
    ParameterSet p;
    p.labelFadeValue.text = "1500";
    // 1000 is the slider's upper end, so a value of 1500 does not move it and the label keeps
    // 1500. Started from 400, further down, it does move, and its handler replaces the text with
    // 1000.
    p.tbFadeMin.setPosition(1000);
    p.buttonSetFadeClick();
    EXPECT_EQ(p.labelFadeMin.text, "1500");
    EXPECT_EQ(p.labelFadeRange.text, "0");

    p.tbFadeMin.setPosition(400);
    p.buttonSetFadeClick();
    EXPECT_EQ(p.tbFadeMin.position(), 1000);
    EXPECT_EQ(p.labelFadeMin.text, "1000");

    p.labelFadeValue.text = "x";
    EXPECT_THROW(p.buttonSetFadeClick(), velto::Error);
    // The label is written before the text is converted, so it shows the bad value although the
    // slider stays.
    EXPECT_EQ(p.labelFadeMin.text, "x");
    EXPECT_EQ(p.tbFadeMin.position(), 1000);
}

TEST(ParameterSet, SpazSetChangesLabelsOnlyThroughMovedSliders)
{
    ParameterSet p;
    p.Label16.text = "1500";
    p.tbSpazMin.setPosition(1000);
    // A marker text: unlike the fade button, this one does not write the label itself, so with the
    // slider already at its end the marker survives.
    p.labelSpazMin.text = "kept";
    p.Button3Click();
    EXPECT_EQ(p.labelSpazMin.text, "kept");
    EXPECT_EQ(p.tbSpazRange.position(), 0);
    EXPECT_EQ(p.labelSpazRange.text, "0");

    p.Label16.text = "bad";
    p.tbSpazRange.setPosition(5);
    EXPECT_THROW(p.Button3Click(), velto::Error);
    // The conversion fails before the range slider is touched.
    EXPECT_EQ(p.tbSpazRange.position(), 5);
}

TEST(ParameterSet, OffsetRangeRuleFitsTheValue)
{
    // The bound is twice the value's size but at least 1000: 500 gives 1000 and 501 gives 1002.
    // Twice INT32_MIN would not fit, so the bound stops at INT32_MAX, whose negative still fits as
    // the lower limit.
    const std::pair<int, int> cases[] = {{500, 1000}, {501, 1002}, {-750, 1500}, {0, 1000}, {INT32_MIN, INT32_MAX}};
    for (const auto& [value, bound] : cases) {
        ParameterSet p;
        p.setOffsetLimits(p.tbXOffset, value);
        EXPECT_EQ(p.tbXOffset.min(), -bound) << value;
        EXPECT_EQ(p.tbXOffset.max(), bound) << value;
    }
}

TEST(ParameterSet, OffsetRangeRuleNarrowingPullsThePosition)
{
    ParameterSet p;
    p.setOffsetLimits(p.tbXOffset, 3000);
    p.tbXOffset.setPosition(3000);
    // The limits shrink from 6000 to the least bound of 1000, so the position of 3000 is pulled in
    // and the label follows.
    p.setOffsetLimits(p.tbXOffset, 100);
    EXPECT_EQ(p.tbXOffset.min(), -1000);
    EXPECT_EQ(p.tbXOffset.max(), 1000);
    EXPECT_EQ(p.tbXOffset.position(), 1000);
    EXPECT_EQ(p.labelXOffset.text, "1000");
}
