#include "render/pixel_commit.h"

#include "render/color_accumulation.h"
#include "render/colour_step.h"

#include <algorithm>
#include <array>

namespace velto {
namespace {

constexpr int side = Canvas::size;

// Most columns of many pictures miss the band; they need no colour step.
bool anyInBand(const std::int32_t* distances, int rows)
{
    std::int32_t largest = -1;
    for (int j = 0; j < rows; ++j) largest = std::max(largest, distances[j]);
    return largest >= 0;
}

}  // namespace

void commitColumns(const PassValues& v, const std::int32_t* ring, int firstColumn, int endColumn,
                   int end, ColorPlanes& planes, Canvas& canvas, VectorSet vectors)
{
    // Nothing lies in a band of no width; then only the canvas colour of an
    // undrawn pass is left to set.
    const bool stepped = v.drawn && v.F > 0;
    const ColourStep step(v, vectors);
    std::array<std::int32_t, side> pending;
    for (int i = firstColumn; i < endColumn; ++i) {
        const int rows = std::clamp(end - i * side, 0, side);
        const std::int32_t* distances = ring + i * side;
        std::int32_t* red = &planes.at(0, i, 0);
        std::int32_t* green = &planes.at(1, i, 0);
        std::int32_t* blue = &planes.at(2, i, 0);
        if (stepped && anyInBand(distances, rows)) {
            // The few steps the doubles leave open take the rule itself.
            if (step.apply(distances, rows, red, green, blue, pending.data()) > 0)
                for (int j = 0; j < rows; ++j)
                    if (pending[j])
                        applyPassColour(v, distances[j], [&](int c) -> std::int32_t& { return planes.at(c, i, j); });
        } else if (!v.drawn) {
            for (int j = 0; j < rows; ++j)
                applyPassColour(v, distances[j], [&](int c) -> std::int32_t& { return planes.at(c, i, j); });
        }
    }
    // The bytes row by row: a canvas row is contiguous, a plane column is.
    // The planes are read through local pointers, which the byte stores
    // cannot be taken to change.
    const std::int32_t* const red = &planes.at(0, 0, 0);
    const std::int32_t* const green = &planes.at(1, 0, 0);
    const std::int32_t* const blue = &planes.at(2, 0, 0);
    constexpr std::ptrdiff_t columnStride = ColorPlanes::extent;
    for (int j = 0; j < side; ++j) {
        std::uint8_t* bytes = canvas.scanRows[j] + 3 * firstColumn;
        // Columns whose pixel of row j comes before end.
        const int endHere = std::min(endColumn, (end - j + side - 1) / side);
        for (std::ptrdiff_t at = firstColumn * columnStride + j, stop = endHere * columnStride + j; at < stop;
             at += columnStride, bytes += 3) {
            bytes[0] = static_cast<std::uint8_t>(blue[at]);
            bytes[1] = static_cast<std::uint8_t>(green[at]);
            bytes[2] = static_cast<std::uint8_t>(red[at]);
        }
    }
}

}  // namespace velto
