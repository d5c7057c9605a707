#pragma once

#include "export/png_writer.h"
#include "history/record_file.h"
#include "params/atomic_file.h"
#include "params/settings_slots.h"
#include "render/canvas.h"
#include "render/window_host.h"

#include <string>

namespace velto {

// Save's files as one unit: the parameters as one slot in "<png>.ini", the
// record (when there is one) in "<png>.json", and the canvas as png last
// (with the record and the slot inside it too),
// so that a PNG never stands without its sidecars; when a file fails, those
// written before it are removed. Placed as NewName, no file replaces another
// (NameTaken when one of the names is taken).
void writeSnapshot(const Canvas& canvas, SettingsSlots& slots, int styleIndex, const std::string& png,
                   const std::string* recordJson, Placement placement, WindowHost& host,
                   PngPacking packing = PngPacking::Small);

}  // namespace velto
