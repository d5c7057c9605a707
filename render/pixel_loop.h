#pragma once

#include "render/canvas.h"
#include "render/field.h"
#include "render/window_host.h"

#include <cstdint>
#include <vector>

namespace velto {

enum class TrigKind { Fast, Plain };

// How a pass computes; every choice gives the same picture.
struct PassOptions {
    TrigKind trig = TrigKind::Fast;
    int threads = 2;  // 1 or 2
};

// Visits every pixel, columns left to right and rows bottom to top: the field
// first (split over the threads), then the planes and canvas bytes of every
// pixel before the first one whose field failed.
class PixelLoop {
public:
    PixelLoop();

    // Throws Error with the floating-point message of the first failing pixel.
    void run(const Field& field, ColorPlanes& planes, Canvas& canvas, WindowHost& host,
             PassOptions options);

private:
    // Ring distance of each pixel inside the band, -1 outside; column-major.
    std::vector<std::int32_t> ring_;
};

}  // namespace velto
