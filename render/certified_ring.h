#pragma once

// The steps of the certified field after the warp: from the plane point and
// the warp offsets, each with its bound, to |d - W| and the band distance
// (render/exact_pass.md). Shared by the field's two vector kernels.
#include "render/certified_field.h"

#include <algorithm>
#include <cmath>

namespace velto::certified {

using Constants = CertifiedField::Constants;

// A value in doubles and a bound on its distance from the reference's.
struct Bounded {
    double value, error;
};

// Two sines' product times amplitude, plus base: e1 + e2 + e1 e2 from the
// sines (each at most 1), and the roundings of both evaluations.
[[gnu::always_inline]] inline double productError(double amplitude, double e1, double e2, double result)
{
    const double a = std::fabs(amplitude);
    return a * (e1 + e2 + e1 * e2) + (a + std::fabs(result)) * 0x1p-51;
}

// a = XM1 X - XM2 P and b likewise, with their bounds.
struct RingTerms {
    double a, b, ea, eb;
};
[[gnu::always_inline]] inline RingTerms ringTerms(const Constants& k, Bounded X, Bounded Y, Bounded p, Bounded q)
{
    const double a1 = k.XM1 * X.value, a2 = k.XM2 * p.value, b1 = k.YM1 * Y.value, b2 = k.YM2 * q.value;
    const double ea =
        std::fabs(k.XM1) * X.error + std::fabs(k.XM2) * p.error + (std::fabs(a1) + std::fabs(a2)) * 0x1p-52;
    const double eb =
        std::fabs(k.YM1) * Y.error + std::fabs(k.YM2) * q.error + (std::fabs(b1) + std::fabs(b2)) * 0x1p-52;
    return {a1 - a2, b1 - b2, ea, eb};
}

[[gnu::always_inline]] inline CertifiedField::Estimate ringEstimate(const Constants& k, const RingTerms& t,
                                                                    bool decided)
{
    const double d = std::sqrt(t.a * t.a + t.b * t.b);
    const double u = std::fabs(d - k.W);
    const double error = (t.ea + t.eb + d * 0x1p-51 + u * 0x1p-52) * (1 + 0x1p-20) + (u + 1) * 0x1p-50;
    return {u, error, decided};
}

[[gnu::always_inline]] inline CertifiedField::Estimate ringEstimate(const Constants& k, Bounded X, Bounded Y, Bounded p,
                                                                    Bounded q, bool decided)
{
    return ringEstimate(k, ringTerms(k, X, Y, p, q), decided);
}

// The band distance the estimate proves, as a double: r = u rounded half to
// even where no half-integer lies within the error of u, -1 where u is
// beyond F - 1/2 whichever way it rounds, else Field::undecided.
[[gnu::always_inline]] inline double decidedBand(const Constants& k, const CertifiedField::Estimate& e)
{
    constexpr double shifter = 0x1.8p52;
    const double rounded = (e.u + shifter) - shifter;
    const bool rounds = (e.u < 0x1p50) & (0.5 - std::fabs(e.u - rounded) > e.error);
    const bool outside = e.u - e.error > k.F - 0.5;
    const double inBand = rounded < k.F ? rounded : -1.0;
    return rounds ? inBand : outside ? -1.0 : double(Field::undecided);
}

// Where P and Q can lie whatever the sines: centre and radius, from
// |sin|, |cos| <= 1 (and |sin cos| <= 1/2), widened for the roundings.
struct Range {
    double centre, radius;
};
template <int Style>
[[gnu::always_inline]] inline void warpRange([[maybe_unused]] const Constants& k, double bx, double by, Range& p,
                                             Range& q)
{
    constexpr double widen = 1 + 0x1p-40;
    if constexpr (Style == 1 || Style == 3) {
        p = {bx, std::fabs(bx) * widen};
        q = {by, std::fabs(by) * widen};
    } else if constexpr (Style == 0) {
        p = {0, 0};  // no warp
        q = {0, 0};
    } else if constexpr (Style == 2) {
        p = {bx, std::fabs(k.G)};  // Round(v) with |v| <= |G|, G a whole number
        q = {by, std::fabs(k.G)};
    } else {
        p = {bx / 2, bx / 2 * widen};
        q = {0, bx / 2 * widen};
    }
}

// Outside the band for every plane point within x and y and every P and Q
// in their ranges: the box of (a, b) they allow lies, with the roundings,
// farther than F - 1/2 from the ring.
[[gnu::always_inline]] inline bool outsideForRanges(const Constants& k, Bounded x, Bounded y, Range p, Range q)
{
    const double a1 = k.XM1 * x.value, a2 = k.XM2 * p.centre, b1 = k.YM1 * y.value, b2 = k.YM2 * q.centre;
    const double ar = std::fabs(k.XM2) * p.radius + std::fabs(k.XM1) * x.error +
                      (std::fabs(a1) + std::fabs(a2) + std::fabs(k.XM2) * p.radius) * 0x1p-50;
    const double br = std::fabs(k.YM2) * q.radius + std::fabs(k.YM1) * y.error +
                      (std::fabs(b1) + std::fabs(b2) + std::fabs(k.YM2) * q.radius) * 0x1p-50;
    const double ac = std::fabs(a1 - a2), bc = std::fabs(b1 - b2);
    const double gapA = ac > ar ? ac - ar : 0.0, gapB = bc > br ? bc - br : 0.0;
    const double nearest = std::sqrt(gapA * gapA + gapB * gapB);
    const double farthest = std::sqrt((ac + ar) * (ac + ar) + (bc + br) * (bc + br));
    const double fromRing = k.W < nearest ? nearest - k.W : k.W > farthest ? k.W - farthest : 0.0;
    return fromRing - (farthest + std::fabs(k.W) + 1) * 0x1p-49 > k.F - 0.5;
}

// Outside the band for any P and Q the style allows.
template <int Style>
[[gnu::always_inline]] inline bool outsideWhateverTheSines(const Constants& k, Bounded x, Bounded y, double bx,
                                                           double by)
{
    Range p{0, 0}, q{0, 0};
    warpRange<Style>(k, bx, by, p, q);
    return outsideForRanges(k, x, y, p, q);
}

// Blocks of pixels whose plane points provably all lie outside the band are
// not evaluated: their band distances are -1, as evaluating them would give.
// Most of a pass's pixels lie far from its ring.
constexpr int skipBlock = 32;

// The plane points of the pixels in the box [dx0, dx1] x [dy0, dy1] of
// offsets from the origin: X and Y are affine in dx and dy, so they lie
// within the box's spread of the centre's, which carries the roundings of
// the box's farthest point.
[[gnu::always_inline]] inline void planeBox(const Constants& k, double dx0, double dx1, double dy0, double dy1,
                                            Bounded& X, Bounded& Y)
{
    const double cx = 0.5 * (dx0 + dx1), cy = 0.5 * (dy0 + dy1);
    const double hx = 0.5 * (dx1 - dx0), hy = 0.5 * (dy1 - dy0);
    const double c = std::fabs(k.cosA), s = std::fabs(k.sinA);
    const double spreadX = k.zoom * (c * hx + s * hy), spreadY = k.zoom * (c * hy + s * hx);
    const double reach = k.zoom * (std::fabs(cx) + hx + std::fabs(cy) + hy);
    X.value = k.zoom * (k.cosA * cx - k.sinA * cy) + k.Ox;
    Y.value = k.zoom * (k.cosA * cy + k.sinA * cx) + k.Oy;
    X.error = spreadX * (1 + 0x1p-40) + (reach + std::fabs(X.value) + spreadX) * 0x1p-48;
    Y.error = spreadY * (1 + 0x1p-40) + (reach + std::fabs(Y.value) + spreadY) * 0x1p-48;
}

// Blocks are proved a chunk at a time, in one loop the compiler vectorizes:
// the boxes of offsets of up to blocksAtOnce blocks and their warp bases.
// The loop runs over whole vectors of boxesPerVector boxes, the last padded
// with copies of the last box: a loop's scalar remainder costs as much as
// many vectors.
constexpr int blocksAtOnce = 64;
constexpr int boxesPerVector = 8;
struct BlockBoxes {
    double dx0[blocksAtOnce], dx1[blocksAtOnce], dy0[blocksAtOnce], dy1[blocksAtOnce];
    double bx[blocksAtOnce], by[blocksAtOnce];
    // Whether the block's pixels share their warp bases (they do, but for
    // style 4 across a change of cursor reading); no proof otherwise.
    std::int32_t sameBases[blocksAtOnce];
};

// Blocks are first proved a group at a time, as one block of blocksPerGroup:
// where points lie close together (large renders, films zoomed in) most
// groups are proved outside, for a fraction of the proofs.
constexpr int blocksPerGroup = 8;

// Runs evaluate(first, n), which returns how many it left undecided, on the
// runs of blocks that boxes(first, blocks, size, outside) does not prove
// outside the band (blocks of size points from first on), and gives the
// others -1 (outside has room for blocks rounded up to whole vectors).
// Returns how many are undecided. Without proofs (proves false), every
// pixel is evaluated.
template <class Boxes, class Evaluate>
[[gnu::always_inline]] inline int skipOutsideBlocks(bool proves, int count, std::int32_t* band, Boxes boxes,
                                                    Evaluate evaluate)
{
    if (!proves || !skipOutsideBlocksOn.load(std::memory_order_relaxed)) return evaluate(0, count);
    int undecided = 0, pending = 0, skipped = 0;
    static_assert(blocksPerGroup % boxesPerVector == 0 && blocksAtOnce / blocksPerGroup <= boxesPerVector);
    std::int32_t outside[blocksAtOnce], groupOutside[boxesPerVector];
    for (int chunk = 0; chunk < count; chunk += skipBlock * blocksAtOnce) {
        const int blocks = std::min(blocksAtOnce, (count - chunk + skipBlock - 1) / skipBlock);
        const int groups = (blocks + blocksPerGroup - 1) / blocksPerGroup;
        boxes(chunk, groups, skipBlock * blocksPerGroup, groupOutside);
        for (int g = 0; g < groups; ++g) {
            const int first = g * blocksPerGroup, n = std::min(blocksPerGroup, blocks - first);
            if (groupOutside[g])
                std::fill_n(outside + first, n, 1);
            else
                boxes(chunk + first * skipBlock, n, skipBlock, outside + first);
        }
        for (int m = 0; m < blocks; ++m) {
            if (!outside[m]) continue;
            const int first = chunk + m * skipBlock, n = std::min(skipBlock, count - first);
            if (first > pending) undecided += evaluate(pending, first - pending);
            // A whole block of a known size is a few vector stores; a fill of
            // any size became a string store, whose start costs more.
            if (n == skipBlock)
                std::fill_n(band + first, skipBlock, -1);
            else
                std::fill_n(band + first, n, -1);
            pending = first + n;
            ++skipped;
        }
    }
    if (count > pending) undecided += evaluate(pending, count - pending);
    if (countBlocks.load(std::memory_order_relaxed)) {
        blocksSkipped.fetch_add(skipped, std::memory_order_relaxed);
        blocksSeen.fetch_add((count + skipBlock - 1) / skipBlock, std::memory_order_relaxed);
    }
    return undecided;
}

// The smallest and largest of n values (kept in registers: low and high may
// alias memory the values are in, for the compiler's knowledge).
[[gnu::always_inline]] inline void extent(const double* __restrict values, int n, double& low, double& high)
{
    double smallest = values[0], largest = values[0];
    for (int m = 1; m < n; ++m) {
        smallest = std::min(smallest, values[m]);
        largest = std::max(largest, values[m]);
    }
    low = smallest;
    high = largest;
}

// Whether n warp bases are all the first's (bits compared, so that the
// loop vectorizes).
[[gnu::always_inline]] inline bool sameBases(const std::int32_t* __restrict bx, const std::int32_t* __restrict by,
                                             int n)
{
    std::int32_t differ = 0;
    for (int m = 1; m < n; ++m) differ |= (bx[m] ^ bx[0]) | (by[m] ^ by[0]);
    return differ == 0;
}

}  // namespace velto::certified
