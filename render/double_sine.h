#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace velto {

// Sine and cosine in doubles, branch-free so that a loop of them compiles to
// vector instructions. Arguments up to doubleSineLimit are reduced by pi/2
// given in four parts of at most 27 bits, whose products with the quadrant
// count (below 2^26) are exact; the results lie within doubleSineError of
// the true values (render/exact_pass.md). Larger arguments give meaningless
// values.
inline constexpr double doubleSineLimit = 0x1p26;
inline constexpr double doubleSineError = 0x1p-50;

struct SineCosine {
    double sine, cosine;
};

[[gnu::always_inline]] inline SineCosine doubleSineCosine(double t)
{
    constexpr double twoOverPi = 6.36619772367581382433e-01;
    constexpr double piOver2Part1 = 0x1.921fb54p+0;
    constexpr double piOver2Part2 = 0x1.10b461p-30;
    constexpr double piOver2Part3 = 0x1.a62633p-58;
    constexpr double piOver2Part4 = 0x1.45c06ep-86;
    // Adding 1.5 * 2^52 rounds to a whole number, halves to even, and leaves
    // it in the low bits of the representation.
    constexpr double shifter = 0x1.8p52;
    const double shifted = t * twoOverPi + shifter;
    const double k = shifted - shifter;
    const std::uint64_t quadrant = std::bit_cast<std::uint64_t>(shifted) & 3;
    double r = t - k * piOver2Part1;
    r = r - k * piOver2Part2;
    r = r - k * piOver2Part3;
    r = r - k * piOver2Part4;

    // Minimax polynomials on [-pi/4, pi/4], error below 2^-58.
    const double z = r * r;
    const double sinePoly = -1.66666666666666324348e-01 +
                            z * (8.33333333332248946124e-03 +
                                 z * (-1.98412698298579493134e-04 +
                                      z * (2.75573137070700676789e-06 +
                                           z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10))));
    const double cosinePoly = 4.16666666666666019037e-02 +
                              z * (-1.38888888888741095749e-03 +
                                   z * (2.48015872894767294178e-05 +
                                        z * (-2.75573143513906633035e-07 +
                                             z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11))));
    const double sineR = r + r * z * sinePoly;
    const double cosineR = 1.0 - 0.5 * z + z * z * cosinePoly;

    // sin(k pi/2 + r) and cos(k pi/2 + r) by the quadrant k mod 4.
    const bool swap = (quadrant & 1) != 0;
    const double sine = swap ? cosineR : sineR;
    const double cosine = swap ? sineR : cosineR;
    const bool negateSine = (quadrant & 2) != 0;
    const bool negateCosine = ((quadrant + 1) & 2) != 0;
    return {negateSine ? -sine : sine, negateCosine ? -cosine : cosine};
}

}  // namespace velto
