#pragma once

#include "params/settings_slots.h"
#include "render/canvas.h"
#include "render/local_clock.h"
#include "render/window_host.h"

#include <string>

namespace velto {

// Save: the canvas as "<snapshotBase><timestamp>.png", then the parameters
// as one slot in "<that name>.ini". Returns the PNG's name.
std::string BitmapFileToPNG(const Canvas& canvas, SettingsSlots& slots, int styleIndex,
                            const std::string& snapshotBase, const LocalClock& clock,
                            WindowHost& host);

}  // namespace velto
