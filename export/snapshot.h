#pragma once

#include "params/settings_slots.h"
#include "render/canvas.h"
#include "render/window_host.h"

#include <string>

namespace velto {

// The canvas as png, then the parameters as one slot in "<png>.ini".
void writeSnapshot(const Canvas& canvas, SettingsSlots& slots, int styleIndex, const std::string& png,
                   WindowHost& host);

}  // namespace velto
