#pragma once

#include "params/color.h"

namespace velto::label_styles {

// Background and text colours of the value labels.
inline constexpr Color skyBlue{166, 202, 240};
inline constexpr Color cream{255, 251, 240};
inline constexpr Color white{255, 255, 255};
inline constexpr Color yellow{255, 255, 0};
inline constexpr Color red{255, 0, 0};
inline constexpr Color green{0, 128, 0};
inline constexpr Color blue{0, 0, 255};
// The desktop's caption-text and dark-shadow colours, fixed here so that the
// result and dark labels look the same on every desktop theme.
inline constexpr Color captionText{0, 0, 0};
inline constexpr Color darkShadow{105, 105, 105};

}  // namespace velto::label_styles
