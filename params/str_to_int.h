#pragma once

#include <cstdint>
#include <string_view>

namespace velto {

// Converts a caption to an integer: leading blanks, an optional sign, then
// decimal digits or hexadecimal digits after "$", "x", "X", "0x" or "0X".
// Nothing may follow the digits and the value must fit 32 bits; anything else
// throws Error "'<text>' is not a valid integer value".
std::int32_t strToInt(std::string_view text);

// The same conversion without the error: false when the text does not convert.
bool tryStrToInt(std::string_view text, std::int32_t& value);

}  // namespace velto
