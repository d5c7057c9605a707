// The studio's controls, laid out: the preview and its timeline, the keys, the settings.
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

// The studio's commands, declared once, their shortcuts the window's
// wherever the focus is in it.
void FilmStudio::declareActions()
{
    // The ids given here are how the buttons find their commands: buildTimeline looks up
    // "previousFrame" and "nextFrame", buildKeys "addKey". An id changed here must be changed
    // there too.
    actions_ = new ActionTable(this);
    // The last function says whether the command can be used now, here whether the editor has a
    // step to take back. edited() follows the undo just as it follows a change made by hand, so
    // the studio shows the flight as it now is.
    actions_->add({"undo",
                   tr("Undo"),
                   {QKeySequence::Undo},
                   {},
                   [this] {
                       editor_.undo();
                       edited();
                   },
                   [this] { return editor_.canUndo(); }});
    actions_->add({"redo",
                   tr("Redo"),
                   {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
                   {},
                   [this] {
                       editor_.redo();
                       edited();
                   },
                   [this] { return editor_.canRedo(); }});
    // Stepping goes by way of setFrame, as the slider, the spin box and the detail strip do, so
    // there is one place where the time changes.
    actions_->add({"previousFrame", tr("Previous frame"), {QKeySequence(Qt::ALT | Qt::Key_Left)}, {}, [this] {
                       setFrame(frame() - 1);
                   }});
    actions_->add({"nextFrame", tr("Next frame"), {QKeySequence(Qt::ALT | Qt::Key_Right)}, {}, [this] {
                       setFrame(frame() + 1);
                   }});
    actions_->add(
        {"addKey", tr("Add key"), {QKeySequence(Qt::CTRL | Qt::Key_K)}, {}, [this] { run_([this] { addKey(); }); }});
}

void FilmStudio::buildControls()
{
    // Must come before the build functions below: they connect buttons to actions looked up in
    // actions_, which is made here.
    declareActions();
    view_ = new FlightViewport(this);
    // Moving the view changes no key. The camera is kept in moved_ and the frame shown again with
    // it; the editor is left alone, so the flight and its undo steps stay as they were.
    connect(view_, &FlightViewport::cameraMoved, this, [this](const velto::Camera& camera) {
        moved_ = camera;
        showFrame();
    });
    auto* top = new QHBoxLayout;
    // Spare width is shared 3 to 2 between the picture and the keys; spare height goes to this
    // row, the other two having no stretch.
    top->addWidget(view_, 3);
    top->addWidget(buildKeys(), 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buildTimeline());
    layout->addWidget(buildSettings());

    // Named for tests and for the accessibility check of every control.
    const std::pair<QWidget*, const char*> named[] = {
        {view_, "studioView"},           {keys_, "studioKeys"},     {easing_, "studioEasing"},
        {loop_, "studioLoop"},           {time_, "studioTimeline"}, {frame_, "studioFrame"},
        {play_, "studioPlay"},           {sound_, "studioSound"},   {detail_, "studioDetail"},
        {intoPoint_, "studioIntoPoint"}, {growth_, "studioGrowth"}, {noSound_, "studioNoSound"},
        {estimate_, "studioEstimate"}};
    // The array holds copies of the pointers, so it has to stand after the three build functions
    // that set them; a control made later would go in as an unset pointer.
    for (const auto& [widget, name] : named) widget->setObjectName(QString::fromLatin1(name));
}

// Builds the controls of time. Whatever picks a frame here ends in setFrame, while a key dragged
// on the detail strip changes the flight through the editor.
QWidget* FilmStudio::buildTimeline()
{
    auto* box = new QWidget(this);
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    // Added before the detail strip, so this row stands above it, although its buttons are put in
    // last.
    rows->addLayout(row);
    detail_ = new DetailStrip(box);
    connect(detail_, &DetailStrip::framePicked, this, &FilmStudio::setFrame);
    connect(detail_, &DetailStrip::keyMoved, this, [this](int key, int frame) {
        run_([&] {
            // A copy of the key is changed and offered to the editor whole, so its camera and
            // easing stay as they are.
            velto::Keyframe moved = editor_.flight().keys.at(static_cast<std::size_t>(key));
            // Frames become seconds: at 30 frames a second, a mark dropped on frame 45 gives 1.5.
            moved.t = static_cast<double>(frame) / framesPerSecond();
            // The editor may refuse the new time. The strip is then drawn again from the unchanged
            // flight, and the error is thrown on to run_, which skips edited() as nothing was
            // changed.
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
        // One button both starts and stops; the timer's state decides which, so the text has to be
        // changed along with it.
        if (playing_.isActive()) {
            playing_.stop();
            play_->setText(tr("&Play"));
            return;
        }
        // Playing from the last frame begins again at the first: with 100 frames planned, frame 99
        // gives 100 >= 100. An empty plan goes to frame 0 as well.
        if (frame() + 1 >= static_cast<int>(previewPlan_.size())) setFrame(0);
        // The interval is in whole milliseconds: at 30 frames a second it is 33, the fraction
        // dropped.
        playing_.start(1000 / framesPerSecond());
        play_->setText(tr("&Pause"));
    });
    auto* back = new QPushButton(tr("◀"), box);
    back->setAccessibleName(tr("Previous frame"));
    back->setToolTip(tr("Previous frame (Alt+Left)"));
    auto* forward = new QPushButton(tr("▶"), box);
    forward->setAccessibleName(tr("Next frame"));
    forward->setToolTip(tr("Next frame (Alt+Right)"));
    // The buttons trigger the same actions as the shortcuts, so both do the same and a disabled
    // action stops both.
    connect(back, &QPushButton::clicked, actions_->action("previousFrame"), &QAction::trigger);
    connect(forward, &QPushButton::clicked, actions_->action("nextFrame"), &QAction::trigger);
    time_ = new QSlider(Qt::Horizontal, box);
    time_->setAccessibleName(tr("Timeline"));
    frame_ = new QSpinBox(box);
    frame_->setAccessibleName(tr("Frame"));
    frame_->setPrefix(tr("frame "));
    timeLabel_ = new QLabel(box);
    // Qt sends valueChanged for values set by code too, not just by the user, so a setValue on
    // either control also leads into setFrame.
    connect(time_, &QSlider::valueChanged, this, &FilmStudio::setFrame);
    connect(frame_, &QSpinBox::valueChanged, this, &FilmStudio::setFrame);
    for (QWidget* widget : std::initializer_list<QWidget*>{play_, back, forward}) row->addWidget(widget);
    row->addWidget(time_, 1);
    row->addWidget(frame_);
    row->addWidget(timeLabel_);
    return box;
}

// Builds the keys table and what acts on it. The table's current row is the chosen key for the
// easing list and for deleting. showing_ is true while code, not the user, sets a control;
// handlers that would write to the flight check it first.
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
    // Qt sends cellChanged for cells filled by code as well as for those typed in, so keyTyped is
    // reached by both.
    connect(keys_, &QTableWidget::cellChanged, this, &FilmStudio::keyTyped);
    connect(keys_, &QTableWidget::currentCellChanged, this, [this](int row) {
        // The row is -1 when no cell is current, and may lie past the keys while table and flight
        // differ in length; both are turned away before the index is used.
        if (showing_ || row < 0 || row >= static_cast<int>(editor_.flight().keys.size())) return;
        const velto::Keyframe& key = editor_.flight().keys[static_cast<std::size_t>(row)];
        // Without the flag, setting the list to this key's easing would run the list's own
        // handler, which would write the key back as an edit.
        showing_ = true;
        easing_->setCurrentIndex(static_cast<int>(key.easing));
        showing_ = false;
        // A key chosen is seen: the time goes to the frame nearest it.
        setFrame(static_cast<int>(std::lround(key.t * framesPerSecond())));
    });
    auto* add = new QPushButton(tr("&Add key"), box);
    add->setToolTip(tr("Takes the camera shown as the key at this frame (Ctrl+K)"));
    connect(add, &QPushButton::clicked, actions_->action("addKey"), &QAction::trigger);
    auto* remove = new QPushButton(tr("&Delete key"), box);
    connect(remove, &QPushButton::clicked, this, [this] {
        // With no row chosen currentRow() is -1, which as a std::size_t would become a huge index.
        if (keys_->currentRow() < 0) return;
        editor_.removeKey(static_cast<std::size_t>(keys_->currentRow()));
        edited();
    });
    easing_ = new QComboBox(box);
    // The order must follow the values of velto::Easing, as the index is cast to it and back. The
    // items go in before the connection below, because the first one added moves the index from -1
    // to 0 and would call the handler.
    easing_->addItems({tr("Linear"), tr("Smooth in and out"), tr("Hold")});
    easing_->setAccessibleName(tr("Easing to the next key"));
    connect(easing_, &QComboBox::currentIndexChanged, this, [this](int easing) {
        const int row = keys_->currentRow();
        if (showing_ || row < 0) return;
        // The key is copied, given its new easing and handed back whole, so the change goes
        // through the editor like the others.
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
    // The 50 here is the "50 times closer" of the tooltip; change the two together.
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
    // addRow makes the label the buddy of the list, so its Alt key moves the focus there.
    easing->addRow(tr("&Easing:"), easing_);
    column->addWidget(keys_, 1);
    column->addLayout(buttons);
    column->addLayout(easing);
    column->addWidget(loop_);
    return box;
}

// Builds the film's settings, the estimate and the buttons for files. The settings panel hands
// over a complete FlightSettings at an edit, so the editor takes the whole set and not a single
// field.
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
    // Three to a row: k = 2 lands in row 0, column 2, and k = 3 in row 1, column 0, so Save and
    // Render stand in the second row. The 5 is the length of order.
    for (int k = 0; k < 5; ++k) buttons->addWidget(order[k], k / 3, k % 3);
    row->addWidget(settings_);
    // The estimate takes the spare width and wraps within it; the panel and the buttons keep their
    // own.
    row->addWidget(estimate_, 1);
    row->addLayout(buttons);
    return box;
}
