#pragma once

#include "document/picture_source.h"
#include "render/pass_record.h"

#include <string>
#include <vector>

namespace velto::cli {

// A saved picture that can be made again, whichever of its files names it
// (its PNG, which may carry its record, or the .json beside it; the PNG's
// own record wins, and a note on standard error says so when a file beside
// it differs), checked as opening checks it: replayed at the canvas's size,
// every pass ends where its record says. Its record is always there.
// Throws Error naming the file.
PictureSource madePicture(const std::string& input);

}  // namespace velto::cli
