/*
 * Turns the panel's controls into the values of one pass. Label texts serve as number storage:
 * setRandomParameters writes them as decimal text and preparePass parses them back, so new
 * parameters must be set before the labels are read. All draws share one generator state, so
 * adding, dropping or reordering one changes the results of those after it.
 */
#include "render/pass_preparation.h"

#include "params/int32_wrap.h"
#include "params/str_to_int.h"

#include <array>
#include <string>

namespace velto {
namespace {

std::int32_t labelValue(const ValueLabel& label)
{
    return strToInt(label.text);
}

void showValue(ValueLabel& label, std::int32_t value)
{
    label.text = std::to_string(value);
}

}  // namespace

PassValues preparePass(ParameterSet& p, RandomGenerator& source, PassKind kind, int styleIndex,
                       const std::function<void()>& saveSlot)
{
    PassValues values;
    values.Ox = p.tbXOffset.position();
    values.Oy = p.tbYOffset.position();
    p.setOffsetLimits(p.tbXOffset, values.Ox);
    p.setOffsetLimits(p.tbYOffset, values.Oy);
    // Read before the random parameters are set, so the tbRange position a Random pass draws is
    // not in its own Z.
    values.Z = p.tbRange.position();
    if (kind == PassKind::Random) setRandomParameters(p, source);
    saveSlot();
    p.SetTrackBars();
    values.XM1 = labelValue(p.labelXM1);
    values.XM2 = labelValue(p.labelXM2);
    values.YM1 = labelValue(p.labelYM1);
    values.YM2 = labelValue(p.labelYM2);

    std::int32_t fadeMin = labelValue(p.labelFadeMin);
    const std::int32_t fadeMax = wrappingAdd(fadeMin, source.Random(labelValue(p.labelFadeRange)));
    std::int32_t spazMin = labelValue(p.labelSpazMin);
    const std::int32_t spazMax = wrappingAdd(spazMin, source.Random(labelValue(p.labelSpazRange)));
    // The maximum can fall below the minimum only through a negative range or a wrapped sum.
    // Lowering the minimum to it makes the span 0, so the later draw adds nothing.
    if (fadeMax < fadeMin) showValue(p.labelFadeMin, fadeMin = fadeMax);
    if (spazMax < spazMin) showValue(p.labelSpazMin, spazMin = spazMax);

    values.BG = labelValue(p.labelBGColor);
    if (values.BG > 255) p.tbBGColor.setPosition(values.BG = 255);
    if (values.BG < 0) p.tbBGColor.setPosition(values.BG = 0);

    // The upper end is excluded unless the span is 0: 20 and 50 give 20 to 49.
    values.F = wrappingAdd(fadeMin, source.Random(wrappingSubtract(fadeMax, fadeMin)));
    showValue(p.labelFadeValue, values.F);
    values.G = wrappingAdd(spazMin, source.Random(wrappingSubtract(spazMax, spazMin)));
    showValue(p.Label16, values.G);

    values.S = p.tbStrength.position();
    values.W = labelValue(p.labelWidth);
    values.Mr = labelValue(p.labelMaxRed);
    values.Mg = labelValue(p.labelMaxGreen);
    values.Mb = labelValue(p.labelMaxBlue);

    values.style = styleIndex;
    // These styles get bases from 300 to 399; styles 2 and 3 add 1 so that a track bar at 0 still
    // gives base 1. Other styles draw nothing and keep 0.
    if (styleIndex == 1 || styleIndex == 4) {
        values.Bx = source.Random(100) + 300;
        values.By = source.Random(100) + 300;
    } else if (styleIndex == 2 || styleIndex == 3) {
        values.Bx = source.Random(p.tbXrand.position()) + 1;
        values.By = source.Random(p.tbYRand.position()) + 1;
    }
    return values;
}

void readPlacement(const ParameterSet& params, bool canvasDrawn, PassValues& values)
{
    values.Cx = labelValue(params.labelXorigin);
    values.Cy = labelValue(params.labelYorigin);
    values.rotation = params.tbRotate.position();
    values.drawn = canvasDrawn;
}

void setRandomParameters(ParameterSet& p, RandomGenerator& g)
{
    showValue(p.labelFadeMin, g.Random(500) + 20);
    showValue(p.labelFadeRange, g.Random(2000));
    // Braces evaluate left to right, which fixes the draws as red, green, blue; each is 0 to 254.
    std::array<std::int32_t, 3> colour{g.Random(255), g.Random(255), g.Random(255)};
    if (p.palette) colour = colourFromPalette(*p.palette, colour);
    showValue(p.labelMaxRed, colour[0]);
    showValue(p.labelMaxGreen, colour[1]);
    showValue(p.labelMaxBlue, colour[2]);
    showValue(p.labelSpazMin, g.Random(100) + 10);
    showValue(p.labelSpazRange, g.Random(1000));
    showValue(p.labelWidth, g.Random(1000) + 10);
    showValue(p.labelXM1, g.Random(12) + 1);
    // Bounded by the label just written: an XM1 of 5 gives 1 to 5. For the Y pair, YM2 comes first
    // and bounds YM1.
    showValue(p.labelXM2, g.Random(labelValue(p.labelXM1)) + 1);
    showValue(p.labelYM2, g.Random(12) + 1);
    showValue(p.labelYM1, g.Random(labelValue(p.labelYM2)) + 1);
    p.tbStrength.setPosition(g.Random(100) + 1);
    p.tbRange.setPosition(g.Random(2000) + 1);
    p.tbRotate.setPosition(g.Random(360) - 180);
    p.tbXrand.setPosition(g.Random(1000));
    p.tbYRand.setPosition(g.Random(1000));
}

}  // namespace velto
