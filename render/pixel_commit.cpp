#include "render/pixel_commit.h"

#include "render/column_kernel.h"

#include <algorithm>
#include <array>

namespace velto {
namespace {

constexpr int side = Canvas::size;
constexpr int bandBlock = ChangedBlocks::rowsPerBlock;

// Whether any pixel of these rows lies in the band; blocks without one
// need no colour step. Outside it every distance is negative: the sign
// bits of all of them, and'ed, say whether one is not.
bool anyInBand(const std::int32_t* distances, int rows)
{
    std::int32_t all = -1;
    for (int j = 0; j < rows; ++j) all &= distances[j];
    return all >= 0;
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

// Every pixel of a pass that is not drawn takes the canvas colour.
void commitUndrawn(const PassValues& v, int firstColumn, int endColumn, int end, ColorPlanes& planes, Canvas* canvas,
                   ChangedBlocks& changed)
{
    for (int i = firstColumn; i < endColumn; ++i) {
        const int rows = std::clamp(end - i * side, 0, side);
        clearColumnPlanes(v, rows, &planes.at(0, i, 0), &planes.at(1, i, 0), &planes.at(2, i, 0));
        changed.columns[i] = ChangedBlocks::firstRows(rows);
    }
    if (canvas) paintColumns(planes, firstColumn, endColumn, end, *canvas);
}

// A drawn pass moves only the pixels of its band. A band crosses a column
// in a run or two of rows, so blocks of rows without any of them are
// skipped; the blocks with some are marked, a bit each, per column.
using BandBlocks = decltype(ChangedBlocks::columns);

int markBandBlocks(const std::int32_t* ring, int firstColumn, int endColumn, int end, BandBlocks& marked)
{
    int count = 0;
    for (int i = firstColumn; i < endColumn; ++i) {
        const int rows = std::clamp(end - i * side, 0, side);
        marked[i] = 0;
        for (int block = 0, first = 0; first < rows; ++block, first += bandBlock)
            if (anyInBand(ring + i * side + first, std::min(bandBlock, rows - first))) {
                marked[i] |= std::uint32_t{1} << block;
                ++count;
            }
    }
    return count;
}

}  // namespace

void commitColumns(const PassValues& v, const std::int32_t* ring, int firstColumn, int endColumn, int end,
                   ColorPlanes& planes, Canvas* canvas, VectorSet vectors, ChangedBlocks& changed)
{
    if (!v.drawn) {
        commitUndrawn(v, firstColumn, endColumn, end, planes, canvas, changed);
        return;
    }
    BandBlocks& marked = changed.columns;
    // Nothing lies in a band of no width.
    if (v.F <= 0) {
        std::fill(marked.begin() + firstColumn, marked.begin() + endColumn, 0);
        return;
    }
    const int withBand = markBandBlocks(ring, firstColumn, endColumn, end, marked);
    // A band scattered over most blocks is written faster row by row, after
    // the steps; else each block's bytes follow its steps.
    const bool scattered = 2 * withBand > (endColumn - firstColumn) * ChangedBlocks::blocksPerColumn;
    const ColourStep step(v, vectors);
    for (int i = firstColumn; i < endColumn; ++i) {
        const int rows = std::clamp(end - i * side, 0, side);
        const std::int32_t* distances = ring + i * side;
        std::int32_t* red = &planes.at(0, i, 0);
        std::int32_t* green = &planes.at(1, i, 0);
        std::int32_t* blue = &planes.at(2, i, 0);
        for (int block = 0, first = 0; first < rows; ++block, first += bandBlock) {
            if (!(marked[i] >> block & 1)) continue;
            const int n = std::min(bandBlock, rows - first);
            step.applyWithRule(distances + first, n, red + first, green + first, blue + first);
            if (canvas && !scattered)
                writeBandBytes(distances + first, n, red + first, green + first, blue + first,
                               canvas->scanRows[first] + 3 * i);
        }
    }
    if (canvas && scattered) paintColumns(planes, firstColumn, endColumn, end, *canvas);
}

}  // namespace velto
