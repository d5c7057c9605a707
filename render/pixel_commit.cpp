#include "render/pixel_commit.h"

#include "render/color_accumulation.h"

#include <algorithm>

namespace velto {
namespace {

constexpr int side = Canvas::size;

void setPlanes(ColorPlanes& planes, const PassValues& v, int i, int j, std::int32_t distance)
{
    if (!v.drawn) {
        for (int c = 0; c < 3; ++c) planes.at(c, i, j) = v.BG;
        return;
    }
    if (distance < 0) return;
    const std::int32_t maxima[3] = {v.Mr, v.Mg, v.Mb};
    for (int c = 0; c < 3; ++c)
        planes.at(c, i, j) =
            getNewColorValueAt(planes, i, j, maxima[c], c, v.F, distance, 10 * v.S, 1000);
}

}  // namespace

void commitColumns(const PassValues& v, const std::int32_t* ring, int firstColumn, int endColumn,
                   int end, ColorPlanes& planes, Canvas& canvas)
{
    for (int i = firstColumn; i < endColumn; ++i) {
        const int rows = std::clamp(end - i * side, 0, side);
        for (int j = 0; j < rows; ++j) {
            setPlanes(planes, v, i, j, ring[i * side + j]);
            std::uint8_t* bytes = canvas.scanRows[j] + 3 * i;
            bytes[0] = static_cast<std::uint8_t>(planes.at(2, i, j));
            bytes[1] = static_cast<std::uint8_t>(planes.at(1, i, j));
            bytes[2] = static_cast<std::uint8_t>(planes.at(0, i, j));
        }
    }
}

}  // namespace velto
