#include "ui/film_studio/film_studio.h"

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

namespace {

constexpr int previewSide = 320;
constexpr std::pair<int, int> defaultSize{1280, 720};
// Rough bits per pixel of a frame at the default quality, for the estimate
// of the file's size before it is made.
constexpr double bitsPerPixel[] = {0.12, 0.08, 14};

enum Column { Time, CentreX, CentreY, Zoom, Rotation, EasingColumn, Columns };

std::string localPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// 0 H.264, 1 VP9, 2 PNG frames.
int formatIndex(const velto::FlightSettings& settings)
{
    const std::string format = settings.format.value_or("mp4");
    return format == "webm" ? 1 : format == "png" ? 2 : 0;
}

std::string keptFlightPath(const velto::MainWindowModel& model)
{
    const std::string& folder = model.stateFolder.path();
    return folder.empty() ? std::string() : (std::filesystem::path(folder) / "film-studio.json").string();
}

}  // namespace

FilmStudio::FilmStudio(velto::MainWindowModel& model, Runner run, Queue queue, QWidget* parent)
    : ToolWindow(parent), model_(model), run_(std::move(run)), queue_(std::move(queue)),
      pool_(0, velto::ThreadPriority::Normal)
{
    setWindowTitle(tr("Film studio"));
    setObjectName(QStringLiteral("FilmStudio"));
    setAccessibleName(windowTitle());
    velto::Flight flight = editor_.flight();
    flight.keys.front().camera = velto::wholePicture(defaultSize.first, defaultSize.second);
    // What was composed last time, if it is still a flight.
    const std::string kept = keptFlightPath(model_);
    std::error_code missing;
    if (!kept.empty() && std::filesystem::exists(kept, missing)) {
        try {
            flight = velto::readFlight(kept);
        } catch (const velto::Error&) {
            // An unreadable copy of our own is no reason to refuse the window.
        }
    }
    if (!flight.settings.width) std::tie(flight.settings.width, flight.settings.height) = defaultSize;
    editor_.load(std::move(flight));
    buildControls();
    connect(&playing_, &QTimer::timeout, this, [this] {
        if (frame() + 1 >= static_cast<int>(previewPlan_.size())) {
            playing_.stop();
            play_->setText(tr("&Play"));
            return;
        }
        setFrame(frame() + 1);
    });
    showFlight();
}

void FilmStudio::buildControls()
{
    view_ = new FlightViewport(this);
    connect(view_, &FlightViewport::cameraMoved, this, [this](const velto::Camera& camera) {
        moved_ = camera;
        showFrame();
    });
    auto* top = new QHBoxLayout;
    top->addWidget(view_, 3);
    top->addWidget(buildKeys(), 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buildTimeline());
    layout->addWidget(buildSettings());

    undo_ = new QAction(tr("Undo"), this);
    undo_->setShortcut(QKeySequence::Undo);
    redo_ = new QAction(tr("Redo"), this);
    redo_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    connect(undo_, &QAction::triggered, this, [this] {
        editor_.undo();
        edited();
    });
    connect(redo_, &QAction::triggered, this, [this] {
        editor_.redo();
        edited();
    });
    addActions({undo_, redo_});
    // Named for tests and for the accessibility check of every control.
    const std::pair<QWidget*, const char*> named[] = {
        {view_, "studioView"},           {keys_, "studioKeys"},     {easing_, "studioEasing"},
        {loop_, "studioLoop"},           {time_, "studioTimeline"}, {frame_, "studioFrame"},
        {play_, "studioPlay"},           {sound_, "studioSound"},   {detail_, "studioDetail"},
        {intoPoint_, "studioIntoPoint"}, {growth_, "studioGrowth"}, {noSound_, "studioNoSound"},
        {estimate_, "studioEstimate"}};
    for (const auto& [widget, name] : named) widget->setObjectName(QString::fromLatin1(name));
}

