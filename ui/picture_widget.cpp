/*
 * Paints a picture from borrowed bytes and turns mouse events into signals, with leftPressed_
 * carrying a press over to its release.
 */
#include "ui/picture_widget.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the background, so paintEvent must cover the widget itself, even before
    // there is a picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureWidget::showCanvas(const unsigned char* bytes)
{
    // QImage wraps these bytes without copying them: they must stay valid while image_ is painted.
    image_ = QImage(bytes, 700, 700, 2100, QImage::Format_BGR888);
}

void PictureWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (image_.isNull())
        painter.fillRect(rect(), palette().window());
    else
        painter.drawImage(0, 0, image_);
}

void PictureWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) leftPressed_ = true;
}

void PictureWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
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
    emit contextRequested();
}
