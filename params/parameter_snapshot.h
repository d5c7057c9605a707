#pragma once

#include "params/color.h"
#include "params/parameter_set.h"
#include "params/value_label.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace velto {

// Every label, slider, the swatch and the palette of a parameter set at one moment.
struct ParameterSnapshot {
    struct SliderState {
        std::int32_t min, max, position;
        friend bool operator==(const SliderState&, const SliderState&) = default;
    };
    std::vector<ValueLabel> labels;
    std::vector<SliderState> sliders;
    std::optional<Color> swatchColor;
    std::optional<Palette> palette;
    friend bool operator==(const ParameterSnapshot&, const ParameterSnapshot&) = default;
};

ParameterSnapshot captureParameters(ParameterSet& params);
// Puts the set back as captured; no change handler runs.
void restoreParameters(ParameterSet& params, const ParameterSnapshot& snapshot);

}  // namespace velto
