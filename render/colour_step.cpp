#include "render/colour_step.h"

#include "render/color_accumulation.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace velto {
namespace {

using Constants = ColourStep::Constants;

std::int32_t wrappingDifference(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// One channel: the new value, and whether the floats settled its step.
// The rule's step is ((max - value) / fade) (fade - distance) (strength /
// 1000) in extended precision, rounded half to even; here the difference
// times the pixel's weight, (1 / fade) (fade - distance) strength, in
// floats: seven roundings (the reciprocal, the strength, the two integers
// and the three products) lie between the two, under 2^-21 |step|. Floats
// take twice as many pixels a vector as doubles; a step is taken only where
// its rounding is certain at twice that bound.
[[gnu::always_inline]] inline std::int32_t stepped(std::int32_t current, std::int32_t maximum, float weight,
                                                   bool& settled)
{
    constexpr float shifter = 0x1.8p23f;
    const float step = static_cast<float>(wrappingDifference(maximum, current)) * weight;
    const float rounded = (step + shifter) - shifter;
    // Below 2^22, where the shifter rounds to a whole number.
    const bool fits = std::fabs(step) < 0x1p22f;
    settled = settled & fits & (0.5f - std::fabs(step - rounded) > std::fabs(step) * 0x1p-20f);
    const std::int32_t whole = static_cast<std::int32_t>(fits ? rounded : 0.0f);
    const std::int32_t value =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(current) + static_cast<std::uint32_t>(whole));
    return value > 255 ? 255 : value;
}

[[gnu::always_inline]] inline int applyColumn(const Constants& k, const std::int32_t* __restrict ring, int rows,
                                              std::int32_t* __restrict red, std::int32_t* __restrict green,
                                              std::int32_t* __restrict blue, std::int32_t* __restrict pending)
{
    int count = 0;
    for (int j = 0; j < rows; ++j) {
        const std::int32_t distance = ring[j];
        // The same for the three channels.
        const float weight = k.reciprocalFade * static_cast<float>(wrappingDifference(k.fade, distance)) * k.strength;
        bool settled = true;
        const std::int32_t r = stepped(red[j], k.maxima[0], weight, settled);
        const std::int32_t g = stepped(green[j], k.maxima[1], weight, settled);
        const std::int32_t b = stepped(blue[j], k.maxima[2], weight, settled);
        const bool inBand = distance >= 0;
        const bool write = inBand & settled;
        red[j] = write ? r : red[j];
        green[j] = write ? g : green[j];
        blue[j] = write ? b : blue[j];
        const bool open = inBand & !settled;
        pending[j] = open;
        count += open;
    }
    return count;
}

#define VELTO_APPLY(Set, Target)                                                                                       \
    Target int apply##Set(const Constants& k, const std::int32_t* ring, int rows, std::int32_t* red,                   \
                          std::int32_t* green, std::int32_t* blue, std::int32_t* pending)                              \
    {                                                                                                                  \
        return applyColumn(k, ring, rows, red, green, blue, pending);                                                  \
    }
VELTO_FOR_EACH_VECTOR_SET(VELTO_APPLY)
#undef VELTO_APPLY

// Whether any distance is in the band (not negative): the AND of all of
// them keeps its sign bit only when every one is negative.
bool anyInBand(const std::int32_t* ring, int rows)
{
    std::int32_t all = -1;
    for (int j = 0; j < rows; ++j) all &= ring[j];
    return all >= 0;
}

}  // namespace

ColourStep::ColourStep(const PassValues& v, VectorSet set)
    : apply_(forVectorSet(set, applyBaseline, applyAvx2, applyAvx512)), values_(v)
{
    // The strength as the rule computes it, 10 S / 1000 in extended
    // precision, then rounded to a float.
    const std::int32_t strength = static_cast<std::int32_t>(10 * static_cast<std::int64_t>(v.S));
    // No reciprocal of a fade of 0 or less: no pixel lies in such a band.
    k_ = {v.F > 0 ? static_cast<float>(1.0L / v.F) : 0.0f,
          static_cast<float>(static_cast<long double>(strength) / 1000),
          v.F,
          {v.Mr, v.Mg, v.Mb}};
}

int ColourStep::apply(const std::int32_t* ring, int rows, std::int32_t* red, std::int32_t* green, std::int32_t* blue,
                      std::int32_t* pending) const
{
    return apply_(k_, ring, rows, red, green, blue, pending);
}

void ColourStep::applyWithRule(const std::int32_t* ring, int rows, std::int32_t* red, std::int32_t* green,
                               std::int32_t* blue) const
{
    // In runs of rows, so that the marks of the open steps fit on the stack.
    constexpr int run = 64;
    std::array<std::int32_t, run> pending;
    for (int first = 0; first < rows; first += run) {
        const int n = std::min(run, rows - first);
        // Most points of a pass lie outside its band, where the planes keep
        // their values: a run with none in it is passed over.
        if (!anyInBand(ring + first, n)) continue;
        if (apply(ring + first, n, red + first, green + first, blue + first, pending.data()) == 0) continue;
        for (int k = 0; k < n; ++k) {
            if (!pending[k]) continue;
            std::int32_t* channels[3] = {red + first + k, green + first + k, blue + first + k};
            applyPassColour(values_, ring[first + k], [&](int c) -> std::int32_t& { return *channels[c]; });
        }
    }
}

}  // namespace velto
