#pragma once

#include "render/pass_record.h"

#include <vector>

namespace velto {

// The readings of the first `pixels` pixels as runs of equal readings.
std::vector<CursorRun> encodeCursorRuns(const CursorPoint* readings, int pixels);

// Spreads runs back over one reading per pixel; false when the runs do not
// cover exactly `pixels` pixels or a run's count is not positive.
bool decodeCursorRuns(const std::vector<CursorRun>& runs, int pixels, CursorPoint* readings);

}  // namespace velto
