#pragma once

#include "film/keyframes.h"

#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

// The film's settings as the studio edits them: frame size (a preset or
// typed), rate, format, quality, anti-aliasing, growth, motion blur and
// length. Each change gives the settings whole.
class FilmSettingsPanel : public QWidget {
    Q_OBJECT
public:
    explicit FilmSettingsPanel(QWidget* parent);
    // Shows settings whose film is `seconds` long.
    void show(const velto::FlightSettings& settings, double seconds);

signals:
    void edited(const velto::FlightSettings& settings);

private:
    void presetChosen();
    void changed();
    QSpinBox* number(int low, int high, const QString& name);

    velto::FlightSettings shown_;
    double shownSeconds_ = 0;
    bool showing_ = false;  // controls being set from the settings, not by the user
    QComboBox* size_;
    QSpinBox* width_;
    QSpinBox* height_;
    QComboBox* fps_;
    QComboBox* format_;
    QSpinBox* quality_;
    QSpinBox* antiAlias_;
    QSpinBox* perPass_;
    QDoubleSpinBox* shutter_;
    QSpinBox* timeSamples_;
    QDoubleSpinBox* seconds_;
};
