// The window's commands beyond its buttons: undo, redo, open, save and export, with
// their shortcuts, the panel's context menu and dropped files.
#include "ui/main_window.h"

#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>

namespace {

QString firstLocalFile(const QMimeData* data)
{
    if (!data->hasUrls()) return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

}  // namespace

void MainWindow::createActions()
{
    const auto make = [this](const QString& text, QList<QKeySequence> keys, std::function<void()> handler) {
        auto* action = new QAction(text, this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, handler] { run(handler); });
        addAction(action);
        return action;
    };
    undoAction_ = make(tr("Undo"), {QKeySequence(Qt::CTRL | Qt::Key_Z)}, [this] { model_.undo(); });
    redoAction_ = make(tr("Redo"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
                       [this] { model_.redo(); });
    openAction_ = new QAction(tr("Open…"), this);
    openAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(openAction_, &QAction::triggered, this, &MainWindow::openPictureDialog);
    addAction(openAction_);
    saveAction_ = make(tr("Save"), {QKeySequence(Qt::CTRL | Qt::Key_S)}, [this] { model_.btnSaveClick(); });
    exportAction_ = new QAction(tr("Export large…"), this);
    exportAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(exportAction_, &QAction::triggered, this, &MainWindow::exportPicture);
    addAction(exportAction_);
}

void MainWindow::updateActions()
{
    if (!undoAction_) return;
    undoAction_->setEnabled(model_.document.canUndo());
    redoAction_->setEnabled(model_.document.canRedo());
    const bool idle = !model_.document.draw.busy();
    openAction_->setEnabled(idle);
    saveAction_->setEnabled(idle && model_.document.draw.canvas.exists());
    exportAction_->setEnabled(idle && model_.document.history.hasPictureRecords());
}

void MainWindow::openPictureDialog()
{
    const QString folder = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath();
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Open picture"), folder, tr("Pictures (*.png *.json);;All files (*)"));
    if (!path.isEmpty()) openPicture(path);
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event)
{
    updateActions();
    QMenu menu(this);
    menu.addActions({undoAction_, redoAction_});
    menu.addSeparator();
    menu.addActions({openAction_, saveAction_, exportAction_});
    menu.addSeparator();
    QAction* keys =
        menu.addAction(tr("Ctrl+Z undo · Ctrl+Shift+Z or Ctrl+Y redo · Ctrl+O open · Ctrl+S save · Ctrl+E export"));
    keys->setEnabled(false);
    menu.exec(event->globalPos());
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!firstLocalFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QString path = firstLocalFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    openPicture(path);
}
