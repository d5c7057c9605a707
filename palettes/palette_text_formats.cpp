/*
 * Parses the line-based palette formats. Each reader has linesOf() cut the text into numbered
 * lines, turns them into colours, through colourOfLine() for .gpl and .map and hexColours() for
 * hex lists, and hands each colour to addColour(). The upper limit is thus checked as colours
 * arrive, and the lower one at the end by checkColourCount(). Errors about a line carry its number
 * and its start.
 */
#include "palettes/palette_formats.h"

#include "params/velto_error.h"

#include <charconv>
#include <optional>
#include <vector>

namespace velto {
namespace {

struct Line {
    int number;
    std::string_view text;
};

// The lines are views into text, which must outlive them. Blank lines are kept so that the numbers
// match the file: "a\n\nb\n" gives 1 "a", 2 "" and 3 "b", with no fourth line after the last line
// end.
std::vector<Line> linesOf(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<Line> lines;
    int number = 1;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back({number++, line});
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The next word of text, taken off its front.
std::string_view takeWord(std::string_view& text)
{
    text = trimmed(text);
    std::size_t end = 0;
    while (end < text.size() && !blank(text[end])) ++end;
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

Error lineError(const Line& line, const std::string& what)
{
    std::string shown(line.text.substr(0, 60));
    return Error("line " + std::to_string(line.number) + " (\"" + shown + "\") " + what);
}

// "R G B" at the front of the line's text, each 0 to 255; the rest of the
// line is left in text (a colour's name, a comment).
Color colourOfLine(const Line& line, std::string_view& text)
{
    std::uint8_t channels[3]{};
    for (std::uint8_t& channel : channels) {
        const std::string_view word = takeWord(text);
        int value = -1;
        // from_chars stops at the first character it cannot use, so end must reach the word's end:
        // "12a" is refused. A "-5" parses and falls to the range check below, while a number too
        // large for an int is reported as no number.
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (word.empty() || error != std::errc() || end != word.data() + word.size())
            throw lineError(line, "is not three numbers red, green and blue");
        if (value < 0 || value > 255) throw lineError(line, "has " + std::string(word) + ", not 0 to 255");
        channel = static_cast<std::uint8_t>(value);
    }
    return {channels[0], channels[1], channels[2]};
}

}  // namespace

void addColour(Palette& palette, Color colour)
{
    palette.colours.push_back(colour);
    // The count is checked only once it is too high, since a palette still being read may hold
    // fewer than the minimum.
    if (palette.colours.size() > maxPaletteColours) checkColourCount(palette);
}

void checkColourCount(const Palette& palette)
{
    const std::size_t n = palette.colours.size();
    if (n < minPaletteColours || n > maxPaletteColours)
        throw Error("it holds " + std::to_string(n) + (n == 1 ? " colour" : " colours") + "; a palette has " +
                    std::to_string(minPaletteColours) + " to " + std::to_string(maxPaletteColours));
}

Palette paletteFromGpl(std::string_view text, const std::string& name)
{
    const std::vector<Line> lines = linesOf(text);
    if (lines.empty() || trimmed(lines.front().text) != "GIMP Palette") throw Error("line 1 is not \"GIMP Palette\"");
    Palette palette{name, {}};
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const Line& line = lines[k];
        std::string_view rest = trimmed(line.text);
        if (rest.empty() || rest.front() == '#') continue;
        if (rest.substr(0, 5) == "Name:") {
            // A name in the file takes the place of the caller's; with several such lines the last
            // one counts.
            palette.name = std::string(trimmed(rest.substr(5)));
            continue;
        }
        if (rest.substr(0, 8) == "Columns:") continue;
        // The line "38 70 83 Deep" adds {38, 70, 83}; what is left in rest is ignored.
        addColour(palette, colourOfLine(line, rest));
    }
    checkColourCount(palette);
    return palette;
}

Palette paletteFromMap(std::string_view text, const std::string& name)
{
    Palette palette{name, {}};
    for (const Line& line : linesOf(text)) {
        std::string_view rest = line.text;
        // Only blank lines are skipped; a line starting with '#' is an error here, unlike in a
        // .gpl.
        if (trimmed(rest).empty()) continue;
        addColour(palette, colourOfLine(line, rest));
    }
    checkColourCount(palette);
    return palette;
}

Palette paletteFromHexList(std::string_view text, const std::string& name)
{
    Palette palette{name, {}};
    for (const Line& line : linesOf(text)) {
        const std::optional<std::vector<Color>> colours = hexColours(line.text);
        if (!colours) throw lineError(line, "holds a word that is not a colour like #264653");
        for (const Color colour : *colours) addColour(palette, colour);
    }
    checkColourCount(palette);
    return palette;
}

}  // namespace velto
