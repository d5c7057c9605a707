/*
 * Keeps the studio window in step with the flight held in editor_ and renders its preview. After a
 * change to the flight, edited() saves a copy and runs showFlight(), which refills the controls,
 * plans the frames and makes the sampler, then goes through setFrame() to showFrame(). That
 * renders the current frame on the calling thread, and showEstimate() works from the time it took.
 * Cameras in previewPlan_ are in the preview's pixels, while moved_ and the keys are in the
 * film's, so zooms are converted wherever the two meet.
 */
#include "ui/film_studio/film_studio.h"

#include "ui/film_studio/studio_shared.h"
#include "ui/shell/action_table.h"
#include "export/sound_track.h"
#include "export/video_encoder.h"
#include "params/velto_error.h"
#include "ui/film_studio/detail_strip.h"
#include "ui/film_studio/film_settings_panel.h"
#include "ui/film_studio/flight_viewport.h"
#include "ui/model/main_window_model.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>

using namespace studio;

FilmStudio::FilmStudio(velto::MainWindowModel& model, Runner run, Queue queue, QWidget* parent)
    : ToolWindow(parent), model_(model), run_(std::move(run)), queue_(std::move(queue)),
      pool_(0, velto::ThreadPriority::Normal)
{
    setWindowTitle(tr("Film studio"));
    setObjectName(QStringLiteral("FilmStudio"));
    setAccessibleName(windowTitle());
    // readFlight() below replaces this flight only if it returns, so after a failed read the
    // window opens on the whole picture.
    velto::Flight flight = editor_.flight();
    flight.keys.front().camera = velto::wholePicture(defaultSize.first, defaultSize.second);
    // What was composed last time, if it is still a flight.
    const std::string kept = keptFlightPath(model_);
    // With an error code, exists() gives false where it cannot look, instead of throwing out of
    // the constructor.
    std::error_code missing;
    if (!kept.empty() && std::filesystem::exists(kept, missing)) {
        try {
            flight = velto::readFlight(kept);
        } catch (const velto::Error&) {
            // An unreadable copy of our own is no reason to refuse the window.
        }
    }
    // Only the width is tested: a flight without one gets both sides of the default.
    if (!flight.settings.width) std::tie(flight.settings.width, flight.settings.height) = defaultSize;
    editor_.load(std::move(flight));
    // The controls have to exist before showFlight() fills them.
    buildControls();
    connect(&playing_, &QTimer::timeout, this, [this] {
        // Playing ends on the last frame and does not go round: of 90 frames, 89 + 1 reaches 90
        // and stops the timer. An empty plan stops it at the first tick.
        if (frame() + 1 >= static_cast<int>(previewPlan_.size())) {
            playing_.stop();
            play_->setText(tr("&Play"));
            return;
        }
        setFrame(frame() + 1);
    });
    showFlight();
}

std::pair<int, int> FilmStudio::filmSize() const
{
    const velto::FlightSettings& settings = editor_.flight().settings;
    return {settings.width.value_or(defaultSize.first), settings.height.value_or(defaultSize.second)};
}

int FilmStudio::framesPerSecond() const
{
    return editor_.flight().settings.framesPerSecond.value_or(30);
}

// Scales the longer side to previewSide, up as well as down: 1280 x 720 becomes 320 x 180. The
// floor of 2 keeps a very long, thin frame from rounding to nothing.
std::pair<int, int> FilmStudio::previewSize() const
{
    const auto [width, height] = filmSize();
    const double scale = static_cast<double>(previewSide) / std::max(width, height);
    return {std::max(2, static_cast<int>(std::lround(width * scale))),
            std::max(2, static_cast<int>(std::lround(height * scale)))};
}

// Fits the flight to the size before planning, so the cameras come back in pixels of that size:
// showFlight() asks at the preview's, addKey() and renderFilm() at the film's. With the shutter at
// 0 a single time sample is asked for, whatever timeSamples holds.
std::vector<velto::FilmFrame> FilmStudio::plan(int width, int height) const
{
    const velto::Flight flight = velto::flightAtSize(editor_.flight(), width, height);
    const velto::FlightSettings& settings = flight.settings;
    const double shutter = settings.shutter.value_or(0);
    return velto::keyedFlightFrames(flight, model_.filmPasses(), framesPerSecond(), settings.seconds, shutter,
                                    shutter > 0 ? settings.timeSamples.value_or(velto::defaultTimeSamples) : 1);
}

// The slider is where the current frame is kept; setFrame() brings the spin box into line with it.
int FilmStudio::frame() const
{
    return time_->value();
}

