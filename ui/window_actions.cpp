// The window's commands beyond its buttons: undo, redo, open, save, export, variations and palettes, with
// their shortcuts, the panel's context menu and dropped files.
#include "ui/main_window.h"

#include "export/picture_code.h"
#include "params/velto_error.h"

#include "ui/gallery_window.h"
#include "ui/palettes_window.h"
#include "ui/picture_widget.h"
#include "ui/film_studio.h"
#include "ui/variations_window.h"
#include "ui_main_window.h"

#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QStandardPaths>

namespace {

// Links that are not local files are passed over: a web address followed by a file gives the file.
// Empty when there is none, which callers take as "no file".
QString firstLocalFile(const QMimeData* data)
{
    if (!data->hasUrls()) return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

}  // namespace

// Creates the actions once, as children of the window. addAction on the window is what makes a
// shortcut work, since the menu exists only while it is open. Actions built with make pass their
// handler through run; the others call their method directly. aboutAction_ has no shortcut, so it
// is reached from the menu alone.
void MainWindow::createActions()
{
    // The handler is copied into the connection, so it outlives this call; what it captures must
    // live as long as the window.
    const auto make = [this](const QString& text, QList<QKeySequence> keys, std::function<void()> handler) {
        auto* action = new QAction(text, this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, handler] { run(handler); });
        addAction(action);
        return action;
    };
    // Draw, Random and Clear as the buttons run them; Ctrl+L clears as a terminal's screen.
    drawAction_ = make(tr("Draw"), {QKeySequence(Qt::CTRL | Qt::Key_D)}, [this] { model_.btnDrawClick("btnDraw"); });
    // The three drawing passes share btnDrawClick and are told apart only by the button name
    // given, so these strings must match what the model expects.
    randomAction_ =
        make(tr("Random"), {QKeySequence(Qt::CTRL | Qt::Key_R)}, [this] { model_.btnDrawClick("btnRandom"); });
    clearAction_ = make(tr("Clear"), {QKeySequence(Qt::CTRL | Qt::Key_L)}, [this] { model_.btnDrawClick("btnClear"); });
    undoAction_ = make(tr("Undo"), {QKeySequence(Qt::CTRL | Qt::Key_Z)}, [this] { model_.undo(); });
    redoAction_ = make(tr("Redo"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
                       [this] { model_.redo(); });
    openAction_ = new QAction(tr("Open…"), this);
    openAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(openAction_, &QAction::triggered, this, &MainWindow::openPictureDialog);
    addAction(openAction_);
    saveAction_ = make(tr("Save"), {QKeySequence(Qt::CTRL | Qt::Key_S)}, [this] { savePicture(); });
    saveAsAction_ = new QAction(tr("Save As…"), this);
    saveAsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(saveAsAction_, &QAction::triggered, this, &MainWindow::savePictureAs);
    addAction(saveAsAction_);
    exportAction_ = new QAction(tr("Export large…"), this);
    exportAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(exportAction_, &QAction::triggered, this, &MainWindow::exportPicture);
    addAction(exportAction_);
    // Films are composed, previewed and rendered in the film studio.
    filmAction_ = new QAction(tr("Export film…"), this);
    filmAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    connect(filmAction_, &QAction::triggered, this, &MainWindow::showFilmStudio);
    addAction(filmAction_);
    jobsAction_ = new QAction(tr("Jobs…"), this);
    jobsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    connect(jobsAction_, &QAction::triggered, this, &MainWindow::showJobs);
    addAction(jobsAction_);
    variationsAction_ = new QAction(tr("Variations…"), this);
    variationsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(variationsAction_, &QAction::triggered, this, &MainWindow::showVariations);
    addAction(variationsAction_);
    copyCodeAction_ =
        make(tr("Copy picture code"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)}, [this] { copyPictureCode(); });
    pasteCodeAction_ = new QAction(tr("Paste picture code"), this);
    pasteCodeAction_->setShortcut(QKeySequence::Paste);
    // The clipboard is read when the action is triggered, not when it is made. An editable Qt text
    // field with the focus takes the paste key for itself before this shortcut is considered.
    connect(pasteCodeAction_, &QAction::triggered, this,
            [this] { openPictureCode(QGuiApplication::clipboard()->text()); });
    addAction(pasteCodeAction_);
    qrAction_ = new QAction(tr("Export QR code…"), this);
    connect(qrAction_, &QAction::triggered, this, &MainWindow::exportQrCode);
    addAction(qrAction_);
    galleryAction_ = new QAction(tr("Gallery…"), this);
    galleryAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    // The lambda drops the checked flag that triggered carries; connected directly, showGallery
    // would receive it as favourites.
    connect(galleryAction_, &QAction::triggered, this, [this] { showGallery(); });
    addAction(galleryAction_);
    palettesAction_ = new QAction(tr("Palettes…"), this);
    palettesAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    connect(palettesAction_, &QAction::triggered, this, &MainWindow::showPalettes);
    addAction(palettesAction_);
    aboutAction_ = new QAction(tr("About Velto022"), this);
    connect(aboutAction_, &QAction::triggered, this, &MainWindow::showAbout);
    connect(ui_->Image1, &PictureWidget::menuRequested, this, &MainWindow::showMenu);
}

