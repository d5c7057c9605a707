/*
 * Fills the film's controls from a FlightSettings and turns the user's changes back into one.
 * show() sets the controls with showing_ on, so the signals this sets off are ignored; a change by
 * the user reaches changed(), directly or through presetChosen(), which lays the controls' values
 * over a copy of shown_ and emits edited(). changed() does not renew shown_, so the receiver has
 * to hand the new settings back through show(), or the next change is built on the old ones.
 */
#include "ui/film_studio/film_settings_panel.h"

#include "export/frame_png.h"
#include "export/video_encoder.h"
#include "film/film_plan.h"
#include "render/sample_average.h"
#include "ui/model/frame_sizes.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include <cmath>

namespace {

// Rates on offer, not a limit: show() adds a flight's own rate when it is not among them.
constexpr int rates[] = {24, 25, 30, 50, 60};
// The order is shared with the items of format_ and with the index tests below: 1 takes VP9's
// quality scale, 2 has no quality.
const char* const formats[] = {"mp4", "webm", "png"};

}  // namespace

FilmSettingsPanel::FilmSettingsPanel(QWidget* parent) : QWidget(parent)
{
    size_ = new QComboBox(this);
    size_->setAccessibleName(tr("Frame size"));
    for (const FrameSize& size : frameSizes) size_->addItem(tr(size.caption), QSize(size.width, size.height));
    size_->addItem(tr("Custom size"));
    width_ = number(2, velto::maxFrameWidth, tr("Frame width"));
    width_->setSuffix(tr(" px wide"));
    height_ = number(2, velto::maxFrameHeight, tr("Frame height"));
    height_->setSuffix(tr(" px high"));
    fps_ = new QComboBox(this);
    fps_->setAccessibleName(tr("Frame rate"));
    format_ = new QComboBox(this);
    format_->addItems({tr("H.264 (.mp4)"), tr("VP9 (.webm)"), tr("PNG frames")});
    format_->setAccessibleName(tr("Format"));
    // The upper end of 63 holds only until show() sets the maximum of the format chosen.
    quality_ = number(0, 63, tr("Quality"));
    quality_->setPrefix(tr("quality "));
    quality_->setToolTip(tr("Constant rate factor: lower is better and larger; 0 is lossless"));
    antiAlias_ = number(1, velto::maxAntiAlias, tr("Anti-aliasing"));
    antiAlias_->setPrefix(tr("AA "));
    antiAlias_->setToolTip(tr("Each pixel the mean of A × A points: fine rings shimmer less, A × A times the work"));
    perPass_ = number(0, 700, tr("Frames per pass"));
    perPass_->setSpecialValueText(tr("Finished picture"));
    perPass_->setSuffix(tr(" frames a pass"));
    perPass_->setToolTip(tr("Film the painting as it grows, each drawn pass in this many frames"));
    shutter_ = new QDoubleSpinBox(this);
    shutter_->setRange(0, 1);
    shutter_->setDecimals(3);
    shutter_->setSingleStep(0.1);
    shutter_->setSpecialValueText(tr("No motion blur"));
    shutter_->setPrefix(tr("shutter "));
    shutter_->setAccessibleName(tr("Shutter"));
    shutter_->setToolTip(tr("Motion blur: the share of a frame's interval the shutter is open"));
    timeSamples_ = number(2, static_cast<int>(velto::maxTimeSamples), tr("Time samples"));
    timeSamples_->setSuffix(tr(" moments"));
    timeSamples_->setToolTip(tr("Moments of the open shutter averaged: each costs a frame's work"));
    seconds_ = new QDoubleSpinBox(this);
    seconds_->setRange(0.001, 86400);
    seconds_->setDecimals(3);
    seconds_->setSuffix(tr(" s"));
    seconds_->setAccessibleName(tr("Film length"));

    // Connected only once items and ranges are set: the first item added moves a combo box from
    // index -1 to 0, and changed() would then run before the later controls exist.
    connect(size_, &QComboBox::currentIndexChanged, this, &FilmSettingsPanel::presetChosen);
    for (QComboBox* choice : {fps_, format_})
        connect(choice, &QComboBox::currentIndexChanged, this, &FilmSettingsPanel::changed);
    for (QDoubleSpinBox* box : {shutter_, seconds_})
        connect(box, &QDoubleSpinBox::valueChanged, this, &FilmSettingsPanel::changed);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    const QList<QWidget*> first{size_, width_, height_, fps_, format_, quality_};
    const QList<QWidget*> second{antiAlias_, perPass_, shutter_, timeSamples_, seconds_};
    for (int column = 0; column < first.size(); ++column) grid->addWidget(first[column], 0, column);
    for (int column = 0; column < second.size(); ++column) grid->addWidget(second[column], 1, column);
    const std::pair<QWidget*, const char*> named[] = {{size_, "studioSize"},
                                                      {width_, "studioWidth"},
                                                      {height_, "studioHeight"},
                                                      {fps_, "studioRate"},
                                                      {format_, "studioFormat"},
                                                      {quality_, "studioQuality"},
                                                      {antiAlias_, "studioAntiAliasing"},
                                                      {perPass_, "studioPerPass"},
                                                      {shutter_, "studioShutter"},
                                                      {timeSamples_, "studioTimeSamples"},
                                                      {seconds_, "studioLength"}};
    for (const auto& [widget, name] : named) widget->setObjectName(QString::fromLatin1(name));
}

