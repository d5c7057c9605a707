#pragma once

#include "render/canvas.h"

#include <string>

namespace velto {

// Larger files are not pictures of this program.
inline constexpr std::size_t maxPngFileBytes = std::size_t{64} << 20;

// Reads a PNG of the canvas's size and kind (700 x 700, 8-bit RGB) into
// planes holding its pixels' values. Throws Error naming the file and what
// is wrong with it; the planes are then untouched.
void readCanvasPng(const std::string& path, ColorPlanes& planes);

}  // namespace velto
