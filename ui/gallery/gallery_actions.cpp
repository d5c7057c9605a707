// What the gallery does with the chosen picture: open it, show its folder, make it a favourite or not, trash it; and
// folders added.
#include "ui/gallery/gallery_window.h"

#include "library/trash.h"
#include "params/velto_error.h"
#include "ui/shell/window_placement.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <ctime>

namespace {

// A picture's files, the PNG last: moved in this order, a PNG never stands
// without its sidecars.
const QStringList pictureFileEnds{QStringLiteral(".ini"), QStringLiteral(".json"), QString()};

}  // namespace

// A picture hidden by the filter counts as none, so the buttons and keys cannot act on one the
// user does not see.
QListWidgetItem* GalleryWindow::current() const
{
    QListWidgetItem* item = list_->currentItem();
    return item && !item->isHidden() ? item : nullptr;
}

// Run when the current item changes and at the end of arrange, which blocks the list's signals
// while it works. The star's text names what a click would do now.
void GalleryWindow::updateButtons()
{
    QListWidgetItem* item = current();
    for (QPushButton* b : {openButton_, folder_, star_, trash_}) b->setEnabled(item != nullptr);
    if (item) star_->setText(factsOf(item).favourite ? tr("Not a fa&vourite") : tr("Fa&vourite"));
}

void GalleryWindow::openCurrent()
{
    if (QListWidgetItem* item = current()) open_(item->data(Qt::UserRole).toString());
}

void GalleryWindow::showCurrentInFolder()
{
    if (QListWidgetItem* item = current())
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(item->data(Qt::UserRole).toString()).absolutePath()));
}

// Moves a picture with its sidecars, whose names add an ending to the full file name: a.png has
// a.png.ini and a.png.json. The first loop looks for all three names in the target folder before
// the second moves a file, so a name already taken throws with the picture still whole in its old
// place. Sidecars that do not exist are passed over. Gives back the picture's new path.
QString GalleryWindow::movePicture(const QString& path, const QString& folder)
{
    // Made first, as a rename does not create the folder it moves into.
    QDir().mkpath(folder);
    const QString target = folder + "/" + QFileInfo(path).fileName();
    for (const QString& end : pictureFileEnds)
        if (QFileInfo::exists(target + end))
            throw velto::Error("Cannot move \"" + QFile::encodeName(path).toStdString() + "\": \"" +
                               QFile::encodeName(target + end).toStdString() + "\" exists");
    for (const QString& end : pictureFileEnds)
        if (QFileInfo::exists(path + end) && !QFile::rename(path + end, target + end))
            throw velto::Error("Cannot move \"" + QFile::encodeName(path + end).toStdString() + "\" to \"" +
                               QFile::encodeName(folder).toStdString() + "\"");
    return target;
}

void GalleryWindow::starCurrent()
{
    QListWidgetItem* item = current();
    if (!item) return;
    const QString path = item->data(Qt::UserRole).toString();
    try {
        // A favourite is told by its folder: starring moves the picture into the favourites
        // folder, unstarring moves it back to the main one, even if it came from an added folder.
        movePicture(path, factsOf(item).favourite ? places_.pictures
                                                  : places_.pictures + "/" + GalleryWindow::favouritesFolderName());
    } catch (const velto::Error& error) {
        report_(QString::fromStdString(error.message()));
    }
    // Run after a failure too, so the list shows what is on the disk. It deletes the items of
    // files that are gone, so item must not be used after it.
    rescan();
}

void GalleryWindow::trashCurrent()
{
    QListWidgetItem* item = current();
    if (!item) return;
    const QString path = item->data(Qt::UserRole).toString();
    try {
        // Sidecars go first and the PNG last, the same order as in movePicture.
        for (const QString& end : pictureFileEnds)
            if (QFileInfo::exists(path + end))
                velto::moveToTrash(QFile::encodeName(path + end).toStdString(),
                                   QFile::encodeName(places_.dataHome).toStdString(), std::time(nullptr));
        status_->setText(tr("Moved %1 to the trash").arg(QFileInfo(path).fileName()));
    } catch (const velto::Error& error) {
        report_(QString::fromStdString(error.message()));
    }
    rescan();
}

void GalleryWindow::addFolder(const QString& folder)
{
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    // folders() holds the two standard folders as well, so adding one of them again saves nothing.
    // The path is made absolute first, so that the same folder given in two ways compares equal.
    if (!folders().contains(absolute)) {
        extraFolders_ << absolute;
        QDir().mkpath(QFileInfo(places_.foldersFile).absolutePath());
        // The whole list is written anew, one path to a line, as the constructor reads it.
        // QSaveFile puts the new file in place at commit, so a write cut short leaves the old
        // list.
        QSaveFile file(places_.foldersFile);
        if (file.open(QIODevice::WriteOnly)) {
            for (const QString& each : extraFolders_) file.write(QFile::encodeName(each) + "\n");
            file.commit();
        }
    }
    rescan();
}

void GalleryWindow::addFolderDialog()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Add a folder of pictures"), places_.pictures);
    // A cancelled dialog gives an empty path.
    if (!folder.isEmpty()) addFolder(folder);
}

void GalleryWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Delete)) {
        trashCurrent();
        return;
    }
    // Other keys keep the window's usual handling.
    ToolWindow::keyPressEvent(event);
}
