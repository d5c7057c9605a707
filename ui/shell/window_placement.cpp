#include "ui/shell/window_placement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The start of a span of length size at wanted, moved within [low, high).
int within(int wanted, int size, int low, int high)
{
    return std::max(low, std::min(wanted, high - size));
}

}  // namespace

QPoint placeInside(const QRect& available, const QSize& window, const QPoint& wanted, const QMargins& frame)
{
    const int width = window.width() + frame.left() + frame.right();
    const int height = window.height() + frame.top() + frame.bottom();
    return {within(wanted.x(), width, available.left(), available.left() + available.width()),
            within(wanted.y(), height, available.top(), available.top() + available.height())};
}

void fitOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    const QRect frame = window.frameGeometry(), inner = window.geometry();
    QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                     frame.bottom() - inner.bottom());
    if (margins.isNull()) margins = QMargins(4, 32, 4, 4);
    const QSize room(available.width() - margins.left() - margins.right(),
                     available.height() - margins.top() - margins.bottom());
    window.resize(window.size().boundedTo(room).expandedTo(window.minimumSize()));
    window.move(placeInside(available, window.size(), window.frameGeometry().topLeft(), margins));
}
