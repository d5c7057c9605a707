#pragma once

#include <cstdint>

namespace velto {

// The program's one pseudo-random generator: a 32-bit linear congruential
// generator whose result is the upper half of n times the new state.
class RandomGenerator {
public:
    std::uint32_t randomState = 0;

    // For n >= 1 a value in 0..n-1, for n = 0 the value 0; the state always advances.
    std::int32_t Random(std::int32_t n);
};

}  // namespace velto
