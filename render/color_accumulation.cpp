/*
 * Moves one colour channel a step toward its maximum; the plane version only looks up the stored
 * value and leaves writing the result back to its caller.
 */
#include "render/color_accumulation.h"

#include "params/int32_wrap.h"
#include "render/round_half_even.h"

namespace velto {

std::int32_t getNewColorValueAt(const ColorPlanes& planes, int x, int y, std::int32_t maximum, int channel,
                                std::int32_t fade, std::int32_t distance, std::int32_t strength, std::int32_t scale)
{
    return newColorValue(planes.at(channel, x, y), maximum, fade, distance, strength, scale);
}

std::int32_t newColorValue(std::int32_t current, std::int32_t maximum, std::int32_t fade, std::int32_t distance,
                           std::int32_t strength, std::int32_t scale)
{
    // From current 100 to maximum 200, with fade 10, distance 5 and strength 500 over scale 1000,
    // the step is 10 * 5 * 0.5 = 25, giving 125.
    const long double step = static_cast<long double>(wrappingSubtract(maximum, current)) / fade *
                             wrappingSubtract(fade, distance) * (static_cast<long double>(strength) / scale);
    const std::int32_t value = wrappingAdd(current, roundHalfEven(step));
    return value > 255 ? 255 : value;
}

}  // namespace velto
