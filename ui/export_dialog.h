#pragma once

#include <QDialog>

class QLabel;
class QSpinBox;

// Asks for the scale of a large render, showing the size it gives and an
// estimate of its time and file size.
class ExportDialog : public QDialog {
    Q_OBJECT
public:
    // secondsAtScaleOne: the render's time at 1x; pngBytesAtScaleOne: the
    // picture's PNG size at 1x.
    ExportDialog(QWidget* parent, double secondsAtScaleOne, double pngBytesAtScaleOne);

    int scale() const;
    QString estimate() const;

private:
    QSpinBox* scale_;
    QLabel* estimate_;
    double seconds_;
    double bytes_;
};
