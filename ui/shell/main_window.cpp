#include "ui/shell/main_window.h"

#include "ui/shell/job_queue.h"
#include "ui/shell/jobs_indicator.h"

#include "document/opened_picture.h"
#include "ui/shell/accessible_names.h"
#include "ui/shell/background_work.h"
#include "ui/shell/window_placement.h"

#include "params/velto_error.h"
#include "ui_main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QScreen>
#include <QFile>
#include <QCursor>
#include <QSignalBlocker>
#include <QSlider>

namespace {

QColor toQColor(velto::Color c)
{
    return QColor(c.red, c.green, c.blue);
}

void setLabelColours(QLabel* label, QColor background, QColor text)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    label->setPalette(palette);
}

// While a pass follows the cursor it asks for it once a pixel; asking the
// window system that often would take seconds, so a reading is reused for a
// few milliseconds.
constexpr qint64 cursorReuseMs = 4;

}  // namespace

MainWindow::MainWindow(velto::FileLocations locations, ErrorReporter reporter)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::MainWindow>()), model_(std::move(locations), *this, clock_),
      reporter_(std::move(reporter)), toolPlaces_(model_.stateFolder.path())
{
    // The menu bar above the form, which keeps its size and every control
    // its place: the window grows by the bar's height.
    form_ = new QWidget(this);
    ui_->setupUi(form_);
    form_->setFixedSize(854, 703);
    menuBar_ = new QMenuBar(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar_);
    layout->addWidget(form_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setWindowTitle(form_->windowTitle());
    applyFonts();
    ui_->labelColorSwatch->setAutoFillBackground(false);
    brief_ = std::make_unique<BriefMessage>(ui_->Image1);
    picture_ = std::make_unique<PictureCommands>(
        PictureHost{model_, this, ui_->Image1, [this](const std::function<void()>& handler) { run(handler); },
                    [this](const std::string& path) { openPictureFile(path); },
                    [this](velto::Job job) { queueJob(std::move(job)); }, *brief_});
    connectButtons();
    connectSliders();
    connectStyleList();
    connectPicture();
    createActions();
    layout->activate();
    // The usual place where it fits the screen, else just inside it; the
    // frame a window manager adds is allowed for (a title bar and borders).
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) move(placeInside(screen->availableGeometry(), size(), QPoint(262, 160), QMargins(4, 32, 4, 4)));
    jobs_ = std::make_unique<JobQueue>(model_.jobsFolder());
    jobsIndicator_ = new JobsIndicator(
        *jobs_, ui_->Image1,
        {[this] { showTool("jobs"); }, [this](const std::function<void()>& handler) { run(handler); },
         [this](const QString& name, const QString& html, const QString& tip) { brief_->show(name, html, tip); },
         [this](const QString& message) { reporter_(this, message); }});
    nameControls(this);
    setAcceptDrops(true);
    refreshFromModel();
    if (!model_.stateFolder.warning().empty()) qWarning("velto022: %s", model_.stateFolder.warning().c_str());
}

MainWindow::~MainWindow()
{
    // Each open tool window keeps its place for the next start; a job still
    // running stops and stays kept for the next start.
    for (const auto& [id, tool] : tools_)
        if (tool->isVisible()) tool->hide();
    tools_.clear();
    jobs_.reset();
}

