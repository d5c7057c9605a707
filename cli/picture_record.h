#pragma once

#include "render/pass_record.h"

#include <string>
#include <vector>

namespace velto::cli {

// The passes of a saved picture, whichever of its files names it (its PNG,
// which may carry its record, or the .json beside it; the PNG's own record
// wins, and a note on standard error says so when the .json differs),
// checked as opening checks them: replayed at the canvas's size, every pass
// ends where its record says. Throws Error naming the file.
std::vector<PassRecord> pictureRecord(const std::string& input);

}  // namespace velto::cli
