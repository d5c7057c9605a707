#pragma once

#include "params/palette.h"

#include <vector>

namespace velto {

// The colours of a picture by median cut: all its pixels in one box; the
// box whose widest channel is widest (the first such) is split at the
// median of that channel, its pixels ordered by that channel, then red,
// green and blue; until there are `count` boxes or none can be split. Each
// box gives its pixel nearest its pixels' mean (rounded half up; the first
// in that order on a tie), so every colour is one the picture has; they come ordered
// by brightness (0.299 R + 0.587 G + 0.114 B), then red, green, blue. The
// same pixels give the same colours on any run. Fewer than `count` when
// the picture has fewer distinct colours.
std::vector<Color> medianCutColours(std::vector<Color> pixels, int count);

}  // namespace velto