QWidget* FilmStudio::buildTimeline()
{
    auto* box = new QWidget(this);
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    rows->addLayout(row);
    detail_ = new DetailStrip(box);
    connect(detail_, &DetailStrip::framePicked, this, &FilmStudio::setFrame);
    connect(detail_, &DetailStrip::keyMoved, this, [this](int key, int frame) {
        run_([&] {
            velto::Keyframe moved = editor_.flight().keys.at(static_cast<std::size_t>(key));
            moved.t = static_cast<double>(frame) / framesPerSecond();
            try {
                editor_.changeKey(static_cast<std::size_t>(key), moved);
            } catch (const velto::Error&) {
                showFlight();  // the mark goes back to its key
                throw;
            }
            edited();
        });
    });
    rows->addWidget(detail_);
    play_ = new QPushButton(tr("&Play"), box);
    connect(play_, &QPushButton::clicked, this, [this] {
        if (playing_.isActive()) {
            playing_.stop();
            play_->setText(tr("&Play"));
            return;
        }
        if (frame() + 1 >= static_cast<int>(previewPlan_.size())) setFrame(0);
        playing_.start(1000 / framesPerSecond());
        play_->setText(tr("&Pause"));
    });
    auto* back = new QPushButton(tr("◀"), box);
    back->setAccessibleName(tr("Previous frame"));
    back->setToolTip(tr("Previous frame (Alt+Left)"));
    auto* forward = new QPushButton(tr("▶"), box);
    forward->setAccessibleName(tr("Next frame"));
    forward->setToolTip(tr("Next frame (Alt+Right)"));
    const std::pair<QPushButton*, int> steps[] = {{back, -1}, {forward, 1}};
    for (const auto& [button, step] : steps) {
        auto* action = new QAction(button->accessibleName(), this);
        action->setShortcut(QKeySequence(Qt::ALT | (step < 0 ? Qt::Key_Left : Qt::Key_Right)));
        connect(action, &QAction::triggered, this, [this, step] { setFrame(frame() + step); });
        addAction(action);
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
    }
    time_ = new QSlider(Qt::Horizontal, box);
    time_->setAccessibleName(tr("Timeline"));
    frame_ = new QSpinBox(box);
    frame_->setAccessibleName(tr("Frame"));
    frame_->setPrefix(tr("frame "));
    timeLabel_ = new QLabel(box);
    connect(time_, &QSlider::valueChanged, this, &FilmStudio::setFrame);
    connect(frame_, &QSpinBox::valueChanged, this, &FilmStudio::setFrame);
    for (QWidget* widget : std::initializer_list<QWidget*>{play_, back, forward}) row->addWidget(widget);
    row->addWidget(time_, 1);
    row->addWidget(frame_);
    row->addWidget(timeLabel_);
    return box;
}

