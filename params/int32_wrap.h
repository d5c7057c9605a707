#pragma once

#include <cstdint>

namespace velto {

// Parameter arithmetic is 32-bit and wraps on overflow, as the settings file
// may hold any 32-bit values; these keep that well defined.
inline std::int32_t wrapTo32(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

inline std::int32_t wrappingAdd(std::int32_t a, std::int64_t b)
{
    return wrapTo32(static_cast<std::int64_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b)));
}

inline std::int32_t wrappingSubtract(std::int32_t a, std::int32_t b)
{
    return wrapTo32(static_cast<std::int64_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b)));
}

}  // namespace velto
