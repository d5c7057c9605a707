#pragma once

#include "render/vector_sets.h"
#include "render/pass_values.h"

#include <cstdint>

namespace velto {

// The colour rule of a drawn pass, a column at a time, in vector floats:
// a step is taken only where its error bound proves that it rounds as the
// extended-precision rule does (render/exact_pass.md).
class ColourStep {
public:
    ColourStep(const PassValues& values, VectorSet set);

    // Steps the channel values of `rows` pixels of a column toward the max
    // colours where ring[j] is in the band. Pixels the floats cannot settle
    // are left as they are and marked in pending; returns how many.
    int apply(const std::int32_t* ring, int rows, std::int32_t* red, std::int32_t* green, std::int32_t* blue,
              std::int32_t* pending) const;
    // The whole rule for a column: the floats, then the rule itself for the
    // few steps they leave open.
    void applyWithRule(const std::int32_t* ring, int rows, std::int32_t* red, std::int32_t* green,
                       std::int32_t* blue) const;

    struct Constants {
        float reciprocalFade, strength;
        std::int32_t fade, maxima[3];
    };

private:
    int (*apply_)(const Constants&, const std::int32_t*, int, std::int32_t*, std::int32_t*, std::int32_t*,
                  std::int32_t*);
    PassValues values_;
    Constants k_;
};

}  // namespace velto
