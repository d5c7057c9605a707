/*
 * Carries a pass from parameters to picture: its values are prepared first, then its pixels are
 * drawn into the shared canvas and colour planes while the host is marked busy. Both public entry
 * points meet in one path and differ in the random generator and the source of cursor readings.
 */
#include "render/draw_command.h"

#include "params/velto_error.h"
#include "render/cursor_runs.h"
#include "render/pass_preparation.h"
#include "render/no_screen.h"

#include <chrono>

namespace velto {

DrawCommand::DrawCommand(ParameterSet& params, SettingsSlots& slots, WindowHost& host, WorkerPool& pool)
    : params_(params), slots_(slots), host_(host), pixelLoop_(pool)
{
}

void DrawCommand::run(PassKind kind, int styleIndex)
{
    runFrom(kind, styleIndex, generator, host_);
}

void DrawCommand::runWith(RandomGenerator& source, CursorPoint cursor, int styleIndex)
{
    NoScreen still(cursor);  // the cursor stands still
    runFrom(PassKind::Draw, styleIndex, source, still);
}

void DrawCommand::runFrom(PassKind kind, int styleIndex, RandomGenerator& source, WindowHost& cursorSource)
{
    // Cleared before the preparation, so that a throw there cannot leave an earlier pass's record
    // behind.
    lastPass_.reset();
    const PassValues values =
        preparePass(params_, source, kind, styleIndex, [&] { slots_.WriteIniFile(slotName(styleIndex), ""); });
    // Must come before drawPixels, which hands the flag to readPlacement.
    if (kind == PassKind::Clear) canvasDrawn = false;
    drawPixels(values, cursorSource);
}

void DrawCommand::drawPixels(PassValues values, WindowHost& cursorSource)
{
    busy_ = true;
    host_.beginBusy();
    try {
        readPlacement(params_, canvasDrawn, values);
        PassRecord& record = lastPass_.emplace(PassRecord{values, {}, {}});
        const auto start = std::chrono::steady_clock::now();
        record.outcome = pixelLoop_.run(Field(values), colorPlanes, canvas, cursorSource, options_);
        lastPassSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Stored ahead of the failure check, so a failed pass also keeps its readings up to
        // stopPixel.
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
    // Reached only by a completed pass: after a failed Clear the flag stays false.
    canvasDrawn = true;
    host_.endBusy();
}

}  // namespace velto
