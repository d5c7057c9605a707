#include "render/canvas.h"

namespace velto {

void Canvas::CanvasSpaz()
{
    bytes_.assign(static_cast<std::size_t>(rowBytes) * size, 0);
    for (int k = 0; k < size; ++k) scanRows[k] = bytes_.data() + (size - 1 - k) * rowBytes;
}

void paintCanvas(const ColorPlanes& planes, Canvas& canvas)
{
    for (int j = 0; j < Canvas::size; ++j) {
        std::uint8_t* row = canvas.scanRows[j];
        for (int i = 0; i < Canvas::size; ++i) {
            row[3 * i] = static_cast<std::uint8_t>(planes.at(2, i, j));
            row[3 * i + 1] = static_cast<std::uint8_t>(planes.at(1, i, j));
            row[3 * i + 2] = static_cast<std::uint8_t>(planes.at(0, i, j));
        }
    }
}

}  // namespace velto
