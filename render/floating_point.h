#pragma once

#include <cfenv>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "the field needs x87 extended precision (64-bit significand)");

namespace velto::floating_point {

// Rounding to nearest and a 64-bit significand for x87 arithmetic. Traps stay
// off: errors are read from the exception flags.
void setUp();

inline constexpr int errorFlags = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;

inline void clearErrors()
{
    std::feclearexcept(errorFlags);
}
inline bool errorRaised()
{
    return std::fetestexcept(errorFlags) != 0;
}

// Throws Error with the message of the raised flag, if any.
void throwIfError();

}  // namespace velto::floating_point