// Brings the actions in line with the document; the actions not set here, such as variations,
// gallery and films, stay enabled during a drawing. Saving needs only a canvas, while export,
// picture code and QR code need picture records: a canvas without records can be saved but not
// exported.
void MainWindow::updateActions()
{
    // The window may be refreshed before createActions has run; undoAction_ stands for the whole
    // set, as all are created in one call.
    if (!undoAction_) return;
    undoAction_->setEnabled(model_.document.canUndo());
    redoAction_->setEnabled(model_.document.canRedo());
    const bool idle = !model_.document.draw.busy();
    for (QAction* pass : {drawAction_, randomAction_, clearAction_}) pass->setEnabled(idle);
    openAction_->setEnabled(idle);
    saveAction_->setEnabled(idle && model_.document.draw.canvas.exists());
    // Copies the state just set on saveAction_, so it must come after it, as the two lines that
    // follow exportAction_ must come after that one.
    saveAsAction_->setEnabled(saveAction_->isEnabled());
    exportAction_->setEnabled(idle && model_.document.history.hasPictureRecords());
    copyCodeAction_->setEnabled(exportAction_->isEnabled());
    qrAction_->setEnabled(exportAction_->isEnabled());
    pasteCodeAction_->setEnabled(idle);
}

// Made at the first call and then kept: closing the window only hides it, so its locks, strength
// and tiles are there the next time. createActions must have run, because undo and redo are shared
// with the new window; their shortcuts reach only windows they were added to.
VariationsWindow* MainWindow::showVariations()
{
    if (!variations_) {
        variations_ = std::make_unique<VariationsWindow>(
            model_, [this](const std::function<void()>& handler) { run(handler); }, this);
        // A tile just taken can be taken back from where it was clicked.
        variations_->addActions({undoAction_, redoAction_});
        // The link in the status line opens the gallery on its favourites, whichever view it
        // showed before.
        connect(variations_.get(), &VariationsWindow::favouritesRequested, this, [this] { showGallery(true); });
    }
    variations_->show();
    variations_->raise();
    variations_->activateWindow();
    return variations_.get();
}

FilmStudio* MainWindow::showFilmStudio()
{
    // The studio gets two ways back into this window: run for its handlers, and queueJob for
    // finished job descriptions, which are moved and so belong to the queue afterwards.
    if (!studio_)
        studio_ = std::make_unique<FilmStudio>(
            model_, [this](const std::function<void()>& handler) { run(handler); },
            [this](velto::Job job) { queueJob(std::move(job)); }, this);
    studio_->show();
    // Told on every call, not only the first, because the picture may have changed while the kept
    // studio was hidden.
    studio_->pictureChanged();
    studio_->raise();
    studio_->activateWindow();
    return studio_.get();
}

// The folders are settled at the first call and stay the same for as long as the gallery is kept;
// later calls only choose the view and bring the window to the front.
GalleryWindow* MainWindow::showGallery(bool favourites)
{
    if (!gallery_) {
        const auto location = [](QStandardPaths::StandardLocation where) {
            return QStandardPaths::writableLocation(where);
        };
        // Empty when the state folder may not be used. The gallery then gets an empty name for its
        // folder list; adding the suffix regardless would give "/gallery-folders", a file in the
        // root of the file system.
        const QString state = QFile::decodeName(model_.stateFolder.path().c_str());
        gallery_ = std::make_unique<GalleryWindow>(
            GalleryWindow::Places{QFile::decodeName(model_.picturesFolder().c_str()),
                                  location(QStandardPaths::GenericCacheLocation),
                                  location(QStandardPaths::GenericDataLocation),
                                  state.isEmpty() ? QString() : state + "/gallery-folders"},
            [this](const QString& path) { openPicture(path); },
            [this](const QString& message) { run([&] { throw velto::Error(message.toStdString()); }); }, this);
    }
    // Applied on each call, so a gallery left on the favourites goes back when it is opened from
    // the menu.
    gallery_->showFavourites(favourites);
    gallery_->show();
    gallery_->raise();
    gallery_->activateWindow();
    return gallery_.get();
}