QWidget* FilmStudio::buildKeys()
{
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    keys_ = new QTableWidget(0, Columns, box);
    keys_->setAccessibleName(tr("Keys"));
    keys_->setHorizontalHeaderLabels(
        {tr("Time (s)"), tr("Centre x"), tr("Centre y"), tr("Zoom"), tr("Rotation (°)"), tr("Easing")});
    keys_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    keys_->setSelectionBehavior(QAbstractItemView::SelectRows);
    keys_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The arrows move between keys; Tab goes on to the next control.
    keys_->setTabKeyNavigation(false);
    connect(keys_, &QTableWidget::cellChanged, this, &FilmStudio::keyTyped);
    connect(keys_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (showing_ || row < 0 || row >= static_cast<int>(editor_.flight().keys.size())) return;
        const velto::Keyframe& key = editor_.flight().keys[static_cast<std::size_t>(row)];
        showing_ = true;
        easing_->setCurrentIndex(static_cast<int>(key.easing));
        showing_ = false;
        // A key chosen is seen: the time goes to the frame nearest it.
        setFrame(static_cast<int>(std::lround(key.t * framesPerSecond())));
    });
    auto* add = new QPushButton(tr("&Add key"), box);
    add->setToolTip(tr("Takes the camera shown as the key at this frame (Ctrl+K)"));
    // The shortcut is the window's, wherever the focus is in it.
    auto* addAction = new QAction(tr("Add key"), this);
    addAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    connect(addAction, &QAction::triggered, this, [this] { run_([this] { addKey(); }); });
    this->addAction(addAction);
    connect(add, &QPushButton::clicked, addAction, &QAction::trigger);
    auto* remove = new QPushButton(tr("&Delete key"), box);
    connect(remove, &QPushButton::clicked, this, [this] {
        if (keys_->currentRow() < 0) return;
        editor_.removeKey(static_cast<std::size_t>(keys_->currentRow()));
        edited();
    });
    easing_ = new QComboBox(box);
    easing_->addItems({tr("Linear"), tr("Smooth in and out"), tr("Hold")});
    easing_->setAccessibleName(tr("Easing to the next key"));
    connect(easing_, &QComboBox::currentIndexChanged, this, [this](int easing) {
        const int row = keys_->currentRow();
        if (showing_ || row < 0) return;
        velto::Keyframe key = editor_.flight().keys[static_cast<std::size_t>(row)];
        key.easing = static_cast<velto::Easing>(easing);
        editor_.changeKey(static_cast<std::size_t>(row), key);
        edited();
    });
    loop_ = new QCheckBox(tr("&Loop: the last frame returns to the first key"), box);
    connect(loop_, &QCheckBox::toggled, this, [this](bool loop) {
        if (showing_) return;
        editor_.setLoop(loop);
        edited();
    });
    intoPoint_ = new QPushButton(tr("&Zoom into the point"), box);
    intoPoint_->setToolTip(tr("Fills the timeline with a flight into the point last right-clicked on the picture, "
                              "50 times closer"));
    connect(intoPoint_, &QPushButton::clicked, this, [this] { run_([this] { zoomIntoPoint(50); }); });
    growth_ = new QPushButton(tr("&Growth"), box);
    growth_->setToolTip(tr("Fills the timeline with the whole picture as it is painted, each drawn pass in a few "
                           "frames, then a second of the finished picture"));
    connect(growth_, &QPushButton::clicked, this, [this] { run_([this] { showGrowth(); }); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addWidget(intoPoint_);
    buttons->addWidget(growth_);
    auto* easing = new QFormLayout;
    easing->addRow(tr("&Easing:"), easing_);
    column->addWidget(keys_, 1);
    column->addLayout(buttons);
    column->addLayout(easing);
    column->addWidget(loop_);
    return box;
}

QWidget* FilmStudio::buildSettings()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    settings_ = new FilmSettingsPanel(box);
    connect(settings_, &FilmSettingsPanel::edited, this, [this](const velto::FlightSettings& settings) {
        editor_.setSettings(settings);
        edited();
    });
    estimate_ = new QLabel(box);
    estimate_->setAccessibleName(tr("Estimate"));
    estimate_->setWordWrap(true);
    sound_ = new QPushButton(tr("So&und…"), box);
    sound_->setToolTip(tr("A sound file for the video: its first sound stream, cut or padded to the film"));
    connect(sound_, &QPushButton::clicked, this, &FilmStudio::chooseSound);
    noSound_ = new QPushButton(tr("No sound"), box);
    connect(noSound_, &QPushButton::clicked, this, [this] { setSound({}); });
    auto* open = new QPushButton(tr("&Open…"), box);
    connect(open, &QPushButton::clicked, this, &FilmStudio::chooseOpen);
    auto* save = new QPushButton(tr("&Save…"), box);
    connect(save, &QPushButton::clicked, this, &FilmStudio::chooseSave);
    auto* render = new QPushButton(tr("&Render film…"), box);
    connect(render, &QPushButton::clicked, this, &FilmStudio::chooseRender);
    auto* buttons = new QGridLayout;
    QWidget* const order[] = {sound_, noSound_, open, save, render};
    for (int k = 0; k < 5; ++k) buttons->addWidget(order[k], k / 3, k % 3);
    row->addWidget(settings_);
    row->addWidget(estimate_, 1);
    row->addLayout(buttons);
    return box;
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

std::pair<int, int> FilmStudio::previewSize() const
{
    const auto [width, height] = filmSize();
    const double scale = static_cast<double>(previewSide) / std::max(width, height);
    return {std::max(2, static_cast<int>(std::lround(width * scale))),
            std::max(2, static_cast<int>(std::lround(height * scale)))};
}

std::vector<velto::FilmFrame> FilmStudio::plan(int width, int height) const
{
    const velto::Flight flight = velto::flightAtSize(editor_.flight(), width, height);
    const velto::FlightSettings& settings = flight.settings;
    const double shutter = settings.shutter.value_or(0);
    return velto::keyedFlightFrames(flight, model_.filmPasses(), framesPerSecond(), settings.seconds, shutter,
                                    shutter > 0 ? settings.timeSamples.value_or(velto::defaultTimeSamples) : 1);
}

int FilmStudio::frame() const
{
    return time_->value();
}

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

void FilmStudio::edited()
{
    undo_->setEnabled(editor_.canUndo());
    redo_->setEnabled(editor_.canRedo());
    keep();
    showFlight();
}

void FilmStudio::keep() const
{
    const std::string kept = keptFlightPath(model_);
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
    const int row = keys_->currentRow();
    keys_->setRowCount(static_cast<int>(flight.keys.size()));
    for (std::size_t k = 0; k < flight.keys.size(); ++k) {
        const velto::Keyframe& key = flight.keys[k];
        const double values[] = {key.t, key.camera.centreX, key.camera.centreY, key.camera.zoom, key.camera.rotation};
        for (int column = Time; column <= Rotation; ++column)
            keys_->setItem(static_cast<int>(k), column, new QTableWidgetItem(QString::number(values[column], 'g', 10)));
        auto* easing = new QTableWidgetItem(easing_->itemText(static_cast<int>(key.easing)));
        easing->setFlags(easing->flags() & ~Qt::ItemIsEditable);
        keys_->setItem(static_cast<int>(k), EasingColumn, easing);
    }
    keys_->setCurrentCell(std::min(row, keys_->rowCount() - 1), 0);
    loop_->setChecked(flight.loop);

    sound_->setText(flight.settings.sound
                        ? tr("So&und: %1").arg(QFileInfo(QFile::decodeName(flight.settings.sound->c_str())).fileName())
                        : tr("So&und…"));
    sound_->setAccessibleName(sound_->text().remove(QLatin1Char('&')));
    noSound_->setEnabled(flight.settings.sound.has_value());
    showing_ = false;

    const auto [previewWidth, previewHeight] = previewSize();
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
        previewPlan_.clear();
        shownPasses_.clear();
        detail_->measure({}, {}, 2, 2);
        problem_ = QString::fromStdString(error.what());
    }
    const bool growing = flight.settings.framesPerPass && !previewPlan_.empty();
    settings_->show(flight.settings, growing ? static_cast<double>(previewPlan_.size()) / framesPerSecond()
                                             : velto::flightLength(flight));
    std::vector<double> keyFrames;
    for (const velto::Keyframe& key : flight.keys) keyFrames.push_back(key.t * framesPerSecond());
    detail_->setKeys(std::move(keyFrames));
    const int last = std::max(0, static_cast<int>(previewPlan_.size()) - 1);
    showing_ = true;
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
    velto::FilmFrame shown = previewPlan_[static_cast<std::size_t>(frame())];
    velto::Camera filmCamera = shown.camera;
    filmCamera.zoom /= toPreview;
    if (moved_) {
        filmCamera = *moved_;
        shown.camera = *moved_;
        shown.camera.zoom *= toPreview;
        shown.shutter.clear();
    }
    QImage image(width, height, QImage::Format_RGB888);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    QElapsedTimer clock;
    clock.start();
    sampler_->render(shown, rgb.data());
    secondsPerPreviewPixel_ = clock.nsecsElapsed() / 1e9 / (static_cast<double>(width) * height);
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
        return;
    }
    const auto [width, height] = filmSize();
    const double pixels = static_cast<double>(width) * height * static_cast<double>(previewPlan_.size());
    const int format = formatIndex(editor_.flight().settings);
    const double megabytes = pixels * bitsPerPixel[format] / 8 / 1e6;
    const double seconds = pixels * secondsPerPreviewPixel_;
    estimate_->setText(
        tr("%n frame(s), about %1 to render, about %2 MB", nullptr, static_cast<int>(previewPlan_.size()))
            .arg(seconds < 90 ? tr("%1 s").arg(std::ceil(seconds)) : tr("%1 min").arg(std::ceil(seconds / 60)))
            .arg(megabytes, 0, 'f', megabytes < 10 ? 1 : 0));
}

