#pragma once

#include "export/picture_texts.h"

#include <png.h>

namespace velto {

// The chunks a saved picture carries besides its pixels: its record and
// settings slot (compressed iTXt, empty texts left out), sRGB colours, and
// its pixel size at the given resolution. Call before png_write_info.
void addPictureChunks(png_structp png, png_infop info, const PictureTexts& texts, int dotsPerInch);

}  // namespace velto
