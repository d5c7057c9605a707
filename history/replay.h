#pragma once

#include "render/canvas.h"
#include "render/pass_record.h"
#include "render/pixel_loop.h"

#include <vector>

namespace velto {

// Draws a recorded pass again onto the planes it started from, and the
// canvas showing them (none: null). Throws Error when the pass does not end
// where its record says it did.
void replayPass(const PassRecord& record, ColorPlanes& planes, Canvas* canvas, PixelLoop& loop,
                PassOptions options = {});

// A whole picture: its records in order, onto fresh planes and canvas.
void replayPicture(const std::vector<PassRecord>& records, ColorPlanes& planes, Canvas& canvas,
                   PassOptions options = {});

}  // namespace velto