void MainWindow::applyFonts()
{
    // The layout was made for narrow Windows fonts; where they are missing, a
    // condensed face keeps the captions inside their panels.
    for (const char* family : {"MS Sans Serif", "Tahoma"})
        QFont::insertSubstitutions(QString::fromLatin1(family),
                                   {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow")});
    QFont windowFont(QStringLiteral("MS Sans Serif"));
    windowFont.setPixelSize(11);
    form_->setFont(windowFont);
    QFont labelFont(QStringLiteral("Tahoma"));
    labelFont.setPixelSize(11);
    for (velto::ValueLabel* label : model_.document.params.labels())
        findChild<QLabel*>(QString::fromStdString(label->name))->setFont(labelFont);
    // Plain texts size themselves to their caption in whatever font the desktop gives.
    for (QLabel* text : {ui_->Label1, ui_->Label3, ui_->Label5, ui_->Label6}) text->adjustSize();
}

void MainWindow::FormCreate()
{
    run([this] { model_.FormCreate(); });
    picture_->offerLastUnsaved();
    jobsIndicator_->offerKeptJobs();
}

void MainWindow::openPicture(const QString& path)
{
    openPictureFile(QFile::encodeName(path).toStdString());
}

void MainWindow::openPictureFile(const std::string& path)
{
    // A long record replays in the background; Cancel leaves the picture
    // that was there.
    run([this, path] {
        velto::PictureDocument& document = model_.document;
        const velto::ParameterSnapshot panel = velto::captureParameters(document.params);
        const int style = document.styleIndex;
        std::unique_ptr<velto::OpenedPicture> picture;
        const QString label = tr("Opening %1…").arg(QFile::decodeName(path.c_str()));
        runWithProgress(this, label, 300, [&](const auto& progress, const std::atomic<bool>& cancel) {
            picture = velto::readPicture(path, panel, style, progress, &cancel);
        });
        if (!picture) return;
        model_.adoptPicture(*picture, path);
        if (!picture->notice.empty())
            brief_->show(tr("Note"), QString::fromStdString(picture->notice).toHtmlEscaped(), {});
    });
}

void MainWindow::run(const std::function<void()>& handler)
{
    try {
        handler();
        refreshFromModel();
    } catch (const velto::Error& error) {
        // The window stays usable after any failure; it shows the state the
        // handler left before the user reads why.
        refreshFromModel();
        reporter_(this, messageForBox(error.message()));
    } catch (const std::exception& error) {
        refreshFromModel();
        reporter_(this, messageForBox(error.what()));
    }
}

void MainWindow::refreshFromModel()
{
    for (velto::Slider* slider : model_.document.params.sliders()) {
        auto* widget = findChild<QSlider*>(QString::fromStdString(slider->name()));
        const QSignalBlocker blocker(widget);
        widget->setRange(slider->min(), slider->max());
        widget->setValue(slider->position());
    }
    for (velto::ValueLabel* label : model_.document.params.labels()) {
        auto* widget = findChild<QLabel*>(QString::fromStdString(label->name));
        widget->setText(QString::fromStdString(label->text));
        setLabelColours(widget, toQColor(label->color), toQColor(label->fontColor));
    }
    if (const auto swatch = model_.document.params.swatchColor) {
        ui_->labelColorSwatch->setAutoFillBackground(true);
        setLabelColours(ui_->labelColorSwatch, toQColor(*swatch), Qt::black);
    }
    ui_->btnDraw->setText(QString::fromStdString(model_.btnDrawCaption()));
    {
        const QSignalBlocker blocker(ui_->ComboBox1);
        if (ui_->ComboBox1->currentIndex() != model_.document.styleIndex)
            ui_->ComboBox1->setCurrentIndex(model_.document.styleIndex);
    }
    const QSignalBlocker blocker(ui_->chkbxFixOrigin);
    ui_->chkbxFixOrigin->setChecked(model_.chkbxFixOrigin);
    if (model_.document.draw.canvas.exists()) ui_->Image1->showCanvas(model_.document.draw.canvas.data());
    setWindowTitle(QString::fromStdString(model_.windowTitle()));
    if (windowTitle().contains("[*]")) setWindowModified(model_.unsaved());
    updateActions();
    for (const auto& [id, tool] : tools_)
        if (tool->isVisible()) tool->pictureChanged();
}

void MainWindow::beginBusy()
{
    busy_ = true;
    cursorAge_.invalidate();
    ui_->btnDraw->setText(QString::fromStdString(model_.btnDrawCaption()));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    repaint();
}

void MainWindow::endBusy()
{
    busy_ = false;
    ui_->btnDraw->setText(QString::fromStdString(model_.btnDrawCaption()));
    setWaitCursor(false);
}

void MainWindow::setWaitCursor(bool on)
{
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    // Back to the default arrow, whatever was set before.
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void MainWindow::repaintPicture()
{
    if (model_.document.draw.canvas.exists()) ui_->Image1->showCanvas(model_.document.draw.canvas.data());
    ui_->Image1->repaint();
}

velto::CursorPoint MainWindow::cursorOverPicture()
{
    if (!busy_ || !cursorAge_.isValid() || cursorAge_.elapsed() >= cursorReuseMs) {
        const QPoint canvas = ui_->Image1->canvasPointAt(ui_->Image1->mapFromGlobal(QPointF(QCursor::pos())));
        cursor_ = {canvas.x(), canvas.y()};
        cursorAge_.start();
    }
    return cursor_;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    model_.keepUnsaved();
    // Jobs stop between their parts and are kept to be offered next time.
    jobs_->stopAndKeep();
    event->accept();
}

void MainWindow::queueJob(velto::Job job)
{
    jobs_->add(std::move(job));
}
