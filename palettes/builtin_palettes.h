#pragma once

#include "params/palette.h"

#include <vector>

namespace velto {

// The palettes a new user starts with.
const std::vector<Palette>& builtinPalettes();

}  // namespace velto
