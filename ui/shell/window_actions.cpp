// The window's commands beyond its buttons: undo, redo, open, save, export, variations and palettes, with
// their shortcuts, the panel's context menu and dropped files.
#include "ui/shell/main_window.h"

#include "export/picture_code.h"
#include "params/velto_error.h"

#include "ui/shell/action_table.h"
#include "ui/shell/picture_widget.h"
#include "ui/shell/tool_registry.h"
#include "ui/shell/window_placement.h"
#include "ui_main_window.h"

#include <QApplication>

#include <algorithm>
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
#include <QScreen>

namespace {

// Returns the first URL that names a local file, skipping web addresses; an empty string means
// there is none.
QString firstLocalFile(const QMimeData* data)
{
    if (!data->hasUrls()) return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

}  // namespace

// Every command of the window, once: the menu bar, the program's menu and
// the enabled states are made from this table.
void MainWindow::createActions()
{
    // Needs ui_ and menuBar_ in place already, since the table fills the bar and the picture's
    // menu signal is connected at the end. The handlers look up picture_ and model_ only when a
    // command runs.
    actions_ = new ActionTable(this);
    ActionTable& table = *actions_;
    // Wraps a handler so that it goes through run(): its error is reported and the window shows
    // the model again. The handler is copied into the command, because this local is gone by the
    // time the command is triggered.
    const auto ran = [this](std::function<void()> handler) { return [this, handler] { run(handler); }; };
    // These three tests build on each other: idle means no drawing is under way, drawn also needs
    // a canvas, and recorded also needs picture records in the history. Saving needs only a
    // canvas, while the picture code, the large export and the QR code need the records.
    const auto idle = [this] { return !model_.document.draw.busy(); };
    const auto drawn = [this, idle] { return idle() && model_.document.draw.canvas.exists(); };
    const auto recorded = [this, idle] { return idle() && model_.document.history.hasPictureRecords(); };
    const auto key = [](QKeyCombination combination) { return QKeySequence(combination); };
    // Draw, Random and Clear as the buttons run them; Ctrl+L clears as a terminal's screen.
    table.add({"draw",
               tr("Draw"),
               {key(Qt::CTRL | Qt::Key_D)},
               "Picture",
               ran([this] { model_.btnDrawClick("btnDraw"); }),
               idle});
    table.add({"random",
               tr("Random"),
               {key(Qt::CTRL | Qt::Key_R)},
               "Picture",
               ran([this] { model_.btnDrawClick("btnRandom"); }),
               idle});
    table.add({"clear",
               tr("Clear"),
               {key(Qt::CTRL | Qt::Key_L)},
               "Picture",
               ran([this] { model_.btnDrawClick("btnClear"); }),
               idle});
    table.add({"undo", tr("Undo"), {key(Qt::CTRL | Qt::Key_Z)}, "Edit", ran([this] { model_.undo(); }), [this] {
                   return model_.document.canUndo();
               }});
    table.add({"redo",
               tr("Redo"),
               {key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), key(Qt::CTRL | Qt::Key_Y)},
               "Edit",
               ran([this] { model_.redo(); }),
               [this] { return model_.document.canRedo(); }});
    table.add({"copyCode",
               tr("Copy picture code"),
               {key(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
               "Edit",
               ran([this] { picture_->copyCode(); }),
               recorded});
    // Enabled whenever the window is idle, even with no picture drawn, because the code comes from
    // the clipboard and not from the current picture.
    table.add({"pasteCode",
               tr("Paste picture code"),
               {QKeySequence::Paste},
               "Edit",
               [this] { picture_->openCode(QGuiApplication::clipboard()->text()); },
               idle});
    table.add({"open", tr("Open…"), {key(Qt::CTRL | Qt::Key_O)}, "File", [this] { openPictureDialog(); }, idle});
    table.addSubmenu("recent", tr("Open Recent"), "File", [this](QMenu* menu) { fillRecentMenu(menu); });
    table.add({"save", tr("Save"), {key(Qt::CTRL | Qt::Key_S)}, "File", ran([this] { picture_->save(); }), drawn});
    table.add({"saveAs",
               tr("Save As…"),
               {key(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
               "File",
               [this] { picture_->saveAs(); },
               drawn});
    table.add({"export",
               tr("Export large…"),
               {key(Qt::CTRL | Qt::Key_E)},
               "File",
               [this] { picture_->exportLarge(); },
               recorded});
    table.add({"qr", tr("Export QR code…"), {}, "File", [this] { picture_->exportQr(); }, recorded});
    // Goes through close(), so closeEvent() runs just as it does when the user closes the window.
    table.add({"quit", tr("Quit"), {QKeySequence::Quit}, "File", [this] { close(); }});
    // The id is copied into each command, and the tool window itself is made only when showTool()
    // first needs it.
    for (const ToolEntry& tool : toolWindows())
        table.add({tool.id, tool.title, {tool.shortcut}, tool.menu, [this, id = tool.id] { showTool(id); }});
    table.add({"about", tr("About Velto022"), {}, "Help", [this] { showAbout(); }});
    // The program's menu from the keyboard, where the focus is.
    table.add({"menu", tr("Menu"), {key(Qt::SHIFT | Qt::Key_F10)}, {}, [this] {
                   // The focus may be nowhere or in a tool window; the menu then opens at the
                   // picture instead. It appears at the left edge, halfway down: for a widget 700
                   // high, at its local point (0, 350).
                   QWidget* focus = QApplication::focusWidget();
                   const QWidget* at = focus && focus->window() == this ? focus : ui_->Image1;
                   showMenu(at->mapToGlobal(QPoint(0, at->height() / 2)));
               }});
    table.fillMenuBar(menuBar_, {{"File", tr("&File")},
                                 {"Edit", tr("&Edit")},
                                 {"Picture", tr("&Picture")},
                                 {"Film", tr("F&ilm")},
                                 {"Window", tr("&Window")},
                                 {"Help", tr("&Help")}});
    connect(ui_->Image1, &PictureWidget::menuRequested, this, &MainWindow::showMenu);
}

void MainWindow::updateActions()
{
    // Does nothing until createActions() has made the table.
    if (actions_) actions_->updateEnabled();
}

// Needs jobs_ and actions_ to exist, as both are dereferenced for a tool's first use. Later calls
// find the same window in tools_, so a closed tool comes back with its state instead of being made
// again.
ToolWindow* MainWindow::showTool(const QString& id)
{
    auto made = tools_.find(id);
    if (made == tools_.end()) {
        const auto entry = std::find_if(toolWindows().begin(), toolWindows().end(),
                                        [&id](const ToolEntry& tool) { return tool.id == id; });
        if (entry == toolWindows().end()) return nullptr;
        // The context gives a tool callbacks into this window. A message to report is thrown as an
        // error inside run(), so it takes the same path as an error from the model. The callbacks
        // capture this, so they are valid only while the main window lives.
        const ToolContext context{
            model_,
            [this](const std::function<void()>& handler) { run(handler); },
            [this](const QString& message) { run([&] { throw velto::Error(message.toStdString()); }); },
            *jobs_,
            [this](velto::Job job) { queueJob(std::move(job)); },
            [this](const QString& path) { openPicture(path); },
            [this](const QString& other) { return showTool(other); },
            {actions_->action("undo"), actions_->action("redo")}};
        // The tool has this window as its parent but is owned by tools_. Members are destroyed
        // before the QWidget base, so each tool has left the parent's child list before the parent
        // deletes its remaining children.
        made = tools_.emplace(id, entry->make(context, this)).first;
        // Placed before the first show, so that it does not appear elsewhere and then jump.
        placeTool(id, *made->second);
    }
    ToolWindow* window = made->second.get();
    window->show();
    // A hidden tool may have missed changes, so it is brought up to date on every call, not just
    // the first.
    window->pictureChanged();
    window->raise();
    window->activateWindow();
    return window;
}

// Where the user last put it; else beside the main window where the screen
// has room, or where it hides least of the picture.
void MainWindow::placeTool(const QString& id, ToolWindow& tool)
{
    // Set before the early returns below, so the place is kept on hiding even when no position can
    // be chosen now.
    tool.keepPlaceWith([this, id](const QRect& place) { toolPlaces_.keep(id, place); });
    const QScreen* screen = this->screen();
    if (!screen) return;
    const QRect kept = toolPlaces_.place(id);
    if (!kept.isEmpty()) {
        tool.resize(kept.size());
        // The kept place may lie on a screen area that is gone or smaller, so it is moved inside
        // the present one. The window has no measured frame before it is shown; fixed margins of 4
        // at the sides and bottom and 32 at the top stand for it.
        tool.move(placeInside(screen->availableGeometry(), kept.size(), kept.topLeft(), QMargins(4, 32, 4, 4)));
        return;
    }
    // The picture is a child widget, so its corner is turned into screen coordinates to be
    // compared with the other rectangles.
    const QRect picture(ui_->Image1->mapToGlobal(QPoint(0, 0)), ui_->Image1->size());
    tool.move(
        placeBeside(screen->availableGeometry(), frameGeometry(), picture, tool.sizeHint(), QMargins(4, 32, 4, 4)));
}

void MainWindow::openPictureDialog()
{
    const QString folder = QFile::decodeName(model_.openFolder().c_str());
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Open picture"), folder, tr("Pictures (*.png *.json);;All files (*)"));
    if (!path.isEmpty()) openPicture(path);
}

// The program's menu: on the panel's right-click, and a Shift+right-click
// on the picture (whose plain right-click re-centres the view).
void MainWindow::contextMenuEvent(QContextMenuEvent* event)
{
    showMenu(event->globalPos());
}

void MainWindow::showMenu(QPoint globalPosition)
{
    // exec() returns only once the menu is closed, so a menu on the stack lives long enough.
    QMenu menu(this);
    actions_->fillMenu(&menu, {"draw", "random", "clear",    "variations", "palettes", "",       "undo",   "redo",
                               "",     "open",   "recent",   "gallery",    "save",     "saveAs", "export", "film",
                               "jobs", "",       "copyCode", "pasteCode",  "qr",       "",       "about"});
    menu.exec(globalPosition);
}

// The pictures last saved or opened, and the picture left unsaved at the last close.
void MainWindow::fillRecentMenu(QMenu* menu)
{
    // The path is copied into the action, so the item still opens the file it showed if the
    // model's list changes meanwhile.
    if (const auto unsaved = model_.lastUnsaved()) {
        const std::string path = *unsaved;
        connect(menu->addAction(tr("Last unsaved picture")), &QAction::triggered, this,
                [this, path] { openPictureFile(path); });
        menu->addSeparator();
    }
    for (const std::string& path : model_.recent.paths()) {
        const QString name = QFile::decodeName(path.c_str());
        // Only the file name is shown, with the full path as the tooltip. Opening uses the
        // original bytes, since a name that does not decode cleanly could not be turned back into
        // the same path.
        QAction* item = menu->addAction(QFileInfo(name).fileName());
        item->setToolTip(name);
        connect(item, &QAction::triggered, this, [this, path] { openPictureFile(path); });
    }
    // Greys the entry that leads here when there is nothing to list or a drawing is under way.
    menu->menuAction()->setEnabled(!menu->isEmpty() && !model_.document.draw.busy());
}

// A picture's file, or the text of its code.
void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    // Accepting here is what lets Qt deliver the drop later; other text is refused at this point.
    if (!firstLocalFile(data).isEmpty() || (data->hasText() && velto::looksLikePictureCode(data->text().toStdString())))
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    const QString path = firstLocalFile(data);
    // A file wins over text, as a dragged file often carries its path as text too. Text that gets
    // here without a file has already passed the test in dragEnterEvent().
    if (!path.isEmpty()) {
        event->acceptProposedAction();
        openPicture(path);
    } else if (data->hasText()) {
        event->acceptProposedAction();
        picture_->openCode(data->text());
    }
}