// Clamps to the plan, or to 0 when the plan is empty, and renders even if the frame stays the
// same, which showFlight() relies on. A camera moved to in the view but not made a key is dropped
// here.
void FilmStudio::setFrame(int frame)
{
    frame = std::clamp(frame, 0, std::max(0, static_cast<int>(previewPlan_.size()) - 1));
    moved_.reset();
    showing_ = true;
    time_->setValue(frame);
    frame_->setValue(frame);
    showing_ = false;
    timeLabel_->setText(tr("%1 s").arg(static_cast<double>(frame) / framesPerSecond(), 0, 'f', 2));
    detail_->setCurrent(frame);
    showFrame();
}

// To be called after each change to editor_; the copy is written before the previews are made, so
// it does not depend on their success.
void FilmStudio::edited()
{
    actions_->updateEnabled();
    keep();
    showFlight();
}

void FilmStudio::keep() const
{
    const std::string kept = keptFlightPath(model_);
    // An empty path means there is nowhere to keep a copy.
    if (kept.empty()) return;
    try {
        velto::writeFlight(editor_.flight(), kept);
    } catch (const velto::Error&) {
        // The studio's own copy is a convenience; the flight is still here.
    }
}

void FilmStudio::showFlight()
{
    const velto::Flight& flight = editor_.flight();
    showing_ = true;
    // Read before the row count changes; if the table gets shorter, the selection falls back to
    // its last row.
    const int row = keys_->currentRow();
    keys_->setRowCount(static_cast<int>(flight.keys.size()));
    for (std::size_t k = 0; k < flight.keys.size(); ++k) {
        const velto::Keyframe& key = flight.keys[k];
        // In the order of the table's columns, which index this array; keyTyped() lists its fields
        // in the same order.
        const double values[] = {key.t, key.camera.centreX, key.camera.centreY, key.camera.zoom, key.camera.rotation};
        for (int column = Time; column <= Rotation; ++column)
            keys_->setItem(static_cast<int>(k), column, new QTableWidgetItem(QString::number(values[column], 'g', 10)));
        // Takes the easing's value as the index of its name, so the items of easing_ have to
        // follow the order of the enum.
        auto* easing = new QTableWidgetItem(easing_->itemText(static_cast<int>(key.easing)));
        easing->setFlags(easing->flags() & ~Qt::ItemIsEditable);
        keys_->setItem(static_cast<int>(k), EasingColumn, easing);
    }
    keys_->setCurrentCell(std::min(row, keys_->rowCount() - 1), 0);
    loop_->setChecked(flight.loop);

    sound_->setText(flight.settings.sound
                        ? tr("So&und: %1").arg(QFileInfo(QFile::decodeName(flight.settings.sound->c_str())).fileName())
                        : tr("So&und…"));
    // The ampersand marks the shortcut letter and is not to be read out.
    sound_->setAccessibleName(sound_->text().remove(QLatin1Char('&')));
    noSound_->setEnabled(flight.settings.sound.has_value());
    showing_ = false;

    const auto [previewWidth, previewHeight] = previewSize();
    // Emptied before the attempt, so a failure cannot leave the former flight's frames on show.
    previewPlan_.clear();
    sampler_.reset();
    problem_.clear();
    // A picture without its record, or a flight that cannot be flown, is
    // said where the estimate goes: no box at every edit.
    try {
        previewPlan_ = plan(previewWidth, previewHeight);
        shownPasses_ = model_.filmPasses();
        sampler_ = std::make_unique<velto::FrameSampler>(shownPasses_, previewWidth, previewHeight,
                                                         flight.settings.antiAlias.value_or(1), pool_);
        // Measured at half the preview's size: enough to tell detail from none.
        const int stripWidth = std::max(2, previewWidth / 2), stripHeight = std::max(2, previewHeight / 2);
        detail_->measure(shownPasses_, plan(stripWidth, stripHeight), stripWidth, stripHeight);
    } catch (const velto::Error& error) {
        // The sampler may already exist when a later step throws, so showFrame() looks at the plan
        // as well. The empty call to measure() drops any measuring under way for the strip.
        previewPlan_.clear();
        shownPasses_.clear();
        detail_->measure({}, {}, 2, 2);
        problem_ = QString::fromStdString(error.what());
    }
    // While growing, the length comes from the frame count, not the keys: 240 frames at 30 a
    // second are 8 s.
    const bool growing = flight.settings.framesPerPass && !previewPlan_.empty();
    settings_->show(flight.settings, growing ? static_cast<double>(previewPlan_.size()) / framesPerSecond()
                                             : velto::flightLength(flight));
    std::vector<double> keyFrames;
    // A key at 1.25 s and 30 frames/s lies at 37.5, between two frames.
    for (const velto::Keyframe& key : flight.keys) keyFrames.push_back(key.t * framesPerSecond());
    detail_->setKeys(std::move(keyFrames));
    const int last = std::max(0, static_cast<int>(previewPlan_.size()) - 1);
    showing_ = true;
    // A shorter range pulls the slider's value down with it, so frame() below is already within
    // the new plan.
    time_->setRange(0, last);
    frame_->setRange(0, last);
    showing_ = false;
    setFrame(frame());
}

