/*
 * Redraws recorded passes through a PixelLoop and compares how each one ended with what its record
 * says, so a replay that departs from its recording throws instead of passing for the picture.
 */
#include "history/replay.h"

#include "params/velto_error.h"

namespace velto {

void replayPass(const PassRecord& record, ColorPlanes& planes, Canvas* canvas, PixelLoop& loop, PassOptions options)
{
    const PassOutcome outcome = loop.replay(record, planes, canvas, options);
    if (outcome.stopPixel != record.outcome.stopPixel)
        throw Error("A recorded pass ends at pixel " + std::to_string(outcome.stopPixel) + " instead of pixel " +
                    std::to_string(record.outcome.stopPixel));
    if (outcome.message != record.outcome.message)
        throw Error("A recorded pass ends at pixel " + std::to_string(outcome.stopPixel) + " with \"" +
                    outcome.message + "\" instead of \"" + record.outcome.message + "\"");
}

void replayPicture(const std::vector<PassRecord>& records, ColorPlanes& planes, Canvas& canvas, PassOptions options)
{
    // Each pass draws over what the one before it left, so the first must not meet leftovers of an
    // earlier picture.
    planes = ColorPlanes();
    if (!canvas.exists()) canvas.CanvasSpaz();
    paintCanvas(planes, canvas);
    PixelLoop loop;
    for (const PassRecord& record : records) replayPass(record, planes, &canvas, loop, options);
}

}  // namespace velto
