#pragma once

#include "export/picture_texts.h"
#include "render/canvas.h"

#include <string>

namespace velto {

// Writes the canvas as a 700 x 700 8-bit RGB PNG (IHDR, IDAT, IEND only),
// top row first. The file appears whole or not at all: it is written under a
// temporary name beside it and renamed into place. Throws Error
// "Cannot create file "<full path>". <system text>".
void writeCanvasPng(const Canvas& canvas, const std::string& path);

// How hard a picture's PNG is compressed: Small, as Save writes it; Fast,
// with the large renders' fast deflate (a few per cent larger, a fraction
// of the time), for batches of pictures.
enum class PngPacking { Small, Fast };

// The bytes of that PNG with the picture's texts inside it (and its sRGB and
// pixel-size chunks); false when the encoder failed.
bool encodeCanvasPng(const Canvas& canvas, const PictureTexts& texts, std::string& bytes,
                     PngPacking packing = PngPacking::Small);

}  // namespace velto
