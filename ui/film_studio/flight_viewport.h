#pragma once

#include "render/camera.h"

#include <QImage>
#include <QWidget>

// The picture through the film's camera: drag to pan, the wheel zooms about
// the pointer, Shift+wheel turns the view; the arrow keys pan, + and - zoom
// and [ and ] turn it from the keyboard. The frame's shape fills the widget
// as far as it can, the rest dark.
class FlightViewport : public QWidget {
    Q_OBJECT
public:
    explicit FlightViewport(QWidget* parent);

    // The frame shown and the camera it was made with, for a film frame of
    // filmWidth x filmHeight pixels (what the camera's zoom is counted in).
    void show(const QImage& frame, const velto::Camera& camera, int filmWidth, int filmHeight);
    QSize sizeHint() const override;

signals:
    // The camera the user moved the view to.
    void cameraMoved(const velto::Camera& camera);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRectF frameRect() const;
    // Film pixels per widget pixel.
    double filmPixelsPerPixel() const;
    void pan(QPointF widgetPixels);
    void zoomAbout(QPointF widgetPoint, double factor);
    void turn(double degrees);

    QImage frame_;
    velto::Camera camera_;
    int filmWidth_ = 1280, filmHeight_ = 720;
    QPointF dragFrom_;
};
