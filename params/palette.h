#pragma once

#include "params/color.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto {

// An ordered list of colours with a name: what Random takes its colours from
// when one is active.
struct Palette {
    std::string name;
    std::vector<Color> colours;
    friend bool operator==(const Palette&, const Palette&) = default;
};

inline constexpr std::size_t minPaletteColours = 2;
inline constexpr std::size_t maxPaletteNameBytes = 100;

// A palette's name as it is kept anywhere (files, settings, pictures, job
// files): printable text only, each control character (NUL, line breaks,
// tabs...) a blank, trimmed, and at most maxPaletteNameBytes, cut between
// characters; so every place that keeps it keeps the same name.
std::string paletteName(std::string_view text);
inline constexpr std::size_t maxPaletteColours = 256;

// The most a channel strays from its palette colour: 24 of 255, under 10 %.
inline constexpr int paletteDeviation = 24;

// The maximum red, green and blue of a pass from the three colour draws of
// Random (each 0 to 254), with a palette of n colours. Each draw t splits
// into t = 17q + r; its channel strays by 3(r - 8), from -24 to +24; the
// three q make u = 225q1 + 15q2 + q3 (0 to 3374) and the colour is number
// u * n / 3375. Channels are clamped to 0 to 255.
std::array<std::int32_t, 3> colourFromPalette(const Palette& palette, const std::array<std::int32_t, 3>& draws);

// "#264653 #2a9d8f ...": the colours as a settings or job file keeps them.
std::string hexColoursText(const std::vector<Color>& colours);
// The colours of such a text, "#" optional, separated by blanks or commas;
// nothing when a word is not a colour.
std::optional<std::vector<Color>> hexColours(std::string_view text);
// "#264653" for one colour.
std::string hexColour(Color colour);

}  // namespace velto
