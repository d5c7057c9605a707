/*
 * Keeps the window's widgets in step with the palette library and with the document's active
 * palette. reload() rereads the library into entries_, then refills the list, the swatches, the
 * buttons and the combo box, in that order. Rows of the list and the numbers stored in the combo
 * box are indexes into entries_, so both must be refilled whenever entries_ changes. A refill
 * blocks the signals of the widget it fills and calls the next step itself, so no slot runs on a
 * half-filled widget.
 */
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

QColor toQColor(velto::Color c)
{
    return QColor(c.red, c.green, c.blue);
}

QIcon swatchIcon(velto::Color colour)
{
    QPixmap pixmap(40, 40);
    pixmap.fill(toQColor(colour));
    QPainter painter(&pixmap);
    painter.setPen(QColor(128, 128, 128));
    // With a one-pixel pen drawRect() covers one pixel more than the size given, so 39 puts the
    // right and bottom edges on the last pixels of the 40. The grey frame keeps a swatch visible
    // when its colour matches the list's background.
    painter.drawRect(0, 0, 39, 39);
    return QIcon(pixmap);
}

QIcon paletteIcon(const velto::Palette& palette)
{
    QPixmap pixmap(64, 16);
    QPainter painter(&pixmap);
    const int n = static_cast<int>(palette.colours.size());
    // Both edges of a band are rounded down from the same formula, so bands meet with no gap and
    // the last ends at 64. Five colours give edges 0, 12, 25, 38, 51 and 64: one band 12 pixels
    // wide and four of 13. A fixed width of 64 / 5 = 12 would leave four pixels bare.
    for (int k = 0; k < n; ++k)
        painter.fillRect(QRect(k * 64 / n, 0, (k + 1) * 64 / n - k * 64 / n, 16), toQColor(palette.colours[k]));
    return QIcon(pixmap);
}

// The parent owns the button, so the returned pointer is not the caller's to delete. The object
// name stays the same in every language; the text is translated.
QPushButton* button(const QString& text, const char* name, QWidget* parent, QLayout* layout)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    layout->addWidget(b);
    return b;
}

}  // namespace

