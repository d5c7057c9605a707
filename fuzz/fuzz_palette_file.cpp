// Any bytes as a palette file of each format: a clear one-line message, or
// 2 to 256 colours that a .gpl holds again exactly.
#include "palettes/palette_files.h"
#include "palettes/palette_formats.h"
#include "params/velto_error.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const auto read :
         {&velto::paletteFromGpl, &velto::paletteFromMap, &velto::paletteFromHexList, &velto::paletteFromAse}) {
        velto::Palette palette;
        try {
            palette = read(bytes, "fuzz");
        } catch (const velto::Error& error) {
            if (error.message().find('\n') != std::string::npos) std::abort();
            continue;
        }
        if (palette.colours.size() < velto::minPaletteColours || palette.colours.size() > velto::maxPaletteColours)
            std::abort();
        if (velto::paletteFromGpl(velto::gplText(palette), "again").colours != palette.colours) std::abort();
    }
    return 0;
}
