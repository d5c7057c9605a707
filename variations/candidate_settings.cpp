/*
 * Draws a candidate's slider values and puts them into a panel. One table ties each slider to its
 * group and label, and drawing, naming and applying all walk it. candidateGenerator turns the
 * picture's state, pass count, seed and index into a generator, drawCandidateSettings takes the
 * values from it in table order, and applyCandidateSettings finds the sliders again by name.
 */
#include "variations/candidate_settings.h"

#include <algorithm>
#include <array>
#include <string>

namespace velto {
namespace {

// Holds pointers to members, not to sliders, so the one table serves any panel.
struct GroupSlider {
    ParameterGroup group;
    Slider ParameterSet::*slider;
    ValueLabel ParameterSet::*label;  // null: the slider has none
};

const std::vector<GroupSlider>& groupSliderTable()
{
    using P = ParameterSet;
    // The order of the rows is the order of the draws, so moving one changes the candidates a seed
    // gives. The colour rows must stay red, green, blue with tbMaxRed first, as the palette branch
    // relies on it.
    static const std::vector<GroupSlider> table{
        {ParameterGroup::Colour, &P::tbMaxRed, &P::labelMaxRed},
        {ParameterGroup::Colour, &P::tbMaxGreen, &P::labelMaxGreen},
        {ParameterGroup::Colour, &P::tbMaxBlue, &P::labelMaxBlue},
        {ParameterGroup::Ring, &P::tbWidth, &P::labelWidth},
        {ParameterGroup::Ring, &P::tbFadeMin, &P::labelFadeMin},
        {ParameterGroup::Ring, &P::tbFadeRange, &P::labelFadeRange},
        {ParameterGroup::Warp, &P::tbSpazMin, &P::labelSpazMin},
        {ParameterGroup::Warp, &P::tbSpazRange, &P::labelSpazRange},
        {ParameterGroup::Warp, &P::tbXrand, &P::labelXRand},
        {ParameterGroup::Warp, &P::tbYRand, &P::labelYRand},
        {ParameterGroup::Warp, &P::tbStrength, nullptr},
        {ParameterGroup::View, &P::tbRotate, &P::labelRotate},
        {ParameterGroup::View, &P::tbRange, &P::labelRange},
        {ParameterGroup::View, &P::tbXOffset, &P::labelXOffset},
        {ParameterGroup::View, &P::tbYOffset, &P::labelYOffset},
    };
    return table;
}

// The sliders' names never change; any panel's will do for names that
// outlive the candidates.
const ParameterSet& namingPanel()
{
    static const ParameterSet panel;
    return panel;
}

// A value in [low, high], all of it equally likely where the width fits the
// generator's 32 bits.
std::int32_t uniformIn(RandomGenerator& source, std::int64_t low, std::int64_t high)
{
    // Worked out in 64 bits because a slider spanning all of int32 has 4,294,967,296 values, one
    // more than 32 bits hold; the width is then cut to fit.
    const std::int64_t width = std::min<std::int64_t>(high - low + 1, 0xFFFFFFFF);
    // A width above the int32 maximum turns negative in the cast to Random's argument, so the
    // result is read back as unsigned before it is added to low.
    const auto draw = static_cast<std::uint32_t>(source.Random(static_cast<std::int32_t>(width)));
    return static_cast<std::int32_t>(low + draw);
}

std::int64_t bandPercent(VariationStrength strength)
{
    // Wild does not get this far, as the caller uses the full range for it, so 30 stands for
    // Medium.
    return strength == VariationStrength::Slight ? 10 : 30;
}

// Each step can be undone, so different inputs never give the same result. The arithmetic is
// unsigned and may wrap.
std::uint64_t mixBits(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15u;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

}  // namespace

std::vector<std::string_view> groupSliders(ParameterGroup group)
{
    std::vector<std::string_view> names;
    for (const GroupSlider& entry : groupSliderTable())
        if (entry.group == group) names.push_back((namingPanel().*entry.slider).name());
    return names;
}

RandomGenerator candidateGenerator(std::uint32_t pictureState, std::size_t passCount, std::uint32_t seed,
                                   std::uint32_t index)
{
    // State and seed fill separate halves of the 64 bits, so they cannot cancel each other out.
    // Pass count and index are mixed in one at a time, which sets neighbouring indexes far apart.
    std::uint64_t x = mixBits((std::uint64_t{pictureState} << 32) | seed);
    x = mixBits(x ^ passCount);
    x = mixBits(x ^ index);
    return RandomGenerator{static_cast<std::uint32_t>(x >> 32)};
}

std::vector<CandidateSetting> drawCandidateSettings(const ParameterSet& panel, const VariationChoice& choice,
                                                    RandomGenerator& source)
{
    std::vector<CandidateSetting> settings;
    for (const GroupSlider& entry : groupSliderTable()) {
        // A locked group uses up no random numbers, so locking one also changes what the groups
        // after it draw.
        if (choice.locked[static_cast<std::size_t>(entry.group)]) continue;
        if (entry.group == ParameterGroup::Colour && panel.palette) {
            // The whole colour group at its first slider, the way Random
            // draws a pass's colour from the palette, whatever the strength.
            if (entry.slider != &ParameterSet::tbMaxRed) continue;
            // The three draws make one colour together, so they are taken once, at the red row,
            // and the green and blue rows are skipped above.
            std::array<std::int32_t, 3> draws{};
            for (std::int32_t& draw : draws) draw = source.Random(255);
            const std::array<std::int32_t, 3> colour = colourFromPalette(*panel.palette, draws);
            const std::vector<std::string_view> sliders = groupSliders(ParameterGroup::Colour);
            for (std::size_t k = 0; k < 3; ++k) settings.push_back({sliders[k], colour[k]});
            continue;
        }
        const Slider& slider = panel.*entry.slider;
        std::int64_t low = slider.min(), high = slider.max();
        if (choice.strength != VariationStrength::Wild) {
            // On a slider from 0 to 255 at 100, Medium reaches 255 * 30 / 100 = 76 either way, so
            // 24 to 176; at 240 the upper end stops at 255. The division rounds down, so a range
            // of 3 gives a reach of 0 and the value stays put.
            const std::int64_t reach = (high - low) * bandPercent(choice.strength) / 100;
            low = std::max(low, std::int64_t{slider.position()} - reach);
            high = std::min(high, std::int64_t{slider.position()} + reach);
        }
        settings.push_back({(namingPanel().*entry.slider).name(), uniformIn(source, low, high)});
    }
    return settings;
}

void applyCandidateSettings(ParameterSet& panel, const std::vector<CandidateSetting>& settings)
{
    for (const CandidateSetting& setting : settings) {
        for (const GroupSlider& entry : groupSliderTable()) {
            Slider& slider = panel.*entry.slider;
            // A setting whose name matches no slider in the table is passed over without an error.
            if (slider.name() != setting.slider) continue;
            if (entry.label) (panel.*entry.label).text = std::to_string(setting.value);
            slider.setPosition(setting.value);
        }
    }
}

}  // namespace velto
