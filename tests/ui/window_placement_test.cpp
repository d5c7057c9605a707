#include "ui/shell/window_placement.h"

#include <gtest/gtest.h>

// The window keeps its place where it fits, and is moved just inside the
// screen's available area where it does not, on small and scaled screens.
TEST(WindowPlacement, KeepsItsPlaceWhereItFitsAndMovesInsideWhereNot)
{
    const QSize window(854, 703);
    const QMargins frame(4, 32, 4, 4);
    const QPoint usual(262, 160);
    struct Case {
        QRect available;
        QPoint expected;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1080}, usual},  // fits where it always was
        {{0, 0, 1280, 1024}, usual},
        {{0, 0, 1366, 740}, {262, 1}},      // 1366 x 768 with a 28-pixel panel at the bottom
        {{0, 28, 1366, 740}, {262, 29}},    // the panel at the top
        {{0, 0, 1024, 600}, {162, 0}},      // too small: the title bar stays in view
        {{1366, 0, 1366, 740}, {1366, 1}},  // a second screen to the right
        {{0, 0, 683, 384}, {0, 0}},         // 1366 x 768 at scale 2, in device-independent pixels
    };
    for (const Case& c : cases) {
        const QPoint at = placeInside(c.available, window, usual, frame);
        EXPECT_EQ(at, c.expected) << c.available.width() << "x" << c.available.height();
        const QRect framed(at, QSize(window.width() + 8, window.height() + 36));
        if (c.available.contains(QRect(c.available.topLeft(), framed.size()))) {
            EXPECT_TRUE(c.available.contains(framed)) << c.available.width() << "x" << c.available.height();
        }
        EXPECT_GE(at.y(), c.available.top());
        EXPECT_GE(at.x(), c.available.left());
    }
}
