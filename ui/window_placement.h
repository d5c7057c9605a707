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
