#pragma once

#include <cstdint>

namespace velto {

// How much detail a frame shows: the mean absolute difference of the luma
// (BT.709 weights, 0 to 255) between each pixel and its right and lower
// neighbours. A flight that has run out of detail (a smooth gradient, a
// flat colour) scores near 0; fine rings score high.
double frameDetail(const std::uint8_t* rgb, int width, int height);

}  // namespace velto
