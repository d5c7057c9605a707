/*
 * Turns palette files into Palette values and back. Reading takes the whole file as text, picks a
 * format reader by the content's signature first and the extension second, then cleans the name
 * that comes out. Errors from the format readers gain the path on the way out. Writing builds the
 * .gpl text in memory and replaces the file in one step.
 */
#include "palettes/palette_files.h"

#include "palettes/palette_formats.h"
#include "params/atomic_file.h"
#include "params/file_reading.h"
#include "params/velto_error.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace velto {
namespace {

std::string lowerExtension(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    // tolower is undefined for negative values, so bytes above 127 must go in as unsigned char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool startsWithGimpHeader(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text.substr(0, 12) == "GIMP Palette";
}

Palette paletteOfText(const std::string& text, const std::string& path)
{
    const std::string name = std::filesystem::path(path).stem().string();
    // The signature beats the extension: swatch bytes saved as "x.gpl" still go to the ASE reader.
    if (text.substr(0, 4) == "ASEF") return paletteFromAse(text, name);
    const std::string extension = lowerExtension(path);
    if (startsWithGimpHeader(text) || extension == ".gpl") return paletteFromGpl(text, name);
    if (extension == ".ase") return paletteFromAse(text, name);
    if (extension == ".map") return paletteFromMap(text, name);
    return paletteFromHexList(text, name);
}

}  // namespace

Palette readPaletteFile(const std::string& path)
{
    // Kept outside the try block, as this call's own errors already name the path.
    const std::string text = readWholeFile(path, maxPaletteFileBytes, "a palette");
    try {
        Palette palette = paletteOfText(text, path);
        palette.name = paletteName(palette.name);
        return palette;
    } catch (const Error& error) {
        throw Error("Cannot read the palette \"" + path + "\": " + error.message());
    }
}

std::string gplText(const Palette& palette)
{
    // paletteName turns line breaks into spaces, so a name cannot add lines to the header.
    std::string text = "GIMP Palette\nName: " + paletteName(palette.name) + "\nColumns: 0\n#\n";
    for (const Color& colour : palette.colours) {
        char line[32];
        // Channels are at most 255, so this takes 12 characters and a terminator: 38, 70, 83 gives
        // " 38  70  83" and a tab.
        std::snprintf(line, sizeof line, "%3d %3d %3d\t", colour.red, colour.green, colour.blue);
        text += line + hexColour(colour) + "\n";
    }
    return text;
}

void writePaletteFile(const std::string& path, const Palette& palette)
{
    if (const int error = replaceFileWhole(path, gplText(palette)))
        throw Error("Cannot write the palette \"" + path + "\": " + std::strerror(error));
}

}  // namespace velto
