#pragma once

#include "params/palette.h"

#include <cstddef>
#include <string>

namespace velto {

// Palette files are small; a larger one is refused before it is read.
inline constexpr std::size_t maxPaletteFileBytes = std::size_t{1} << 20;

// The palette in a file of any format this program reads: GIMP's .gpl, an
// Adobe Swatch Exchange .ase (its RGB entries), a .map of "R G B" lines, or a
// list of hex colours such as "#264653 #2a9d8f". A file that cannot be read
// or holds no palette of 2 to 256 colours throws one line naming the file
// and, where there is one, the line.
Palette readPaletteFile(const std::string& path);

// The palette as GIMP's .gpl text.
std::string gplText(const Palette& palette);
// Writes it as a .gpl file, whole or not at all; throws on failure.
void writePaletteFile(const std::string& path, const Palette& palette);

}  // namespace velto
