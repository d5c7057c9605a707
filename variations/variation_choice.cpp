/*
 * Translates parameter groups and strengths to their names and back. Both directions use the same
 * two arrays, so a name given out is found again.
 */
#include "variations/variation_choice.h"

namespace velto {
namespace {

// The enum value is the index, so the names must keep the order of the enumerators.
constexpr std::array<std::string_view, parameterGroupCount> groupNames{"colour", "ring", "warp", "view"};
constexpr std::array<std::string_view, 3> strengthNames{"slight", "medium", "wild"};

}  // namespace

std::string_view groupName(ParameterGroup group)
{
    return groupNames[static_cast<std::size_t>(group)];
}

std::optional<ParameterGroup> groupNamed(std::string_view name)
{
    // The match is exact: "ring" gives Ring, while "Ring" or an empty name gives nullopt.
    for (std::size_t k = 0; k < groupNames.size(); ++k)
        if (groupNames[k] == name) return static_cast<ParameterGroup>(k);
    return std::nullopt;
}

std::string_view strengthName(VariationStrength strength)
{
    return strengthNames[static_cast<std::size_t>(strength)];
}

std::optional<VariationStrength> strengthNamed(std::string_view name)
{
    for (std::size_t k = 0; k < strengthNames.size(); ++k)
        if (strengthNames[k] == name) return static_cast<VariationStrength>(k);
    return std::nullopt;
}

}  // namespace velto