void FilmStudio::addKey()
{
    const double t = static_cast<double>(frame()) / framesPerSecond();
    velto::Camera camera;
    if (moved_) {
        camera = *moved_;
    } else {
        // The camera on the path at this frame, in the film's pixels.
        const auto [width, height] = filmSize();
        camera = plan(width, height).at(static_cast<std::size_t>(frame())).camera;
    }
    const std::size_t row = editor_.placeKey(t, camera);
    edited();
    keys_->setCurrentCell(static_cast<int>(row), 0);
}

void FilmStudio::keyTyped(int row, int column)
{
    if (showing_ || row < 0 || row >= static_cast<int>(editor_.flight().keys.size())) return;
    run_([&] {
        velto::Keyframe key = editor_.flight().keys[static_cast<std::size_t>(row)];
        bool ok = false;
        const double value = keys_->item(row, column)->text().toDouble(&ok);
        double* fields[] = {&key.t, &key.camera.centreX, &key.camera.centreY, &key.camera.zoom, &key.camera.rotation};
        const bool valid = ok && std::isfinite(value) && (column != Zoom || (value > 0 && value <= 1e7)) &&
                           (column != Time || (value >= 0 && value <= 86400)) &&
                           (column == Time || column == Zoom || std::fabs(value) <= 1e7);
        if (!valid) {
            showFlight();
            throw velto::Error("\"" + keys_->horizontalHeaderItem(column)->text().toStdString() +
                               "\" takes a number in its range, not \"" +
                               keys_->item(row, column)->text().toStdString() + "\"");
        }
        *fields[column] = value;
        try {
            editor_.changeKey(static_cast<std::size_t>(row), key);
        } catch (const velto::Error&) {
            showFlight();
            throw;
        }
        edited();
    });
}

