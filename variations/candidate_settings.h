#pragma once

#include "params/parameter_set.h"
#include "render/random_generator.h"
#include "variations/variation_choice.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace velto {

// One value a candidate gives the panel: the slider's position and, where
// the slider has one, its label's text.
struct CandidateSetting {
    std::string_view slider;  // the slider's name, e.g. "tbMaxRed"
    std::int32_t value = 0;
    friend bool operator==(const CandidateSetting&, const CandidateSetting&) = default;
};

// The sliders of a group, in the order their values are drawn.
std::vector<std::string_view> groupSliders(ParameterGroup group);

// The generator of candidate `index` of a picture: a stream of its own,
// apart from the picture's generator, fixed by the picture's state.
RandomGenerator candidateGenerator(std::uint32_t pictureState, std::size_t passCount, std::uint32_t seed,
                                   std::uint32_t index);

// New values for the groups not locked, each drawn from source in the
// groups' order and within its slider's range (and band, by strength);
// with a palette on the panel, the colour group is drawn from it as Random does.
std::vector<CandidateSetting> drawCandidateSettings(const ParameterSet& panel, const VariationChoice& choice,
                                                    RandomGenerator& source);

// Puts the values into the panel: the label's text first, then the slider,
// so that the push that follows leaves both as given.
void applyCandidateSettings(ParameterSet& panel, const std::vector<CandidateSetting>& settings);

}  // namespace velto
