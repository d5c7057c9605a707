#include "render/canvas.h"

namespace velto {

void Canvas::CanvasSpaz()
{
    bytes_.assign(static_cast<std::size_t>(rowBytes) * size, 0);
    for (int k = 0; k < size; ++k) scanRows[k] = bytes_.data() + (size - 1 - k) * rowBytes;
}

}  // namespace velto
