#pragma once

#include "history/record_file.h"
#include "params/ini_file.h"

#include <atomic>
#include <optional>
#include <string>

namespace velto {

// What a picture is, whichever of its files names it: its PNG, or the
// record (.json) or settings (.ini) beside one. The PNG's own record and
// settings win; a file beside it is read only where the PNG carries none,
// or where there is no PNG (a record file alone). A file beside the PNG
// that says otherwise than the PNG is ignored, and notice says so. A picture
// code ("velto022:...") where no file has that name is the picture it holds,
// with no PNG.
struct PictureSource {
    std::string png;                      // the picture's PNG, whether or not it is there
    std::optional<PictureRecord> record;  // none: the picture is its pixels alone
    std::string recordFile;               // the file the record came from: the PNG or the one beside it
    std::optional<IniFile> settings;
    std::string notice;  // one line for the user, or empty
};

// Throws Error naming the file when a record that is read is not one.
// Returns an empty source when cancel is set meanwhile.
PictureSource readPictureSource(const std::string& path, const std::atomic<bool>* cancel = nullptr);

}  // namespace velto