// The model is held by reference and must outlive the window. Signals are connected once all the
// widgets exist, because the slots reach across them, and the first reload comes last for the same
// reason.
PalettesWindow::PalettesWindow(velto::MainWindowModel& model, velto::PaletteLibrary library, Runner run,
                               QWidget* parent)
    : ToolWindow(parent), model_(model), library_(std::move(library)), run_(std::move(run))
{
    setObjectName("PalettesWindow");
    setWindowTitle(tr("Palettes"));
    setAccessibleName(tr("Palettes"));
    setAcceptDrops(true);

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* listLabel = new QLabel(tr("&Palettes"), this);
    list_ = new QListWidget(this);
    list_->setObjectName("paletteList");
    list_->setAccessibleName(tr("Palettes"));
    list_->setIconSize(QSize(64, 16));
    // The buddy lets the label's keyboard shortcut move the focus to the list, as a label takes no
    // input itself.
    listLabel->setBuddy(list_);
    left->addWidget(listLabel);
    left->addWidget(list_, 1);
    auto* paletteButtons = new QGridLayout;
    auto *leftRow1 = new QHBoxLayout, *leftRow2 = new QHBoxLayout;
    QPushButton* newButton = button(tr("&New"), "paletteNew", this, leftRow1);
    QPushButton* importButton = button(tr("&Import…"), "paletteImport", this, leftRow1);
    QPushButton* imageButton = button(tr("From pict&ure…"), "paletteFromImage", this, leftRow1);
    QPushButton* pasteButton = button(tr("Pa&ste"), "palettePaste", this, leftRow2);
    pasteButton->setToolTip(tr("A new palette from hex colours copied from anywhere, such as #264653 #2a9d8f"));
    export_ = button(tr("E&xport…"), "paletteExport", this, leftRow2);
    delete_ = button(tr("&Delete"), "paletteDelete", this, leftRow2);
    paletteButtons->addLayout(leftRow1, 0, 0);
    paletteButtons->addLayout(leftRow2, 1, 0);
    left->addLayout(paletteButtons);
    columns->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* nameLabel = new QLabel(tr("Na&me"), this);
    name_ = new QLineEdit(this);
    name_->setObjectName("paletteName");
    name_->setAccessibleName(tr("Palette name"));
    nameLabel->setBuddy(name_);
    right->addWidget(nameLabel);
    right->addWidget(name_);
    auto* swatchLabel = new QLabel(tr("&Colours"), this);
    swatches_ = new QListWidget(this);
    swatches_->setObjectName("paletteSwatches");
    swatches_->setAccessibleName(tr("Colours"));
    swatches_->setViewMode(QListView::IconMode);
    swatches_->setIconSize(QSize(40, 40));
    swatches_->setGridSize(QSize(72, 68));
    swatches_->setResizeMode(QListView::Adjust);
    // Icon mode lets items be dragged about by default, which would move a swatch on screen
    // without changing the palette. Static leaves reordering to the Earlier and Later buttons.
    swatches_->setMovement(QListView::Static);
    swatchLabel->setBuddy(swatches_);
    right->addWidget(swatchLabel);
    right->addWidget(swatches_, 1);
    auto* colourButtons = new QHBoxLayout;
    add_ = button(tr("&Add…"), "colourAdd", this, colourButtons);
    edit_ = button(tr("&Edit…"), "colourEdit", this, colourButtons);
    remove_ = button(tr("&Remove"), "colourRemove", this, colourButtons);
    earlier_ = button(tr("Ear&lier"), "colourEarlier", this, colourButtons);
    later_ = button(tr("La&ter"), "colourLater", this, colourButtons);
    right->addLayout(colourButtons);
    columns->addLayout(right, 2);

    auto* activeRow = new QHBoxLayout;
    auto* activeLabel = new QLabel(tr("Random draws colours &from:"), this);
    active_ = new QComboBox(this);
    active_->setObjectName("activePalette");
    active_->setAccessibleName(tr("Palette Random draws colours from, for the style now chosen"));
    activeLabel->setBuddy(active_);
    activeRow->addWidget(activeLabel);
    activeRow->addWidget(active_, 1);
    problems_ = new QLabel(this);
    problems_->setWordWrap(true);
    problems_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    problems_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(activeRow);
    layout->addWidget(problems_);
    resize(720, 460);

    connect(list_, &QListWidget::currentRowChanged, this, [this] { showSelected(); });
    connect(swatches_, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    connect(swatches_, &QListWidget::itemActivated, this, [this] { editColour(); });
    // editingFinished comes on Enter and when the focus leaves, even if nothing was typed, so a
    // blank or unchanged name stops here and is not saved. The trimmed text is compared: " Sea "
    // over a palette named "Sea" changes nothing.
    connect(name_, &QLineEdit::editingFinished, this, [this] {
        const QString name = name_->text().trimmed();
        if (!selected() || name.isEmpty() || name.toStdString() == selected()->palette.name) return;
        // The lambda refers to the local name, so the edit must have run by the time
        // editSelected() returns.
        editSelected([&](velto::Palette& palette) { palette.name = velto::paletteName(name.toStdString()); });
    });
    connect(newButton, &QPushButton::clicked, this, [this] { run_([this] { newPalette(); }); });
    connect(importButton, &QPushButton::clicked, this, [this] { importDialog(); });
    connect(imageButton, &QPushButton::clicked, this, [this] { imageDialog(); });
    connect(pasteButton, &QPushButton::clicked, this, [this] { pastePalette(QGuiApplication::clipboard()->text()); });
    connect(export_, &QPushButton::clicked, this, [this] { exportDialog(); });
    connect(delete_, &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(add_, &QPushButton::clicked, this, [this] { addColour(); });
    connect(edit_, &QPushButton::clicked, this, [this] { editColour(); });
    connect(remove_, &QPushButton::clicked, this, [this] { removeColour(); });
    connect(earlier_, &QPushButton::clicked, this, [this] { moveColour(-1); });
    connect(later_, &QPushButton::clicked, this, [this] { moveColour(1); });
    // activated is sent for the user's choices only, not for setCurrentIndex(), so refilling the
    // combo box cannot change the document.
    connect(active_, &QComboBox::activated, this, [this](int index) { activeChosen(index); });
    run_([this] { reload({}); });
}

// Selects the palette stored at selectPath, or keeps the old row position when no entry has that
// path. Pointers from selected() taken before the call are no longer valid after it, because
// entries_ is replaced.
void PalettesWindow::reload(const std::string& selectPath)
{
    std::vector<std::string> problems;
    entries_ = library_.entries(&problems);
    // Only the first problem is shown, and the label is hidden again once a reload meets none.
    problems_->setText(QString::fromStdString(problems.empty() ? std::string() : problems.front()));
    problems_->setVisible(!problems.empty());
    // Clearing and refilling would send currentRowChanged and run showSelected() while the list
    // and entries_ disagree. The blocker holds to the end of the function.
    const QSignalBlocker blocker(list_);
    // Read before clear(), which loses the current row.
    const int was = list_->currentRow();
    list_->clear();
    int select = -1;
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        const velto::Palette& palette = entries_[k].palette;
        auto* item = new QListWidgetItem(paletteIcon(palette), QString::fromStdString(palette.name), list_);
        item->setToolTip(QFile::decodeName(entries_[k].path.c_str()));
        if (entries_[k].path == selectPath) select = static_cast<int>(k);
    }
    // When the last of five palettes is gone, the old row 4 becomes min(4, 3) = 3, the new last
    // one. On the first load -1 is raised to 0, and an empty list gives -1, no row at all.
    list_->setCurrentRow(select >= 0 ? select : std::min(std::max(was, 0), list_->count() - 1));
    // The blocked signal would have done this. The combo box follows, since its stored indexes
    // refer to the old entries_.
    showSelected();
    pictureChanged();
}

// Null when no row is current. The pointer is into entries_, so it must not be kept across a
// reload().
const velto::PaletteLibrary::Entry* PalettesWindow::selected() const
{
    const int row = list_->currentRow();
    return row >= 0 && row < static_cast<int>(entries_.size()) ? &entries_[static_cast<std::size_t>(row)] : nullptr;
}

void PalettesWindow::showSelected()
{
    // The swatch position is kept, so an edit that refills the list leaves the user where they
    // were. Going from row 6 to a palette of five colours gives min(6, 4) = 4.
    const int was = swatches_->currentRow();
    const QSignalBlocker blocker(swatches_);
    swatches_->clear();
    const velto::PaletteLibrary::Entry* entry = selected();
    // setText() does not send editingFinished, so filling in the name is not taken for a rename.
    name_->setText(entry ? QString::fromStdString(entry->palette.name) : QString());
    if (entry) {
        for (const velto::Color& colour : entry->palette.colours) {
            auto* item =
                new QListWidgetItem(swatchIcon(colour), QString::fromStdString(velto::hexColour(colour)), swatches_);
            item->setToolTip(tr("Red %1, green %2, blue %3").arg(colour.red).arg(colour.green).arg(colour.blue));
        }
        swatches_->setCurrentRow(std::min(std::max(was, 0), swatches_->count() - 1));
    }
    // Needed here because the blocked swatch list could not report its new row.
    updateButtons();
}

// Works from the list widgets as they stand, so it must run after they are filled. The size limits
// of a palette are kept here by turning off Add at the most colours and Remove at the fewest.
void PalettesWindow::updateButtons()
{
    const velto::PaletteLibrary::Entry* entry = selected();
    const int row = swatches_->currentRow(), count = swatches_->count();
    for (QWidget* widget : std::initializer_list<QWidget*>{export_, delete_, name_, swatches_})
        widget->setEnabled(entry != nullptr);
    add_->setEnabled(entry && count < static_cast<int>(velto::maxPaletteColours));
    edit_->setEnabled(entry && row >= 0);
    remove_->setEnabled(entry && row >= 0 && count > static_cast<int>(velto::minPaletteColours));
    earlier_->setEnabled(entry && row > 0);
    // With five swatches and row 4 current, 4 < 4 fails and Later is off; at row 0 Earlier is off
    // in the same way.
    later_->setEnabled(entry && row >= 0 && row < count - 1);
}

// Refills the combo box from entries_ and the document. Each item's data says what it stands for:
// -1 no palette, 0 and up an index into entries_, -2 the picture's own palette.
void PalettesWindow::pictureChanged()
{
    const std::optional<velto::Palette>& current = model_.document.params.palette;
    const QSignalBlocker blocker(active_);
    active_->clear();
    active_->addItem(tr("None: any colour"), -1);
    // Row 0 is "None", right when the document has no palette; -1 means the row is still to be
    // found.
    int chosen = current ? -1 : 0;
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        active_->addItem(paletteIcon(entries_[k].palette), QString::fromStdString(entries_[k].palette.name),
                         static_cast<int>(k));
        // Palettes are compared by value, and the first of several equal ones wins. The row is the
        // one just added, one past the index: entries_[0] sits in row 1.
        if (current && *current == entries_[k].palette && chosen < 0) chosen = active_->count() - 1;
    }
    // Still negative only when the document has a palette, so current can be dereferenced here.
    if (chosen < 0) {
        // A palette the picture brought that is not among the user's.
        active_->addItem(paletteIcon(*current), tr("%1 (this picture's)").arg(QString::fromStdString(current->name)),
                         -2);
        chosen = active_->count() - 1;
    }
    active_->setCurrentIndex(chosen);
}

