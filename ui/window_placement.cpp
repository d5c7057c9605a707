#include "ui/window_placement.h"

#include <algorithm>

namespace {

// The start of a span of length size at wanted, moved within [low, high).
int within(int wanted, int size, int low, int high)
{
    // low is applied last and so wins when the span is too long: size 1200 wanted at 50 in [0,
    // 1000) gives min(50, -200) = -200, then 0.
    return std::max(low, std::min(wanted, high - size));
}

}  // namespace

QPoint placeInside(const QRect& available, const QSize& window, const QPoint& wanted, const QMargins& frame)
{
    const int width = window.width() + frame.left() + frame.right();
    const int height = window.height() + frame.top() + frame.bottom();
    // The end is left plus width because QRect::right() is one less than that, and within takes an
    // exclusive end.
    return {within(wanted.x(), width, available.left(), available.left() + available.width()),
            within(wanted.y(), height, available.top(), available.top() + available.height())};
}
