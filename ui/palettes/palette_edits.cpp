// The palettes window's edits: new, imported, taken from a picture, exported, deleted; colours added, edited, removed,
// moved; a palette pasted.
#include "ui/palettes/palettes_window.h"

#include "ui/palettes/picture_colours.h"
#include "ui/shell/window_placement.h"

#include "palettes/palette_files.h"
#include "palettes/palette_formats.h"
#include "params/velto_error.h"

#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

std::string local(const QString& path)
{
    // Qt's text becomes the bytes the file system uses for names, which may differ from UTF-8.
    return QFile::encodeName(path).toStdString();
}

}  // namespace

// The one path by which colour edits reach the disk: it copies the selected palette, lets edit
// change the copy, saves it under the same path and reloads the list. Without a selection it does
// nothing, and edit is not called.
void PalettesWindow::editSelected(const std::function<void(velto::Palette&)>& edit)
{
    run_([&] {
        const velto::PaletteLibrary::Entry* entry = selected();
        if (!entry) return;
        velto::Palette palette = entry->palette;
        const std::string path = entry->path;
        // Compared by value and before the edit, since afterwards the two would differ. A painting
        // that uses this very palette then follows the edit; one with other colours keeps its own.
        const bool wasActive = model_.document.params.palette == palette;
        edit(palette);
        // Saving comes before the painting is changed, so if it throws, the painting keeps the
        // palette it had.
        library_.save(path, palette);
        if (wasActive) model_.document.params.palette = palette;
        reload(path);
    });
}

void PalettesWindow::newPalette()
{
    // Starts with black and white. The name is then focused and selected, so that typing replaces
    // it at once.
    reload(library_.add({tr("New palette").toStdString(), {{0, 0, 0}, {255, 255, 255}}}));
    name_->setFocus();
    name_->selectAll();
}

void PalettesWindow::importPalette(const QString& path)
{
    run_([&] { reload(library_.add(velto::readPaletteFile(local(path)))); });
}

void PalettesWindow::takeFromImage(const QString& path, int count)
{
    run_([&] {
        // The palette is named after the picture without its last extension: "lake.evening.jpg"
        // gives "lake.evening".
        velto::Palette palette{QFileInfo(path).completeBaseName().toStdString(), pictureColours(path, count)};
        reload(library_.add(palette));
    });
}

void PalettesWindow::exportSelected(const QString& path)
{
    run_([&] {
        if (const velto::PaletteLibrary::Entry* entry = selected())
            velto::writePaletteFile(local(path), entry->palette);
    });
}

void PalettesWindow::importDialog()
{
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Import palette"), {},
        tr("Palettes (*.gpl *.ase *.map *.txt *.hex);;GIMP palettes (*.gpl);;Adobe swatches (*.ase);;"
           "Colour maps (*.map);;Hex colour lists (*.txt *.hex);;All files (*)"));
    // A cancelled dialog returns an empty path, and nothing is imported.
    if (!path.isEmpty()) importPalette(path);
}

void PalettesWindow::imageDialog()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Colours from a picture"), {},
                                                      tr("Pictures (*.png *.jpg *.jpeg *.webp *.bmp *.gif *.tif "
                                                         "*.tiff);;All files (*)"));
    if (path.isEmpty()) return;
    bool ok = false;
    const int count =
        QInputDialog::getInt(this, tr("Colours from a picture"), tr("How many colours (2 to 32):"), 8, 2, 32, 1, &ok);
    // Cancelling still returns a number, so only ok tells a cancel from a choice. The dialog
    // starts at 8 and keeps the count within 2 to 32.
    if (ok) takeFromImage(path, count);
}

void PalettesWindow::exportDialog()
{
    const velto::PaletteLibrary::Entry* entry = selected();
    // Checked before the dialog opens, so the user is not asked for a file name with nothing to
    // write.
    if (!entry) return;
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Export palette"), QString::fromStdString(entry->palette.name) + ".gpl", tr("GIMP palettes (*.gpl)"));
    if (!path.isEmpty()) exportSelected(path);
}

