/*
 * Holds a colour as three bytes, black by default, compared channel by channel.
 */
#pragma once

#include <cstdint>

namespace velto {

// A 24-bit colour.
struct Color {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    static constexpr Color grey(int level)
    {
        // Levels outside 0 to 255 wrap: 256 gives 0.
        const auto v = static_cast<std::uint8_t>(level);
        return {v, v, v};
    }
    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace velto
