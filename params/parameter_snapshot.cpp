/*
 * Copies the whole state of a parameter set out and back, matching labels and sliders by their
 * place in labels() and sliders().
 */
#include "params/parameter_snapshot.h"

namespace velto {

ParameterSnapshot captureParameters(ParameterSet& params)
{
    ParameterSnapshot snapshot;
    for (const ValueLabel* label : params.labels()) snapshot.labels.push_back(*label);
    for (const Slider* slider : params.sliders())
        snapshot.sliders.push_back({slider->min(), slider->max(), slider->position()});
    snapshot.swatchColor = params.swatchColor;
    snapshot.palette = params.palette;
    return snapshot;
}

// The snapshot must hold as many entries as the set lists, as one from captureParameters does.
// Texts and positions are restored separately, so a label that disagreed with its slider does so
// again.
void restoreParameters(ParameterSet& params, const ParameterSnapshot& snapshot)
{
    const std::vector<ValueLabel*> labels = params.labels();
    for (std::size_t k = 0; k < labels.size(); ++k) *labels[k] = snapshot.labels[k];
    const std::vector<Slider*> sliders = params.sliders();
    for (std::size_t k = 0; k < sliders.size(); ++k) {
        const auto& s = snapshot.sliders[k];
        sliders[k]->restore(s.min, s.max, s.position);
    }
    params.swatchColor = snapshot.swatchColor;
    params.palette = snapshot.palette;
}

}  // namespace velto
