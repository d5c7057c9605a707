#pragma once

#include "render/pass_record.h"

#include <optional>
#include <vector>

namespace velto {

// The readings of the first `pixels` pixels as runs of equal readings.
std::vector<CursorRun> encodeCursorRuns(const CursorPoint* readings, int pixels);

// Whether the runs cover exactly `pixels` pixels, each count positive.
bool cursorRunsCover(const std::vector<CursorRun>& runs, int pixels);

// Spreads runs that cursorRunsCover accepted back over one reading per pixel.
void decodeCursorRuns(const std::vector<CursorRun>& runs, CursorPoint* readings);

// The one reading of runs that all hold the same: the cursor kept still.
std::optional<CursorPoint> steadyReading(const std::vector<CursorRun>& runs);

}  // namespace velto