// Turns the row into its stored number first, since rows and entries_ indexes differ by one.
void PalettesWindow::activeChosen(int index)
{
    const int entry = active_->itemData(index).toInt();
    if (entry == -2) return;  // the picture's own, already active
    if (entry < 0)
        model_.document.params.palette.reset();
    else
        model_.document.params.palette = entries_[static_cast<std::size_t>(entry)].palette;
    // Refilling drops the picture's own row once another choice has replaced that palette in the
    // document.
    pictureChanged();
}

void PalettesWindow::showEvent(QShowEvent* event)
{
    ToolWindow::showEvent(event);
    fitOnScreen(*this);
}

void PalettesWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag not accepted here never reaches dropEvent(). Web addresses pass at this point and are
    // skipped at the drop.
    if (event->mimeData()->hasUrls() || event->mimeData()->hasText()) event->acceptProposedAction();
}

// A palette file dropped is imported, a picture gives its colours, and
// dropped text is read as hex colours.
void PalettesWindow::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    // Dragged files often carry their paths as text too, so URLs are tried first; otherwise a path
    // would be read as colours.
    if (!data->hasUrls()) {
        pastePalette(data->text());
    } else {
        for (const QUrl& url : data->urls()) {
            if (!url.isLocalFile()) continue;
            // Each file is taken on its own, so one drop can mix pictures and palette files.
            // Whatever Qt does not recognise as a picture, a missing path or a folder included,
            // goes to importPalette().
            const QString path = url.toLocalFile();
            // Only a regular file is asked its format: a FIFO would be waited on.
            if (QFileInfo(path).isFile() && !QImageReader::imageFormat(path).isEmpty())
                takeFromImage(path, 8);
            else
                importPalette(path);
        }
    }
    event->acceptProposedAction();
}
