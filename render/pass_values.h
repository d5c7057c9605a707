#pragma once

#include <cstdint>

namespace velto {

// The values of one pass, fixed for all its pixels.
struct PassValues {
    std::int32_t Cx = 350, Cy = 350;  // origin: column and row from the bottom
    std::int32_t rotation = 0;        // degrees
    std::int32_t Z = 700;             // zoom
    std::int32_t Ox = 0, Oy = 0;      // offsets
    std::int32_t style = 0;
    std::int32_t G = 0;           // spaz value
    std::int32_t Bx = 0, By = 0;  // warp bases (style 4 takes them from the cursor)
    std::int32_t XM1 = 1, XM2 = 1, YM1 = 1, YM2 = 1;
    std::int32_t W = 0;  // ring width
    std::int32_t F = 0;  // fade value, the band's half-width
    std::int32_t S = 1;  // strength
    std::int32_t Mr = 0, Mg = 0, Mb = 0;
    std::int32_t BG = 0;
    bool drawn = false;

    friend bool operator==(const PassValues&, const PassValues&) = default;
};

}  // namespace velto
