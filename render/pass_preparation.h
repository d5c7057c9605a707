#pragma once

#include "params/parameter_set.h"
#include "render/pass_kind.h"
#include "render/pass_values.h"
#include "render/random_generator.h"

#include <functional>

namespace velto {

// A pass up to its pixels: the offsets and zoom as they stand, Random's new
// parameters (a Random pass), the slot saved (saveSlot), the push, then the
// values read from the panel, with fade, spaz and warp bases drawn from
// source in that order. The origin, rotation and drawn flag are read later
// (readPlacement), once the pass shows that it is busy.
PassValues preparePass(ParameterSet& params, RandomGenerator& source, PassKind kind, int styleIndex,
                       const std::function<void()>& saveSlot);

// The origin and rotation the pass draws with, and whether it accumulates.
void readPlacement(const ParameterSet& params, bool canvasDrawn, PassValues& values);

// Random's new parameters, in their fixed order of draws.
void setRandomParameters(ParameterSet& params, RandomGenerator& source);

}  // namespace velto
