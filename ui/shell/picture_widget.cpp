/*
 * Paints a 700 by 700 canvas centred at a whole-number scale and maps widget points back to canvas
 * pixels. Painting and mapping share the same scale and offset helpers, so a click lands on the
 * pixel that is seen there. Mouse events become signals, with leftPressed_ linking a press to its
 * release.
 */
#include "ui/shell/picture_widget.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the background, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureWidget::showCanvas(const unsigned char* bytes)
{
    // QImage wraps these bytes without copying them, so the buffer must outlive image_. A row is
    // 700 * 3 = 2100 bytes.
    image_ = QImage(bytes, 700, 700, 2100, QImage::Format_BGR888);
}

int PictureWidget::screenPixelsPerCanvasPixel() const
{
    // The small addition keeps a ratio a hair under 2 from dropping to 1; a ratio of 1.5 gives 1.
    return std::max(1, static_cast<int>(std::floor(devicePixelRatioF() + 1e-9)));
}

double PictureWidget::offsetInScreenPixels() const
{
    const double spare = width() * devicePixelRatioF() - 700.0 * screenPixelsPerCanvasPixel();
    // A 700-wide widget at ratio 1.5 has 1050 - 700 = 350 spare screen pixels, so the offset is
    // 175.
    return std::max(0.0, std::floor(spare / 2));
}

QPoint PictureWidget::canvasPointAt(QPointF local) const
{
    const double scale = screenPixelsPerCanvasPixel(), ratio = devicePixelRatioF();
    const double offset = offsetInScreenPixels();
    // Rounding down, not towards zero, makes a point just left of the picture -1 instead of 0.
    return {static_cast<int>(std::floor((local.x() * ratio - offset) / scale)),
            static_cast<int>(std::floor((local.y() * ratio - offset) / scale))};
}

void PictureWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double ratio = devicePixelRatioF();
    if (image_.isNull() || ratio != screenPixelsPerCanvasPixel()) painter.fillRect(rect(), palette().window());
    if (image_.isNull()) return;
    // Drawn at a whole number of screen pixels per canvas pixel, nearest
    // neighbour: the painter does not smooth unless asked to.
    QImage shown = image_;
    shown.setDevicePixelRatio(ratio / screenPixelsPerCanvasPixel());
    const double at = offsetInScreenPixels() / ratio;
    painter.drawImage(QPointF(at, at), shown);
}

void PictureWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) leftPressed_ = true;
}

void PictureWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    // A release outside the widget cancels the click.
    const bool click = leftPressed_ && rect().contains(event->position().toPoint());
    leftPressed_ = false;
    if (click) emit clicked();
}

void PictureWidget::mouseDoubleClickEvent(QMouseEvent*)
{
    // The second press of a double-click is not a click.
    leftPressed_ = false;
}

void PictureWidget::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (event->modifiers() & Qt::ShiftModifier)
        emit menuRequested(event->globalPos());
    else
        emit contextRequested();
}
