#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a top-level window goes (its frame's top-left corner, as Qt places
// windows): at wanted when the window with its frame fits the screen's
// available area there, else moved just inside it, never off-screen or
// under a panel (its title bar in view first, when it cannot fit at all).
QPoint placeInside(const QRect& available, const QSize& window, const QPoint& wanted, const QMargins& frame);

// Where a tool window of this size opens (its frame's top-left corner):
// beside the main window (to its right, else its left, below, above) where
// the screen has room, else wherever inside the screen it hides least of
// the picture. main and picture are frame and picture rectangles on screen.
QPoint placeBeside(const QRect& available, const QRect& main, const QRect& picture, const QSize& window,
                   const QMargins& frame);

class QWidget;

// A resizable window made no larger than its screen's available area (its
// frame as the window manager draws it, estimated until shown) and placed
// inside it, where it stands or as close as it fits.
void fitOnScreen(QWidget& window);
