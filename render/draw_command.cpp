#include "render/draw_command.h"

#include "params/int32_wrap.h"
#include "params/str_to_int.h"
#include "params/velto_error.h"
#include "render/cursor_runs.h"

#include <chrono>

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

DrawCommand::DrawCommand(ParameterSet& params, SettingsSlots& slots, WindowHost& host, WorkerPool& pool)
    : params_(params), slots_(slots), host_(host), pixelLoop_(pool)
{
}

void DrawCommand::run(PassKind kind, int styleIndex)
{
    ParameterSet& p = params_;
    lastPass_.reset();
    PassValues values;
    values.Ox = p.tbXOffset.position();
    values.Oy = p.tbYOffset.position();
    p.setOffsetLimits(p.tbXOffset, values.Ox);
    p.setOffsetLimits(p.tbYOffset, values.Oy);
    values.Z = p.tbRange.position();
    if (kind == PassKind::Random) setRandomParameters();
    slots_.WriteIniFile(slotName(styleIndex), "");
    p.SetTrackBars();
    values.XM1 = labelValue(p.labelXM1);
    values.XM2 = labelValue(p.labelXM2);
    values.YM1 = labelValue(p.labelYM1);
    values.YM2 = labelValue(p.labelYM2);
    if (kind == PassKind::Clear) canvasDrawn = false;

    std::int32_t fadeMin = labelValue(p.labelFadeMin);
    const std::int32_t fadeMax = wrappingAdd(fadeMin, generator.Random(labelValue(p.labelFadeRange)));
    std::int32_t spazMin = labelValue(p.labelSpazMin);
    const std::int32_t spazMax = wrappingAdd(spazMin, generator.Random(labelValue(p.labelSpazRange)));
    if (fadeMax < fadeMin) showValue(p.labelFadeMin, fadeMin = fadeMax);
    if (spazMax < spazMin) showValue(p.labelSpazMin, spazMin = spazMax);

    values.BG = labelValue(p.labelBGColor);
    if (values.BG > 255) p.tbBGColor.setPosition(values.BG = 255);
    if (values.BG < 0) p.tbBGColor.setPosition(values.BG = 0);

    values.F = wrappingAdd(fadeMin, generator.Random(wrappingSubtract(fadeMax, fadeMin)));
    showValue(p.labelFadeValue, values.F);
    values.G = wrappingAdd(spazMin, generator.Random(wrappingSubtract(spazMax, spazMin)));
    showValue(p.Label16, values.G);

    values.S = p.tbStrength.position();
    values.W = labelValue(p.labelWidth);
    values.Mr = labelValue(p.labelMaxRed);
    values.Mg = labelValue(p.labelMaxGreen);
    values.Mb = labelValue(p.labelMaxBlue);

    values.style = styleIndex;
    if (styleIndex == 1 || styleIndex == 4) {
        values.Bx = generator.Random(100) + 300;
        values.By = generator.Random(100) + 300;
    } else if (styleIndex == 2 || styleIndex == 3) {
        values.Bx = generator.Random(p.tbXrand.position()) + 1;
        values.By = generator.Random(p.tbYRand.position()) + 1;
    }
    drawPixels(values);
}

void DrawCommand::drawPixels(PassValues values)
{
    busy_ = true;
    host_.beginBusy();
    try {
        values.Cx = labelValue(params_.labelXorigin);
        values.Cy = labelValue(params_.labelYorigin);
        values.rotation = params_.tbRotate.position();
        values.drawn = canvasDrawn;
        PassRecord& record = lastPass_.emplace(PassRecord{values, {}, {}});
        const auto start = std::chrono::steady_clock::now();
        record.outcome = pixelLoop_.run(Field(values), colorPlanes, canvas, host_, options_);
        lastPassSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (values.style == 4) record.cursor = encodeCursorRuns(pixelLoop_.readings(), record.outcome.stopPixel);
        if (!record.outcome.completed()) throw Error(record.outcome.message);
    } catch (...) {
        // A failed pass still ends: the screen shows what the canvas holds
        // and the Draw button is usable again.
        host_.repaintPicture();
        busy_ = false;
        host_.endBusy();
        throw;
    }
    host_.repaintPicture();
    busy_ = false;
    canvasDrawn = true;
    host_.endBusy();
}

void DrawCommand::setRandomParameters()
{
    ParameterSet& p = params_;
    RandomGenerator& g = generator;
    showValue(p.labelFadeMin, g.Random(500) + 20);
    showValue(p.labelFadeRange, g.Random(2000));
    showValue(p.labelMaxRed, g.Random(255));
    showValue(p.labelMaxGreen, g.Random(255));
    showValue(p.labelMaxBlue, g.Random(255));
    showValue(p.labelSpazMin, g.Random(100) + 10);
    showValue(p.labelSpazRange, g.Random(1000));
    showValue(p.labelWidth, g.Random(1000) + 10);
    showValue(p.labelXM1, g.Random(12) + 1);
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
