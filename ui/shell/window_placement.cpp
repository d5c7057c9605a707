/*
 * Chooses window positions that keep a window and its frame on the screen. Sizes are first
 * enlarged by the frame's margins, and positions are then limited by that outer size. The results
 * are outer top-left corners, as QWidget::move() expects for a top-level window.
 */
#include "ui/shell/window_placement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The start of a span of length size at wanted, moved within [low, high).
int within(int wanted, int size, int low, int high)
{
    // The low edge wins when the span does not fit. In [0, 1920), size 800 wanted at 1500 moves to
    // 1120, while size 2000 starts at 0, keeping the title bar's start in reach.
    return std::max(low, std::min(wanted, high - size));
}

}  // namespace

QPoint placeInside(const QRect& available, const QSize& window, const QPoint& wanted, const QMargins& frame)
{
    const int width = window.width() + frame.left() + frame.right();
    const int height = window.height() + frame.top() + frame.bottom();
    // left() + width() is the end just past the area; QRect::right() would be one less.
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
    // No difference between the two rectangles means that no frame is known, so typical margins
    // are assumed.
    if (margins.isNull()) margins = QMargins(4, 32, 4, 4);
    const QSize room(available.width() - margins.left() - margins.right(),
                     available.height() - margins.top() - margins.bottom());
    // The minimum size is applied last and wins, even if the window is then larger than the room.
    window.resize(window.size().boundedTo(room).expandedTo(window.minimumSize()));
    window.move(placeInside(available, window.size(), window.frameGeometry().topLeft(), margins));
}

QPoint placeBeside(const QRect& available, const QRect& main, const QRect& picture, const QSize& window,
                   const QMargins& frame)
{
    const QSize framed = window.grownBy(frame);
    const auto at = [&](int x, int y) { return QRect(QPoint(x, y), framed); };
    const int gap = 8;
    // Tried in order: right, left, below, above. With left 100 and width 700, right() is 799, so
    // the place on the right starts at 808, after a gap of 8.
    const QRect beside[] = {at(main.right() + 1 + gap, main.top()), at(main.left() - gap - framed.width(), main.top()),
                            at(main.left(), main.bottom() + 1 + gap),
                            at(main.left(), main.top() - gap - framed.height())};
    for (const QRect& place : beside)
        if (available.contains(place)) return place.topLeft();
    // No room beside it: of the places inside the screen, the one that
    // covers least of the picture (the first of equals).
    const auto inside = [&](QRect place) {
        // std::clamp needs its upper bound not to be under the lower one; the max ensures that for
        // a window wider than the screen, which then starts at the left edge.
        place.moveLeft(std::clamp(place.left(), available.left(),
                                  std::max(available.left(), available.right() + 1 - place.width())));
        place.moveTop(std::clamp(place.top(), available.top(),
                                 std::max(available.top(), available.bottom() + 1 - place.height())));
        return place;
    };
    // The last four start at the screen's corners and are pulled inside.
    const QRect corners[] = {inside(beside[0]),
                             inside(beside[1]),
                             inside(at(available.right(), available.bottom())),
                             inside(at(available.left(), available.bottom())),
                             inside(at(available.right(), available.top())),
                             inside(at(available.left(), available.top()))};
    const auto covered = [&](const QRect& place) {
        const QRect over = place.intersected(picture);
        // Places that miss the picture have an empty intersection and count as 0.
        return static_cast<long long>(over.width()) * over.height();
    };
    const QRect* best = &corners[0];
    for (const QRect& place : corners)
        if (covered(place) < covered(*best)) best = &place;
    return best->topLeft();
}
