#pragma once

#include "params/palette.h"

#include <string>
#include <string_view>

namespace velto {

// The readers of each format. `name` is the palette's name where the
// format holds none. Each throws Error with what is wrong, the line or byte
// where it is, never the file's name (the caller adds it).
Palette paletteFromGpl(std::string_view text, const std::string& name);
Palette paletteFromMap(std::string_view text, const std::string& name);
Palette paletteFromHexList(std::string_view text, const std::string& name);
Palette paletteFromAse(std::string_view bytes, const std::string& name);

// Throws unless the palette holds 2 to 256 colours.
void checkColourCount(const Palette& palette);
// One more colour; a file of more than a palette holds stops there, not
// after all of it is read.
void addColour(Palette& palette, Color colour);

}  // namespace velto
