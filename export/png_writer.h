#pragma once

#include "render/canvas.h"

#include <string>

namespace velto {

// Writes the canvas as a 700 x 700 8-bit RGB PNG (IHDR, IDAT, IEND only),
// top row first. The file appears whole or not at all: it is written under a
// temporary name beside it and renamed into place. Throws Error
// "Cannot create file "<full path>". <system text>".
void writeCanvasPng(const Canvas& canvas, const std::string& path);

// The bytes of that PNG; false when the encoder failed.
bool encodeCanvasPng(const Canvas& canvas, std::string& bytes);

}  // namespace velto
