#pragma once

#include <cstdint>
#include <string>

namespace velto {

// The 32-bit big-endian number at `at` of a PNG's bytes (a chunk's length);
// the caller makes sure four bytes are there.
inline std::uint32_t pngNumberAt(const std::string& png, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < 4; ++k) value = value << 8 | static_cast<unsigned char>(png[at + k]);
    return value;
}

}  // namespace velto