void PalettesWindow::deleteSelected()
{
    const velto::PaletteLibrary::Entry* entry = selected();
    if (!entry) return;
    const auto answer = QMessageBox::question(
        this, tr("Delete palette"), tr("Delete the palette “%1”?").arg(QString::fromStdString(entry->palette.name)));
    if (answer != QMessageBox::Yes) return;
    // A copy of the path, because the entry belongs to the library that is about to remove it.
    const std::string path = entry->path;
    run_([&] {
        library_.remove(path);
        reload({});
    });
}

void PalettesWindow::addColour()
{
    // Read before the edit, because editSelected() reloads the window and the current row may not
    // survive that.
    const int row = swatches_->currentRow();
    const QColor colour = QColorDialog::getColor(Qt::white, this, tr("Add colour"));
    if (!colour.isValid()) return;
    editSelected([&](velto::Palette& palette) {
        // The new colour goes just after the selected one, or to the end when none is selected.
        // With four colours and row 1 selected it lands at index 2; with no row it lands at index
        // 4.
        const auto at = palette.colours.begin() + (row < 0 ? static_cast<long>(palette.colours.size()) : row + 1);
        palette.colours.insert(at, {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
                                    static_cast<std::uint8_t>(colour.blue())});
    });
    // Selects the colour just added, so several added in turn follow one another in order.
    swatches_->setCurrentRow(row < 0 ? swatches_->count() - 1 : row + 1);
}

void PalettesWindow::editColour()
{
    const int row = swatches_->currentRow();
    const velto::PaletteLibrary::Entry* entry = selected();
    // The row is used as an index into the palette's colours, so the swatches must be listed in
    // the same order as the colours, one row each. The check also keeps the -1 of an empty
    // selection from becoming a huge index.
    if (!entry || row < 0) return;
    const velto::Color was = entry->palette.colours[static_cast<std::size_t>(row)];
    const QColor colour = QColorDialog::getColor(QColor(was.red, was.green, was.blue), this, tr("Edit colour"));
    if (!colour.isValid()) return;
    editSelected([&](velto::Palette& palette) {
        palette.colours[static_cast<std::size_t>(row)] = {static_cast<std::uint8_t>(colour.red()),
                                                          static_cast<std::uint8_t>(colour.green()),
                                                          static_cast<std::uint8_t>(colour.blue())};
    });
}

void PalettesWindow::removeColour()
{
    const int row = swatches_->currentRow();
    // A palette already at its smallest allowed size keeps its colours; the request is dropped
    // without a message.
    if (row < 0 || swatches_->count() <= static_cast<int>(velto::minPaletteColours)) return;
    editSelected([&](velto::Palette& palette) { palette.colours.erase(palette.colours.begin() + row); });
}

// Swaps the selected colour with the one by rows away, negative being towards the start. For a
// step of one this is a move; a step of 2 from the first of A, B, C gives C, B, A, not B, C, A.
// Steps past either end are ignored.
void PalettesWindow::moveColour(int by)
{
    const int row = swatches_->currentRow(), to = row + by;
    if (row < 0 || to < 0 || to >= swatches_->count()) return;
    editSelected([&](velto::Palette& palette) {
        std::swap(palette.colours[static_cast<std::size_t>(row)], palette.colours[static_cast<std::size_t>(to)]);
    });
    // The selection follows the moved colour, so repeated calls carry the same one along.
    swatches_->setCurrentRow(to);
}

void PalettesWindow::pastePalette(const QString& text)
{
    run_([&] {
        try {
            reload(library_.add(velto::paletteFromHexList(text.toStdString(), tr("Pasted").toStdString())));
        } catch (const velto::Error& error) {
            // The error is thrown again with words that say what was being attempted, and run_
            // receives it in place of the first. Other exception types pass through unchanged.
            // Since the text is parsed before add() is called, unreadable text adds nothing to the
            // library.
            throw velto::Error("Cannot make a palette of the text pasted: " + error.message());
        }
    });
}
