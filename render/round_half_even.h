#pragma once

#include <cstdint>

namespace velto {

// Rounds to the nearest integer, halves to even, under the x87 default
// rounding mode; out of range raises the invalid-operation flag, as llrintl
// does, without the library call.
inline std::int64_t roundHalfEven(long double v)
{
    std::int64_t result;
    asm("fistpll %0" : "=m"(result) : "t"(v) : "st");
    return result;
}

}  // namespace velto