void FilmStudio::zoomIntoPoint(double depth)
{
    const std::optional<std::pair<double, double>> point = model_.lastRightClick();
    if (!point) throw velto::Error("Right-click a point of the picture first: the flight goes into it");
    const auto [width, height] = filmSize();
    const velto::Camera whole = velto::wholePicture(width, height);
    const double end = velto::flightLength(editor_.flight());
    editor_.replaceKeys(
        {{0, whole, velto::Easing::linear},
         {std::max(end, 0.001), {point->first, point->second, whole.zoom * depth, 0}, velto::Easing::linear}},
        std::nullopt);
    edited();
}

void FilmStudio::showGrowth()
{
    const auto [width, height] = filmSize();
    editor_.replaceKeys({{0, velto::wholePicture(width, height), velto::Easing::linear}},
                        editor_.flight().settings.framesPerPass.value_or(8));
    edited();
}

void FilmStudio::setSound(const QString& path)
{
    velto::FlightSettings settings = editor_.flight().settings;
    settings.sound.reset();
    if (!path.isEmpty()) {
        velto::checkSoundFile(localPath(path));
        settings.sound = localPath(path);
    }
    editor_.setSettings(settings);
    edited();
}

void FilmStudio::chooseSound()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Sound for the film"), QString(),
                                                      tr("Sound and video files (*.mp3 *.ogg *.oga *.opus *.flac *.wav "
                                                         "*.m4a *.aac *.mp4 *.webm *.mkv);;All files (*)"));
    if (!path.isEmpty()) run_([&] { setSound(path); });
}

