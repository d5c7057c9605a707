#pragma once

#include "render/pass_record.h"

#include <optional>
#include <vector>

namespace velto {

// The readings of the first `pixels` pixels as runs of equal readings.
std::vector<CursorRun> encodeCursorRuns(const CursorPoint* readings, int pixels);

// Spreads runs back over one reading per pixel; false when the runs do not
// cover exactly `pixels` pixels or a run's count is not positive.
bool decodeCursorRuns(const std::vector<CursorRun>& runs, int pixels, CursorPoint* readings);

// Whether the runs cover exactly `pixels` pixels, each count positive.
bool cursorRunsCover(const std::vector<CursorRun>& runs, int pixels);

// The one reading of runs that all hold the same: the cursor kept still.
std::optional<CursorPoint> steadyReading(const std::vector<CursorRun>& runs);

}  // namespace velto
