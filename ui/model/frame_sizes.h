#pragma once

// The film frame sizes offered by name: screens, square and upright feeds,
// and the canvas itself.
struct FrameSize {
    const char* caption;
    int width, height;
};
inline constexpr FrameSize frameSizes[] = {
    {"1280 × 720 (HD)", 1280, 720},       {"1920 × 1080 (Full HD)", 1920, 1080}, {"3840 × 2160 (4K)", 3840, 2160},
    {"1080 × 1080 (square)", 1080, 1080}, {"1080 × 1350 (4:5)", 1080, 1350},     {"1080 × 1920 (9:16)", 1080, 1920},
    {"700 × 700 (the canvas)", 700, 700},
};
