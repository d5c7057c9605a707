/*
 * Draws a film frame fitted into the widget and turns mouse, wheel and key input into a new
 * camera. Input ends in pan, zoomAbout or turn, which change the widget's own copy of the camera
 * and send it out with cameraMoved. The picture is not redrawn for that camera here: the owner
 * answers the signal by calling show with a new frame. Distances pass through three units on the
 * way: widget pixels, film pixels and canvas pixels.
 */
#include "ui/film_studio/flight_viewport.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>
#include <numbers>

namespace {

// A wheel notch (120 eighths of a degree) zooms by this much or turns 5°.
constexpr double zoomPerNotch = 1.25, degreesPerNotch = 5;

// A vector of frame pixels as canvas pixels: turned by the camera's
// rotation (counter-clockwise on screen, y down) and divided by its zoom.
QPointF onCanvas(QPointF framePixels, const velto::Camera& camera)
{
    // With rotation 90 and zoom 2, the frame vector (100, 0) turns to (0, 100) and becomes (0, 50)
    // on the canvas.
    const double angle = camera.rotation * std::numbers::pi / 180;
    const double c = std::cos(angle), s = std::sin(angle);
    return QPointF(c * framePixels.x() - s * framePixels.y(), s * framePixels.x() + c * framePixels.y()) / camera.zoom;
}

}  // namespace

FlightViewport::FlightViewport(QWidget* parent) : QWidget(parent)
{
    // Focus by Tab as well as by click, without which the keys below could not be reached from the
    // keyboard.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(320, 180);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(tr("Camera view"));
    setAccessibleDescription(tr("Arrow keys pan, plus and minus zoom, brackets turn the view"));
}

QSize FlightViewport::sizeHint() const
{
    return {480, 300};
}

// Sends no cameraMoved, so it can be called in answer to that signal without a loop. Both film
// sizes must be above zero, as frameRect divides by them.
void FlightViewport::show(const QImage& frame, const velto::Camera& camera, int filmWidth, int filmHeight)
{
    frame_ = frame;
    camera_ = camera;
    filmWidth_ = filmWidth;
    filmHeight_ = filmHeight;
    update();
}

QRectF FlightViewport::frameRect() const
{
    // The smaller scale fits both ways: a 1280 x 720 film in a 640 x 480 widget has 0.5 and 0.67,
    // so it is drawn 640 x 360, with 60 pixels left above and below.
    const double scale =
        std::min(static_cast<double>(width()) / filmWidth_, static_cast<double>(height()) / filmHeight_);
    const QSizeF size(filmWidth_ * scale, filmHeight_ * scale);
    return {QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size};
}

double FlightViewport::filmPixelsPerPixel() const
{
    return filmWidth_ / frameRect().width();
}

void FlightViewport::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Shadow));
    const QRectF target = frameRect();
    if (!frame_.isNull()) painter.drawImage(target, frame_);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
    // An outline drawn with a one pixel pen reaches a pixel past the rectangle's width and height,
    // so it is made smaller to stay on the picture.
    painter.drawRect(target.adjusted(0, 0, -1, -1));
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DashLine));
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void FlightViewport::pan(QPointF widgetPixels)
{
    const QPointF move = onCanvas(widgetPixels * filmPixelsPerPixel(), camera_);
    // The centre moves against the drag, so the picture follows the pointer. At zoom 2 with 2 film
    // pixels to a widget pixel, a drag of 10 to the right takes 10 from centreX.
    camera_.centreX -= move.x();
    camera_.centreY -= move.y();
    emit cameraMoved(camera_);
}

void FlightViewport::zoomAbout(QPointF widgetPoint, double factor)
{
    // The canvas point under the pointer stays under it.
    const QPointF offset = (widgetPoint - frameRect().center()) * filmPixelsPerPixel();
    const QPointF before = onCanvas(offset, camera_);
    // Limited before the second onCanvas, so at either limit both points are equal and the centre
    // stays. Otherwise, from zoom 1 to 1.25, an offset of 100 film pixels covers 100 canvas pixels
    // before and 80 after, and the centre moves by the 20 between.
    camera_.zoom = std::clamp(camera_.zoom * factor, 1e-4, 1e7);
    const QPointF after = onCanvas(offset, camera_);
    camera_.centreX += before.x() - after.x();
    camera_.centreY += before.y() - after.y();
    emit cameraMoved(camera_);
}

void FlightViewport::turn(double degrees)
{
    camera_.rotation += degrees;
    emit cameraMoved(camera_);
}

void FlightViewport::mousePressEvent(QMouseEvent* event)
{
    dragFrom_ = event->position();
    setFocus(Qt::MouseFocusReason);
}

void FlightViewport::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) return;
    pan(event->position() - dragFrom_);
    // Moved along at each event, so pan gets just the step since the last one.
    dragFrom_ = event->position();
}

void FlightViewport::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    // Some platforms report the wheel as sideways while a modifier is held, so x is used when y is
    // 0. Half a notch, 60, gives 0.5 and a zoom of about 1.12.
    const double notches = (delta.y() != 0 ? delta.y() : delta.x()) / 120.0;
    if (notches == 0) return;
    if (event->modifiers() & Qt::ShiftModifier)
        turn(notches * degreesPerNotch);
    else
        zoomAbout(event->position(), std::pow(zoomPerNotch, notches));
    event->accept();
}

void FlightViewport::keyPressEvent(QKeyEvent* event)
{
    const double step = std::min(width(), height()) / 10.0;
    switch (event->key()) {
    case Qt::Key_Left:
        // Left moves the picture right, as a drag would, so the view goes left over it.
        return pan({step, 0});
    case Qt::Key_Right:
        return pan({-step, 0});
    case Qt::Key_Up:
        return pan({0, step});
    case Qt::Key_Down:
        return pan({0, -step});
    case Qt::Key_Plus:
    // On many keyboards plus is Shift and the equals key; this takes it without Shift.
    case Qt::Key_Equal:
        return zoomAbout(frameRect().center(), zoomPerNotch);
    case Qt::Key_Minus:
        return zoomAbout(frameRect().center(), 1 / zoomPerNotch);
    case Qt::Key_BracketLeft:
        return turn(degreesPerNotch);
    case Qt::Key_BracketRight:
        return turn(-degreesPerNotch);
    default:
        QWidget::keyPressEvent(event);
    }
}
