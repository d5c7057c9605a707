#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velto {

// The panel's parameters that vary together; a locked group keeps the
// panel's values in every candidate.
enum class ParameterGroup { Colour, Ring, Warp, View };
inline constexpr int parameterGroupCount = 4;

// How far a candidate's values stray from the panel's: slight within 10 % of
// each slider's range around its value, medium within 30 %, wild anywhere
// in the range.
enum class VariationStrength { Slight, Medium, Wild };

struct VariationChoice {
    std::array<bool, parameterGroupCount> locked{};
    VariationStrength strength = VariationStrength::Medium;
    // Another stream of candidates for the same picture.
    std::uint32_t seed = 0;
};

// "colour", "ring", "warp", "view"; "slight", "medium", "wild".
std::string_view groupName(ParameterGroup group);
std::optional<ParameterGroup> groupNamed(std::string_view name);
std::string_view strengthName(VariationStrength strength);
std::optional<VariationStrength> strengthNamed(std::string_view name);

}  // namespace velto
