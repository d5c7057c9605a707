#pragma once

#include "render/double_sine.h"
#include "render/field.h"
#include "render/vector_sets.h"

#include <atomic>
#include <cstdint>

namespace velto {

namespace certified {
struct BlockBoxes;
}

// The field of a pass that cannot fail, evaluated in doubles with a bound on
// the distance from the reference (the C library's sine, extended
// precision) carried along: a pixel is decided only where the bound proves
// the reference's band distance (render/exact_pass.md).
class CertifiedField {
public:
    // basesShared: every point has the pass's one pair of warp bases, even
    // where the style lets them follow the cursor.
    explicit CertifiedField(const Field& field, VectorSet set = bestVectorSet(), bool basesShared = false);

    // For each of count pixels of one column, at dx from the origin and
    // dy[n] from it upward, with warp bases bx[n] and by[n]: the band
    // distance, or Field::undecided. Returns how many are undecided.
    int bands(double dx, const double* dy, const std::int32_t* bx, const std::int32_t* by, std::int32_t* band,
              int count) const;
    // The same for points each at an offset (dx[n], dy[n]) of its own.
    int bandsAt(const double* dx, const double* dy, const std::int32_t* bx, const std::int32_t* by, std::int32_t* band,
                int count) const;

    // Whether every point at offsets within [dx0, dx1] x [dy0, dy1], with
    // warp bases bx and by, is proved outside the band (never for a style
    // without proofs): such a pass changes nothing there.
    bool boxOutside(double dx0, double dx1, double dy0, double dy1, std::int32_t bx, std::int32_t by) const;

    // Without rotation, styles 0 to 2 (takesAxes): the same from the plane's
    // X of a column and its warp term or terms (style 1: sine and cosine of
    // 2X / G; style 2: P), and for each row its Y and terms (style 1: sine
    // and cosine of 2Y / G in first and second; style 2: Q in first), all
    // computed with the reference's operations.
    struct AxisValues {
        double coordinate, first, second;
    };
    static bool takesAxes(int warpStyle);
    int bandsFromAxes(const AxisValues& column, const double* y, const double* first, const double* second,
                      std::int32_t* band, int count) const;

    // One pixel's |d - W| in doubles and the bound on its distance from the
    // reference's; decided is false where a sine argument was beyond the
    // double sine's reach or a rounding of style 2 was not certain.
    struct Estimate {
        double u, error;
        bool decided;
    };
    // As the pass's instruction set computes it.
    Estimate estimateAt(double dx, double dy, std::int32_t bx, std::int32_t by) const;

    // The constants of the pass in doubles.
    struct Constants {
        double cosA, sinA, zoom, Ox, Oy;
        double G, Bx, By, XM1, XM2, YM1, YM2, W, F;
        struct Reciprocal {
            double value, bound;
        };
        Reciprocal inverseG, halfInverseBx, halfInverseBy, inverseGBx, inverseGBy;
        // a^2 + b^2 beyond the one or below the other: outside the band
        // (-1 where no such square exists).
        double outerSquare, innerSquare;
    };

private:
    int style_;
    VectorSet set_;
    bool basesVary_;
    int (*bands_)(const Constants&, double, const double*, const std::int32_t*, const std::int32_t*, std::int32_t*,
                  int);
    int (*pointBands_)(const Constants&, const double*, const double*, const std::int32_t*, const std::int32_t*,
                       std::int32_t*, int);
    // Whether each of a chunk of blocks of points is outside the band
    // (render/certified_ring.h); null where no block is proved.
    void (*boxesOutside_)(const Constants&, const certified::BlockBoxes&, int, std::int32_t*);
    // Whether a block of rows of a column without rotation, from their
    // axis values, is outside the band; null where no block is proved.
    using AxesBlockOutside = bool (*)(const Constants&, const AxisValues&, const double*, const double*, const double*,
                                      int);
    static AxesBlockOutside axesBlockOutsideFor(int style);
    AxesBlockOutside axesBlockOutside_;
    Estimate (*estimate_)(const Constants&, double, double, double, double);
    // Which of `blocks` blocks of size points from first on (of count)
    // are outside the band, into outside.
    template <class Offsets>
    void proveBlocks(Offsets dx, const double* dy, const std::int32_t* bx, const std::int32_t* by, int first,
                     int blocks, int size, int count, std::int32_t* outside) const;
    Constants k_;
};

// The double sine as the kernels of an instruction set compute it: fused
// multiply-adds where the set has them round differently, within the same
// bound.
SineCosine kernelSineCosine(VectorSet set, double t);

// Pixels the doubles left undecided, for benchmarks and tests to report.
inline std::atomic<long> undecidedPixels{0};
// Blocks of pixels proved outside the band before any was evaluated, and
// all blocks looked at, for benchmarks and tests to report; counted only
// when they ask (countBlocks): threads adding to one counter for every
// column cost as much as proving the column's blocks.
inline std::atomic<long> blocksSkipped{0}, blocksSeen{0};
inline std::atomic<bool> countBlocks{false};
// Off: every pixel is evaluated, for tests and benchmarks to compare with.
inline std::atomic<bool> skipOutsideBlocksOn{true};

}  // namespace velto
