#pragma once

#include "params/parameter_set.h"
#include "render/window_host.h"

#include <cstdint>

namespace velto {

// The plane coordinate of a pixel: round((p - 350) * zoom / 700 + offset).
std::int64_t getPointData(std::int32_t pixel, std::int32_t zoom, std::int32_t offset);

std::int32_t getXcenter(const ParameterSet& params);
std::int32_t getYcenter(const ParameterSet& params);

// A right-click on the picture: shifts the offsets by the cursor's distance from
// the centre and, unless the origin is fixed, mirrors the origin about the
// cursor. Draws nothing.
void recentreView(ParameterSet& params, CursorPoint cursor, bool fixOrigin);

// Puts the origin back in the middle of the picture.
void resetOrigin(ParameterSet& params);

}  // namespace velto