// Like the other tool windows, made once and then shown again; the palette library is built from
// model_.paletteFolder at that first call.
PalettesWindow* MainWindow::showPalettes()
{
    if (!palettes_)
        palettes_ = std::make_unique<PalettesWindow>(
            model_, velto::PaletteLibrary(model_.paletteFolder),
            [this](const std::function<void()>& handler) { run(handler); }, this);
    palettes_->show();
    palettes_->raise();
    palettes_->activateWindow();
    return palettes_.get();
}

void MainWindow::openPictureDialog()
{
    // The model keeps paths as bytes in the file system's encoding, and decodeName turns them into
    // Qt's text; the same conversion is used for the other paths here.
    const QString folder = QFile::decodeName(model_.openFolder().c_str());
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Open picture"), folder, tr("Pictures (*.png *.json);;All files (*)"));
    // A cancelled dialog gives an empty path, and nothing is opened.
    if (!path.isEmpty()) openPicture(path);
}

// The program's menu: on the panel's right-click, and a Shift+right-click
// on the picture (whose plain right-click re-centres the view).
void MainWindow::contextMenuEvent(QContextMenuEvent* event)
{
    showMenu(event->globalPos());
}

// The actions are refreshed first, so the menu shows what is possible at this moment. The menu
// lives on the stack and exec returns when it closes; the window's actions survive it, while the
// entries added by fillRecentMenu belong to the menu and go with it.
void MainWindow::showMenu(QPoint globalPosition)
{
    updateActions();
    QMenu menu(this);
    menu.addActions({drawAction_, randomAction_, clearAction_, variationsAction_, palettesAction_});
    menu.addSeparator();
    menu.addActions({undoAction_, redoAction_});
    menu.addSeparator();
    menu.addAction(openAction_);
    fillRecentMenu(menu.addMenu(tr("Open Recent")));
    menu.addAction(galleryAction_);
    menu.addActions({saveAction_, saveAsAction_, exportAction_, filmAction_, jobsAction_});
    menu.addSeparator();
    menu.addActions({copyCodeAction_, pasteCodeAction_, qrAction_});
    menu.addSeparator();
    menu.addAction(aboutAction_);
    menu.exec(globalPosition);
}

// The pictures last saved or opened, and the picture left unsaved at the last close.
void MainWindow::fillRecentMenu(QMenu* menu)
{
    if (const auto unsaved = model_.lastUnsaved()) {
        const std::string path = *unsaved;
        connect(menu->addAction(tr("Last unsaved picture")), &QAction::triggered, this,
                [this, path] { openPictureFile(path); });
        menu->addSeparator();
    }
    // Each entry keeps its own copy of the path as the model gave it, so opening does not depend
    // on the list or on the decoded name, which is only for display.
    for (const std::string& path : model_.recent.paths()) {
        const QString name = QFile::decodeName(path.c_str());
        QAction* item = menu->addAction(QFileInfo(name).fileName());
        item->setToolTip(name);
        connect(item, &QAction::triggered, this, [this, path] { openPictureFile(path); });
    }
    // Disabled when there is nothing to list, and during a drawing, as openAction_ is.
    menu->menuAction()->setEnabled(!menu->isEmpty() && !model_.document.draw.busy());
}

// A picture's file, or the text of its code.
void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Any local file is welcome here, whatever its kind; plain text is accepted only when it looks
    // like a picture code, so other dragged text is refused before it can be dropped.
    const QMimeData* data = event->mimeData();
    if (!firstLocalFile(data).isEmpty() || (data->hasText() && velto::looksLikePictureCode(data->text().toStdString())))
        event->acceptProposedAction();
}

// The file is tried before the text, because a dragged file may carry its address as text too, and
// that would be taken for a picture code.
void MainWindow::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    const QString path = firstLocalFile(data);
    if (!path.isEmpty()) {
        event->acceptProposedAction();
        openPicture(path);
    } else if (data->hasText()) {
        event->acceptProposedAction();
        openPictureCode(data->text());
    }
}
