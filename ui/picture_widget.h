#pragma once

#include <QImage>
#include <QWidget>

// Shows the canvas one to one and turns mouse input into clicks: a left
// press and release inside is a click (a double-click counts once), a
// right-click asks for the context action and shows no menu.
class PictureWidget : public QWidget {
    Q_OBJECT
public:
    explicit PictureWidget(QWidget* parent = nullptr);

    // The canvas bytes: 700 rows of 2100 bytes, blue, green, red, top row first.
    void showCanvas(const unsigned char* bytes);

signals:
    void clicked();
    void contextRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QImage image_;
    bool leftPressed_ = false;
};