// The range is set before the connection: a minimum of 2 moves a new box from 0 to 2, and that
// signal would call changed() while the pointers of later controls are still unset.
QSpinBox* FilmSettingsPanel::number(int low, int high, const QString& name)
{
    auto* box = new QSpinBox(this);
    box->setRange(low, high);
    box->setAccessibleName(name);
    connect(box, &QSpinBox::valueChanged, this, &FilmSettingsPanel::changed);
    return box;
}

void FilmSettingsPanel::show(const velto::FlightSettings& settings, double seconds)
{
    shown_ = settings;
    shownSeconds_ = seconds;
    // The setters below emit as they go; without the flag a half-filled panel would be read as an
    // edit.
    showing_ = true;
    const int width = settings.width.value_or(1280), height = settings.height.value_or(720);
    width_->setValue(width);
    height_->setValue(height);
    int preset = size_->count() - 1;  // custom
    // The last item, the custom size, carries no data and is left out of the search; a size that
    // matches no preset stays on it.
    for (int index = 0; index + 1 < size_->count(); ++index)
        if (size_->itemData(index).toSize() == QSize(width, height)) preset = index;
    size_->setCurrentIndex(preset);

    const int rate = settings.framesPerSecond.value_or(30);
    fps_->clear();
    for (const int offered : rates) fps_->addItem(tr("%1 frames/s").arg(offered), offered);
    // A flight at 48 frames/s gets an item of its own, since findData would give -1 and leave
    // nothing chosen. The clear above drops the one added for an earlier flight.
    if (fps_->findData(rate) < 0) fps_->addItem(tr("%1 frames/s").arg(rate), rate);
    fps_->setCurrentIndex(fps_->findData(rate));

    const std::string format = settings.format.value_or("mp4");
    // A name not in the list is found at 3, which the remainder turns into 0, mp4.
    const int chosen = static_cast<int>(std::find(std::begin(formats), std::end(formats), format) - formats) % 3;
    format_->setCurrentIndex(chosen);
    const bool video = chosen != 2;
    quality_->setEnabled(video);
    if (video) {
        const velto::VideoFormat videoFormat = chosen == 1 ? velto::VideoFormat::VP9 : velto::VideoFormat::H264;
        // The maximum goes first because setValue clamps to the range in force: a value above the
        // former format's maximum would be cut.
        quality_->setMaximum(velto::maxQuality(videoFormat));
        quality_->setValue(settings.quality.value_or(velto::defaultQuality(videoFormat)));
    }
    antiAlias_->setValue(settings.antiAlias.value_or(1));
    perPass_->setValue(settings.framesPerPass.value_or(0));
    shutter_->setValue(settings.shutter.value_or(0));
    timeSamples_->setValue(settings.timeSamples.value_or(velto::defaultTimeSamples));
    // Moments count only while the shutter is open; changed() drops them as well when it is 0.
    timeSamples_->setEnabled(settings.shutter.value_or(0) > 0);
    seconds_->setValue(seconds);
    // A growing painting's film is as long as its growth.
    seconds_->setEnabled(!settings.framesPerPass);
    showing_ = false;
}

// Writes both sides of a preset under showing_ and then calls changed() once, so edited() does not
// go out with the new width and the old height. The custom item has no data, so its size is
// invalid and the boxes keep what they hold.
void FilmSettingsPanel::presetChosen()
{
    if (showing_) return;
    const QSize size = size_->currentData().toSize();
    if (size.isValid()) {
        showing_ = true;
        width_->setValue(size.width());
        height_->setValue(size.height());
        showing_ = false;
    }
    changed();
}

void FilmSettingsPanel::changed()
{
    if (showing_) return;
    // The copy carries through what has no control here, such as the sound.
    velto::FlightSettings settings = shown_;
    settings.width = width_->value();
    settings.height = height_->value();
    settings.framesPerSecond = fps_->currentData().toInt();
    const int format = std::clamp(format_->currentIndex(), 0, 2);
    // A quality belongs to its format's scale: a new format starts at its default.
    const bool sameFormat = settings.format.value_or("mp4") == formats[format];
    settings.format = formats[format];
    if (format == 2 || !sameFormat)
        settings.quality.reset();
    else
        settings.quality = quality_->value();
    settings.antiAlias = antiAlias_->value();
    // 0 is stored as no value, not as 0: show() enables the length by whether framesPerPass is
    // set.
    if (perPass_->value() > 0)
        settings.framesPerPass = perPass_->value();
    else
        settings.framesPerPass.reset();
    if (shutter_->value() > 0) {
        settings.shutter = shutter_->value();
        settings.timeSamples = timeSamples_->value();
    } else {
        settings.shutter.reset();
        settings.timeSamples.reset();
    }
    // The box rounds to three decimals: a film of 10/3 s shows as 3.333, off by 0.00033, which is
    // no edit, while one step up, 3.334, is off by 0.00067 and is. Without the margin, changing
    // another control would write the rounded length into the flight.
    if (std::fabs(seconds_->value() - shownSeconds_) >= 0.0005) settings.seconds = seconds_->value();
    emit edited(settings);
}
