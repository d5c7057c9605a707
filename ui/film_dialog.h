#pragma once

#include "film/film_output.h"
#include "film/film_plan.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// Asks what film to make of the picture: the painting as it grows, a flight
// into the point last right-clicked on the picture, or a flight through a
// keyframe file; its frame size, frame rate and length.
class FilmDialog : public QDialog {
    Q_OBJECT
public:
    // point: the canvas point last right-clicked, if any.
    FilmDialog(QWidget* parent, std::optional<std::pair<double, double>> point);

    // The frame's size and anti-aliasing.
    velto::FrameShape shape() const;
    int framesPerSecond() const;
    // The film's frames for a record of these passes; throws Error for a
    // keyframe file that is not one.
    std::vector<velto::FilmFrame> plan(const std::vector<velto::PassRecord>& passes) const;

private:
    void chooseKeyframes();
    void showMode();

    std::optional<std::pair<double, double>> point_;
    QRadioButton* growth_;
    QRadioButton* intoPoint_;
    QRadioButton* throughKeys_;
    QLineEdit* keysFile_;
    QComboBox* size_;
    QSpinBox* fps_;
    QDoubleSpinBox* seconds_;
    QDoubleSpinBox* depth_;
    QSpinBox* perPass_;
    QSpinBox* antiAlias_;
};
