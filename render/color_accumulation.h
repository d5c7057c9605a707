#pragma once

#include "params/int32_wrap.h"
#include "render/canvas.h"
#include "render/pass_values.h"

#include <cstdint>

namespace velto {

// The new value of colorPlanes[channel][x][y]: it moves toward maximum by
// (fade - distance) / fade * strength / scale of the way, capped at 255 with
// no lower limit. Integer sums wrap at 32 bits.
// The same rule for a value held anywhere.
std::int32_t newColorValue(std::int32_t current, std::int32_t maximum, std::int32_t fade, std::int32_t distance,
                           std::int32_t strength, std::int32_t scale);

std::int32_t getNewColorValueAt(const ColorPlanes& planes, int x, int y, std::int32_t maximum, int channel,
                                std::int32_t fade, std::int32_t distance, std::int32_t strength, std::int32_t scale);

// The colour rule of a pass for one pixel whose channel c is channel(c):
// every channel becomes the canvas colour while nothing is drawn; otherwise
// a pixel in the band (distance >= 0) steps toward the max colours, red,
// green, blue in turn, and one outside it keeps its colour.
template <class Channel>
void applyPassColour(const PassValues& v, std::int32_t distance, Channel&& channel)
{
    if (!v.drawn) {
        for (int c = 0; c < 3; ++c) channel(c) = v.BG;
        return;
    }
    if (distance < 0) return;
    const std::int32_t maxima[3] = {v.Mr, v.Mg, v.Mb};
    for (int c = 0; c < 3; ++c) {
        std::int32_t& value = channel(c);
        value = newColorValue(value, maxima[c], v.F, distance, wrapTo32(10 * std::int64_t{v.S}), 1000);
    }
}

}  // namespace velto
