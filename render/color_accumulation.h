#pragma once

#include "render/canvas.h"

#include <cstdint>

namespace velto {

// The new value of colorPlanes[channel][x][y]: it moves toward maximum by
// (fade - distance) / fade * strength / scale of the way, capped at 255 with
// no lower limit. Integer sums wrap at 32 bits.
// The same rule for a value held anywhere.
std::int32_t newColorValue(std::int32_t current, std::int32_t maximum, std::int32_t fade,
                           std::int32_t distance, std::int32_t strength, std::int32_t scale);

std::int32_t getNewColorValueAt(const ColorPlanes& planes, int x, int y, std::int32_t maximum,
                                int channel, std::int32_t fade, std::int32_t distance,
                                std::int32_t strength, std::int32_t scale);

}  // namespace velto
