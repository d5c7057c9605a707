#include "render/canvas.h"

#include <cstddef>

namespace velto {

void Canvas::CanvasSpaz()
{
    bytes_.assign(static_cast<std::size_t>(rowBytes) * size, 0);
    for (int k = 0; k < size; ++k) scanRows[k] = bytes_.data() + (size - 1 - k) * rowBytes;
}

void paintCanvas(const ColorPlanes& planes, Canvas& canvas)
{
    // The planes are read through local pointers, which the byte stores
    // cannot be taken to change.
    constexpr std::ptrdiff_t plane = std::ptrdiff_t{ColorPlanes::extent} * ColorPlanes::extent;
    const std::int32_t* const red = planes.data();
    const std::int32_t* const green = red + plane;
    const std::int32_t* const blue = green + plane;
    // Fifty columns at a time, so that the plane lines a row reads stay in
    // the cache for the rows after it.
    constexpr int blockColumns = 50;
    static_assert(Canvas::size % blockColumns == 0);
    for (int first = 0; first < Canvas::size; first += blockColumns) {
        for (int j = 0; j < Canvas::size; ++j) {
            std::uint8_t* bytes = canvas.scanRows[j] + 3 * first;
            for (std::ptrdiff_t i = first, at = first * std::ptrdiff_t{ColorPlanes::extent} + j;
                 i < first + blockColumns; ++i, at += ColorPlanes::extent, bytes += 3) {
                bytes[0] = static_cast<std::uint8_t>(blue[at]);
                bytes[1] = static_cast<std::uint8_t>(green[at]);
                bytes[2] = static_cast<std::uint8_t>(red[at]);
            }
        }
    }
}

}  // namespace velto
