#include "render/pixel_commit.h"

#include "render/color_accumulation.h"
#include "render/colour_step.h"

#include <algorithm>
#include <array>

namespace velto {
namespace {

constexpr int side = Canvas::size;
constexpr int bandBlock = 32;

// Most columns of many pictures miss the band; they need no colour step.
bool anyInBand(const std::int32_t* distances, int rows)
{
    std::int32_t largest = -1;
    for (int j = 0; j < rows; ++j) largest = std::max(largest, distances[j]);
    return largest >= 0;
}

// The canvas bytes of the band's pixels of a column; no other pixel of a
// drawn pass changes.
void writeBandBytes(const std::int32_t* distances, int rows, const std::int32_t* red, const std::int32_t* green,
                    const std::int32_t* blue, std::uint8_t* bottom)
{
    std::uint8_t* bytes = bottom;
    for (int j = 0; j < rows; ++j, bytes -= Canvas::rowBytes) {
        if (distances[j] < 0) continue;
        bytes[0] = static_cast<std::uint8_t>(blue[j]);
        bytes[1] = static_cast<std::uint8_t>(green[j]);
        bytes[2] = static_cast<std::uint8_t>(red[j]);
    }
}

// Every pixel of a pass that is not drawn takes the canvas colour: all the
// planes and bytes before end, row by row, since a canvas row is contiguous
// and a plane column is.
void commitUndrawn(const PassValues& v, const std::int32_t* ring, int firstColumn, int endColumn, int end,
                   ColorPlanes& planes, Canvas& canvas)
{
    for (int i = firstColumn; i < endColumn; ++i) {
        const int rows = std::clamp(end - i * side, 0, side);
        for (int j = 0; j < rows; ++j)
            applyPassColour(v, ring[i * side + j], [&](int c) -> std::int32_t& { return planes.at(c, i, j); });
    }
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

}  // namespace

void commitColumns(const PassValues& v, const std::int32_t* ring, int firstColumn, int endColumn,
                   int end, ColorPlanes& planes, Canvas& canvas, VectorSet vectors)
{
    if (!v.drawn) {
        commitUndrawn(v, ring, firstColumn, endColumn, end, planes, canvas);
        return;
    }
    // Nothing lies in a band of no width.
    if (v.F <= 0) return;
    const ColourStep step(v, vectors);
    std::array<std::int32_t, bandBlock> pending;
    for (int i = firstColumn; i < endColumn; ++i) {
        const int rows = std::clamp(end - i * side, 0, side);
        const std::int32_t* distances = ring + i * side;
        std::int32_t* red = &planes.at(0, i, 0);
        std::int32_t* green = &planes.at(1, i, 0);
        std::int32_t* blue = &planes.at(2, i, 0);
        // A band crosses a column in a run or two of rows: blocks without
        // any of them are skipped.
        for (int first = 0; first < rows; first += bandBlock) {
            const int count = std::min(bandBlock, rows - first);
            if (!anyInBand(distances + first, count)) continue;
            // The few steps the doubles leave open take the rule itself.
            if (step.apply(distances + first, count, red + first, green + first, blue + first, pending.data()) > 0)
                for (int n = 0; n < count; ++n)
                    if (pending[n])
                        applyPassColour(v, distances[first + n],
                                        [&](int c) -> std::int32_t& { return planes.at(c, i, first + n); });
            writeBandBytes(distances + first, count, red + first, green + first, blue + first,
                           canvas.scanRows[first] + 3 * i);
        }
    }
}

}  // namespace velto
