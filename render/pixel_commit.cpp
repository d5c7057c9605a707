#include "render/pixel_commit.h"

#include "render/color_accumulation.h"

#include <algorithm>

namespace velto {
namespace {

constexpr int side = Canvas::size;

}  // namespace

void commitColumns(const PassValues& v, const std::int32_t* ring, int firstColumn, int endColumn,
                   int end, ColorPlanes& planes, Canvas& canvas)
{
    for (int i = firstColumn; i < endColumn; ++i) {
        const int rows = std::clamp(end - i * side, 0, side);
        for (int j = 0; j < rows; ++j) {
            applyPassColour(v, ring[i * side + j], [&](int c) -> std::int32_t& { return planes.at(c, i, j); });
            std::uint8_t* bytes = canvas.scanRows[j] + 3 * i;
            bytes[0] = static_cast<std::uint8_t>(planes.at(2, i, j));
            bytes[1] = static_cast<std::uint8_t>(planes.at(1, i, j));
            bytes[2] = static_cast<std::uint8_t>(planes.at(0, i, j));
        }
    }
}

}  // namespace velto
