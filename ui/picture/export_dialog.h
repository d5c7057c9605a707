#pragma once

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

// Asks for the scale of a large render, showing the size it gives and an
// estimate of its time and file size; a print size (in centimetres or
// inches) at a resolution picks the scale that covers it, and once typed
// shows the size that scale prints at.
class ExportDialog : public QDialog {
    Q_OBJECT
public:
    // secondsAtScaleOne: the render's time at 1x; pngBytesAtScaleOne: the
    // picture's PNG size at 1x.
    ExportDialog(QWidget* parent, double secondsAtScaleOne, double pngBytesAtScaleOne);

    int scale() const;
    int dotsPerInch() const;
    int antiAlias() const;
    QString estimate() const;

private:
    void pickScaleForPrint();
    void showPrintSize();
    // Print units in an inch: 2.54 centimetres, or 1 inch.
    double unitsPerInch() const;

    QSpinBox* scale_;
    QDoubleSpinBox* printSize_;
    QComboBox* printUnit_;
    QSpinBox* dotsPerInch_;
    QSpinBox* antiAlias_;
    QLabel* estimate_;
    double seconds_;
    double bytes_;
    bool settingPrint_ = false;
};
