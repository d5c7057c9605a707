/*
 * Parses the starter palettes from hex strings on the first call and hands every caller a
 * reference to that same constant list.
 */
#include "palettes/builtin_palettes.h"

namespace velto {
namespace {

// The parse result is dereferenced unchecked, so each string passed here must be a valid colour
// list.
Palette fromHex(std::string name, std::string_view colours)
{
    return {std::move(name), *hexColours(colours)};
}

}  // namespace

const std::vector<Palette>& builtinPalettes()
{
    static const std::vector<Palette> palettes{
        fromHex("Coast", "#264653 #2a9d8f #e9c46a #f4a261 #e76f51"),
        fromHex("Ember", "#6a040f #9d0208 #d00000 #dc2f02 #e85d04 #f48c06 #faa307 #ffba08"),
        fromHex("Glacier", "#caf0f8 #ade8f4 #90e0ef #48cae4 #00b4d8 #0096c7 #0077b6 #023e8a"),
        fromHex("Meadow", "#606c38 #283618 #fefae0 #dda15e #bc6c25"),
        fromHex("Neon", "#f72585 #b5179e #7209b7 #560bad #3a0ca3 #4361ee #4895ef #4cc9f0"),
    };
    return palettes;
}

}  // namespace velto
