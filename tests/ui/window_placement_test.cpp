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

// A tool window opens beside the main window where the screen has room,
// else where it hides least of the picture, always inside the screen.
TEST(WindowPlacement, AToolWindowOpensBesideTheMainWindowElseWhereItHidesLeastOfThePicture)
{
    const QMargins frame(4, 32, 4, 4);
    const QRect main(262, 160, 862, 758);  // the window with its frame
    const QRect picture(main.left() + 4 + 153, main.top() + 32 + 20, 700, 700);
    struct Case {
        QRect available;
        QSize tool;
        QPoint expected;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1080}, {400, 500}, {main.right() + 1 + 8, main.top()}},      // to its right
        {{-700, 0, 2620, 1080}, {800, 500}, {main.left() - 8 - 808, main.top()}},  // to its left
    };
    for (const Case& c : cases) EXPECT_EQ(placeBeside(c.available, main, picture, c.tool, frame), c.expected);
    // 1366 x 768: no room beside it; inside the screen, covering least of the picture.
    const QRect small(0, 0, 1366, 740);
    const QRect laptopMain(252, 0, 862, 758), laptopPicture(252 + 4 + 153, 52, 700, 700);
    for (const QSize tool : {QSize(500, 600), QSize(900, 700), QSize(300, 300)}) {
        const QPoint at = placeBeside(small, laptopMain, laptopPicture, tool, frame);
        const QRect placed(at, tool.grownBy(frame));
        EXPECT_TRUE(small.contains(placed)) << tool.width();
        const QRect over = placed.intersected(laptopPicture);
        // Against the screen's four corners, none of which covers less.
        for (const QPoint corner : {small.topLeft(), QPoint(small.right() + 1 - placed.width(), 0),
                                    QPoint(0, small.bottom() + 1 - placed.height()),
                                    QPoint(small.right() + 1 - placed.width(), small.bottom() + 1 - placed.height())}) {
            const QRect other = QRect(corner, placed.size()).intersected(laptopPicture);
            EXPECT_LE(static_cast<long long>(over.width()) * over.height(),
                      static_cast<long long>(other.width()) * other.height())
                << tool.width();
        }
    }
}
