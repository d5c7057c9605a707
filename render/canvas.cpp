#include "render/canvas.h"

#include <algorithm>
#include <cstddef>

namespace velto {

void Canvas::CanvasSpaz()
{
    bytes_.assign(static_cast<std::size_t>(rowBytes) * size, 0);
    for (int k = 0; k < size; ++k) scanRows[k] = bytes_.data() + (size - 1 - k) * rowBytes;
}

void paintColumns(const ColorPlanes& planes, int firstColumn, int endColumn, int end, Canvas& canvas)
{
    constexpr int side = Canvas::size;
    // The planes are read through local pointers, which the byte stores
    // cannot be taken to change.
    constexpr std::ptrdiff_t columnStride = ColorPlanes::extent;
    const std::int32_t* const red = planes.data();
    const std::int32_t* const green = red + columnStride * ColorPlanes::extent;
    const std::int32_t* const blue = green + columnStride * ColorPlanes::extent;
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

void paintCanvas(const ColorPlanes& planes, Canvas& canvas)
{
    // Fifty columns at a time, so that the plane lines a row reads stay in
    // the cache for the rows after it.
    constexpr int blockColumns = 50;
    static_assert(Canvas::size % blockColumns == 0);
    for (int first = 0; first < Canvas::size; first += blockColumns)
        paintColumns(planes, first, first + blockColumns, Canvas::size * Canvas::size, canvas);
}

}  // namespace velto
