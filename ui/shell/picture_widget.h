#pragma once

#include <QImage>
#include <QWidget>

// Shows the canvas with a whole number of screen pixels per canvas pixel and
// no smoothing, so it stays sharp at any screen scale factor (one to one on
// an unscaled screen), and turns mouse input into clicks: a left press and
// release inside is a click (a double-click counts once), a right-click asks
// for the context action and shows no menu.
class PictureWidget : public QWidget {
    Q_OBJECT
public:
    explicit PictureWidget(QWidget* parent = nullptr);

    // The canvas bytes: 700 rows of 2100 bytes, blue, green, red, top row first.
    void showCanvas(const unsigned char* bytes);

    // The canvas pixel under a point of the widget, x right and y down from
    // the picture's top-left pixel; outside the picture below 0 or above 699.
    QPoint canvasPointAt(QPointF local) const;

signals:
    void clicked();
    void contextRequested();
    // A right-click with Shift held: the program's menu at that point.
    void menuRequested(QPoint globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Screen pixels per canvas pixel, and the picture's offset in screen
    // pixels, centred in the widget.
    int screenPixelsPerCanvasPixel() const;
    double offsetInScreenPixels() const;

    QImage image_;
    bool leftPressed_ = false;
};
