/*
 * Picks colours from a palette and converts colours and palette names to and from text.
 * colourFromPalette turns three draws into one palette colour with a small shift per channel,
 * using integers only, so equal draws give equal results. The hex functions mirror each other:
 * what hexColoursText writes, hexColours reads back.
 */
#include "params/palette.h"

#include <algorithm>

namespace velto {
namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Color> colourOfWord(std::string_view word)
{
    if (!word.empty() && word.front() == '#') word.remove_prefix(1);
    // Exactly six digits, with or without "#": "#264653" gives 38, 70, 83, while the short form
    // "#fff" is refused.
    if (word.size() != 6) return std::nullopt;
    std::array<std::uint8_t, 3> channels{};
    for (std::size_t k = 0; k < 3; ++k) {
        const int high = hexDigit(word[2 * k]), low = hexDigit(word[2 * k + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        channels[k] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return Color{channels[0], channels[1], channels[2]};
}

}  // namespace

std::array<std::int32_t, 3> colourFromPalette(const Palette& palette, const std::array<std::int32_t, 3>& draws)
{
    std::int64_t u = 0;
    std::array<std::int32_t, 3> deviations{};
    for (std::size_t k = 0; k < 3; ++k) {
        // The 255 values split evenly into 15 groups of 17: the group is a base-15 digit of u, the
        // place within it a shift from -24 to 24 in steps of 3. A draw of 100 gives digit 5 and
        // shift 21.
        const std::int32_t t = std::clamp(draws[k], 0, 254);
        u = u * 15 + t / 17;
        deviations[k] = 3 * (t % 17 - 8);
    }
    const auto n = static_cast<std::int64_t>(palette.colours.size());
    // u runs from 0 to 3374, so the index stays below n; the palette must not be empty. Draws 100,
    // 20, 254 give u = 5 * 225 + 1 * 15 + 14 = 1154, which in five colours picks index 1.
    const Color base = palette.colours[static_cast<std::size_t>(u * n / 3375)];
    const std::array<std::int32_t, 3> channels{base.red, base.green, base.blue};
    std::array<std::int32_t, 3> result{};
    for (std::size_t k = 0; k < 3; ++k) result[k] = std::clamp(channels[k] + deviations[k], 0, 255);
    return result;
}

std::string hexColour(Color colour)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text = "#";
    for (const std::uint8_t channel : {colour.red, colour.green, colour.blue}) {
        text += digits[channel >> 4];
        text += digits[channel & 15];
    }
    return text;
}

std::string hexColoursText(const std::vector<Color>& colours)
{
    std::string text;
    for (const Color& colour : colours) {
        if (!text.empty()) text += ' ';
        text += hexColour(colour);
    }
    return text;
}

std::optional<std::vector<Color>> hexColours(std::string_view text)
{
    std::vector<Color> colours;
    std::size_t at = 0;
    const auto separator = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n'; };
    while (at < text.size()) {
        if (separator(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !separator(text[end])) ++end;
        const std::optional<Color> colour = colourOfWord(text.substr(at, end - at));
        // One bad word refuses the whole text, while a text of separators alone gives an empty
        // list, not nullopt.
        if (!colour) return std::nullopt;
        colours.push_back(*colour);
        at = end;
    }
    return colours;
}

std::string paletteName(std::string_view text)
{
    std::string name;
    // Control characters become spaces; bytes from 0x80 up stay, as they belong to UTF-8
    // characters.
    for (const char c : text) name += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
    const std::size_t first = name.find_first_not_of(' ');
    name = first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of(' ') - first + 1);
    if (name.size() <= maxPaletteNameBytes) return name;
    // Cut before a UTF-8 continuation byte never: back to a character's start.
    std::size_t end = maxPaletteNameBytes;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    name.resize(end);
    // The cut may have exposed a space at the end, so it is trimmed again.
    return name.substr(0, name.find_last_not_of(' ') + 1);
}

}  // namespace velto
