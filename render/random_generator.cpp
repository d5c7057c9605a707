/*
 * Steps a state that wraps modulo 2^32, then scales it: state 2^31 with n = 100 gives 50.
 */
#include "render/random_generator.h"

namespace velto {

std::int32_t RandomGenerator::Random(std::int32_t n)
{
    randomState = randomState * 134775813u + 1u;
    const std::uint64_t product = std::uint64_t{static_cast<std::uint32_t>(n)} * randomState;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(product >> 32));
}

}  // namespace velto