void FilmStudio::showFrame()
{
    if (!sampler_ || previewPlan_.empty()) {
        view_->show(QImage(), velto::Camera{}, filmSize().first, filmSize().second);
        showEstimate();
        return;
    }
    const auto [width, height] = previewSize();
    const auto [filmWidth, filmHeight] = filmSize();
    // The view's camera is in the film's pixels; the preview's zoom is the
    // same view at its own size.
    const double toPreview = static_cast<double>(std::min(width, height)) / std::min(filmWidth, filmHeight);
    // A copy, since a moved camera changes it below and the plan has to keep the path's own. For a
    // 320 x 180 preview of a 1280 x 720 film toPreview is 0.25, so a planned zoom of 100 is 400 in
    // the film.
    velto::FilmFrame shown = previewPlan_[static_cast<std::size_t>(frame())];
    velto::Camera filmCamera = shown.camera;
    filmCamera.zoom /= toPreview;
    if (moved_) {
        filmCamera = *moved_;
        shown.camera = *moved_;
        shown.camera.zoom *= toPreview;
        // The plan made the shutter's data for the camera on the path, not for the one moved to.
        shown.shutter.clear();
    }
    QImage image(width, height, QImage::Format_RGB888);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    QElapsedTimer clock;
    clock.start();
    sampler_->render(shown, rgb.data());
    secondsPerPreviewPixel_ = clock.nsecsElapsed() / 1e9 / (static_cast<double>(width) * height);
    // Copied row by row because QImage pads each line to a multiple of 4 bytes: 213 pixels take
    // 639 bytes in rgb but 640 in the image.
    for (int j = 0; j < height; ++j)
        std::copy_n(rgb.data() + static_cast<std::size_t>(j) * width * 3, width * 3, image.scanLine(j));
    preview_ = image;
    view_->show(image, filmCamera, filmWidth, filmHeight);
    showEstimate();
}

void FilmStudio::showEstimate()
{
    if (!problem_.isEmpty()) {
        estimate_->setText(problem_);
        estimate_->setAccessibleName(tr("Estimate: %1").arg(problem_));
        return;
    }
    const auto [width, height] = filmSize();
    // Worked out in double, as a film's pixels soon pass the range of an int: 1920 x 1080 over
    // 1100 frames is about 2.28 billion.
    const double pixels = static_cast<double>(width) * height * static_cast<double>(previewPlan_.size());
    const int format = formatIndex(editor_.flight().settings);
    const double megabytes = pixels * bitsPerPixel[format] / 8 / 1e6;
    const double seconds = pixels * secondsPerPreviewPixel_;
    const auto frames = static_cast<int>(previewPlan_.size());
    // Rounded up either way: 89.2 s reads as 90 s, and 90 s as 2 min.
    const QString time = seconds < 90 ? tr("%1 s").arg(std::ceil(seconds)) : tr("%1 min").arg(std::ceil(seconds / 60));
    const QString size = QString::number(megabytes, 'f', megabytes < 10 ? 1 : 0);
    estimate_->setText(frames == 1 ? tr("1 frame, about %1 to render, about %2 MB").arg(time, size)
                                   : tr("%1 frames, about %2 to render, about %3 MB").arg(frames).arg(time, size));
    // A screen reader says what the estimate is, not only that it is one.
    estimate_->setAccessibleName(tr("Estimate: %1").arg(estimate_->text()));
}

void FilmStudio::pictureChanged()
{
    if (!isVisible()) return;
    // The window shows its state after every event; only a new record
    // makes the previews anew.
    try {
        // Compared with the record the previews were made from, so an unchanged one costs no
        // rendering.
        if (sampler_ && model_.filmPasses() == shownPasses_) return;
    } catch (const velto::Error&) {
        if (!sampler_) return;
    }
    showFlight();
}

void FilmStudio::closeEvent(QCloseEvent* event)
{
    // Otherwise the timer would go on rendering frames for a closed window.
    playing_.stop();
    keep();
    event->accept();
}
