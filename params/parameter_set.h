#pragma once

#include "params/color.h"
#include "params/palette.h"
#include "params/slider.h"
#include "params/value_label.h"

#include <optional>
#include <string_view>
#include <vector>

namespace velto {

// The parameters of a drawing, each held by a value label and a slider, with
// the rules that keep the two in step.
class ParameterSet {
public:
    ParameterSet();
    ParameterSet(const ParameterSet&) = delete;
    ParameterSet& operator=(const ParameterSet&) = delete;

    ValueLabel labelFadeMin, labelFadeRange, labelMaxRed, labelMaxGreen, labelMaxBlue, labelBGColor, labelSpazMin,
        labelSpazRange, labelWidth, labelXM1, labelXM2, labelYM1, labelYM2, labelXRand, labelYRand, labelXOffset,
        labelYOffset, labelRange, labelRotate;
    ValueLabel labelFadeValue, Label16, labelXorigin, labelYorigin;

    Slider tbFadeMin, tbFadeRange, tbMaxRed, tbMaxGreen, tbMaxBlue, tbBGColor, tbStrength, tbSpazMin, tbSpazRange,
        tbWidth, tbXM1, tbXM2, tbYM1, tbYM2, tbXrand, tbYRand, tbXOffset, tbYOffset, tbRange, tbRotate;

    // labelColorSwatch: empty until first computed, when it shows its panel's colour.
    std::optional<Color> swatchColor;
    // The colours Random draws from; none: each channel drawn from 0 to 254.
    std::optional<Palette> palette;

    void tbFadeMinChange(Slider& sender);
    void tbFadeRangeChange(Slider& sender);
    void tbMaxRedChange(Slider& sender);
    void tbMaxGreenChange(Slider& sender);
    void tbMaxBlueChange(Slider& sender);
    void tbBGColorChange(Slider& sender);
    void tbSpazMinChange(Slider& sender);
    void tbSpazRangeChange(Slider& sender);
    void tbWidthChange(Slider& sender);
    void tbXM1Change(Slider& sender);
    void tbXM2Change(Slider& sender);
    void tbYM1Change(Slider& sender);
    void tbYM2Change(Slider& sender);
    void tbXrandChange(Slider& sender);
    void tbYRandChange(Slider& sender);
    void tbXOffsetChange(Slider& sender);
    void tbYOffsetChange(Slider& sender);
    void tbRangeChange(Slider& sender);
    void tbRotateChange(Slider& sender);
    void UpdateSwatch(Slider* sender = nullptr);

    // Pushes every value label into its slider, stopping at the first label
    // that does not convert.
    void SetTrackBars();
    // The same, passing over a label that does not convert: it keeps its text
    // (a saved picture's panel, read back as it was drawn; a pass that reads
    // it fails as it would have then).
    void setTrackBarsWhereTheyConvert();
    void buttonSetFadeClick();
    void Button3Click();
    // Fits an offset slider's range to the value v; the caller sets the position.
    void setOffsetLimits(Slider& slider, std::int32_t v);

    Slider* slider(std::string_view name);
    std::vector<Slider*> sliders();
    std::vector<ValueLabel*> labels();

private:
    struct LabelledSlider {
        ValueLabel* label;
        Slider* slider;
    };
    std::vector<LabelledSlider> pushOrder();
    void wireHandlers();
};

}  // namespace velto