void FilmStudio::openFlight(const QString& path)
{
    velto::Flight flight = velto::readFlight(localPath(path));
    flightFile_ = localPath(path);
    if (!flight.settings.width) std::tie(flight.settings.width, flight.settings.height) = defaultSize;
    editor_.load(std::move(flight));
    edited();
}

void FilmStudio::saveFlight(const QString& path)
{
    velto::writeFlight(editor_.flight(), localPath(path));
    flightFile_ = localPath(path);
}

void FilmStudio::chooseOpen()
{
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Open keyframes"), QString(), tr("Keyframes (*.json);;All files (*)"));
    if (!path.isEmpty()) run_([&] { openFlight(path); });
}

void FilmStudio::chooseSave()
{
    QString path =
        QFileDialog::getSaveFileName(this, tr("Save keyframes"), tr("flight.json"), tr("Keyframes (*.json)"));
    if (path.isEmpty()) return;
    if (!path.endsWith(QStringLiteral(".json"))) path += QStringLiteral(".json");
    run_([&] { saveFlight(path); });
}

void FilmStudio::chooseRender()
{
    const int format = formatIndex(editor_.flight().settings);
    QString output;
    if (format == 2) {
        output = QFileDialog::getExistingDirectory(this, tr("Folder for the frames"));
        if (output.isEmpty()) return;
        if (!output.endsWith(QLatin1Char('/'))) output += QLatin1Char('/');
    } else {
        const QString ending = format == 1 ? QStringLiteral(".webm") : QStringLiteral(".mp4");
        QString suggested = QFile::decodeName(model_.filmName().c_str());
        suggested.replace(QStringLiteral(".mp4"), ending);
        output =
            QFileDialog::getSaveFileName(this, tr("Render film"), suggested,
                                         (format == 1 ? tr("VP9 video") : tr("H.264 video")) + " (*" + ending + ")");
        if (output.isEmpty()) return;
        if (!output.endsWith(ending)) output += ending;
    }
    run_([&] { renderFilm(output); });
}

void FilmStudio::renderFilm(const QString& output)
{
    const std::string path = localPath(output);
    const bool frameFolder = path.ends_with('/');
    const auto [width, height] = filmSize();
    if (!frameFolder) velto::checkVideoSize(velto::videoFormatOf(path), width, height);
    const velto::FlightSettings& settings = editor_.flight().settings;
    velto::Job job =
        model_.filmJob(plan(width, height), {width, height, settings.antiAlias.value_or(1)}, framesPerSecond(), path);
    auto& work = std::get<velto::FilmWork>(job.work);
    work.frameFolder = frameFolder;
    if (settings.quality && !frameFolder) work.quality = *settings.quality;
    if (settings.sound && !frameFolder) {
        work.sound = flightFile_.empty() ? *settings.sound : velto::besideFile(flightFile_, *settings.sound);
        velto::checkSoundFile(work.sound);
    }
    queue_(std::move(job));
}

void FilmStudio::pictureChanged()
{
    if (!isVisible()) return;
    // The window shows its state after every event; only a new record
    // makes the previews anew.
    try {
        if (sampler_ && model_.filmPasses() == shownPasses_) return;
    } catch (const velto::Error&) {
        if (!sampler_) return;
    }
    showFlight();
}

void FilmStudio::closeEvent(QCloseEvent* event)
{
    playing_.stop();
    keep();
    event->accept();
}
