#pragma once

#include "render/pass_record.h"

#include <string>
#include <vector>

namespace velto::cli {

// The passes of a saved picture given as its .json record or the PNG beside
// one, checked as opening checks them: replayed at the canvas's size, every
// pass ends where its record says. Throws Error naming the record.
std::vector<PassRecord> pictureRecord(const std::string& input);

}  // namespace velto::cli
