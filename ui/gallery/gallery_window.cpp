/*
 * Shows the pictures of several folders as a list of thumbnails and keeps it in step with the
 * disk. rescan compares the PNG files found with entries_, drops what is gone and queues what is
 * new or changed; load reads facts and thumbnail on a pool thread, and loaded puts them into the
 * entry. arrange then sorts and filters the items. A picture's path ties it all together: it is
 * the key of entries_ and is kept in the item's user data, from which factsOf and the actions find
 * it again.
 */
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

constexpr int iconSide = 128;
// Dragged out, a thumbnail is its file.
class GalleryList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    // Gives the files' addresses, which other programs understand as dropped files. The caller
    // owns the object returned.
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override
    {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QListWidgetItem* item : items) urls << QUrl::fromLocalFile(item->data(Qt::UserRole).toString());
        data->setUrls(urls);
        return data;
    }
};

// Stands in for a thumbnail, both while a picture is being read and when it has no preview. It
// paints on a QPixmap, so it belongs on the GUI thread.
QIcon placeholder(const QString& text)
{
    QPixmap pixmap(iconSide, iconSide);
    pixmap.fill(QColor(60, 60, 60));
    QPainter painter(&pixmap);
    painter.setPen(QColor(200, 200, 200));
    painter.drawText(pixmap.rect(), Qt::AlignCenter | Qt::TextWordWrap, text);
    return QIcon(pixmap);
}

QString factsText(const velto::PictureFacts& facts)
{
    if (!facts.readable) return QObject::tr("Not a picture that can be read");
    QStringList parts;
    // Passes are told along with the style, so a picture without a style shows neither.
    if (facts.style) parts << QObject::tr("style %1, %2 passes").arg(*facts.style).arg(facts.passes);
    parts << QObject::tr("%1 × %2").arg(facts.width).arg(facts.height);
    parts << QDateTime::fromSecsSinceEpoch(facts.modified).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    parts << QString::fromLatin1(velto::originName(facts.origin));
    if (facts.favourite) parts << QObject::tr("favourite");
    return parts.join(QStringLiteral(" · "));
}

}  // namespace

GalleryWindow::GalleryWindow(Places places, Opener open, Reporter report, QWidget* parent)
    : ToolWindow(parent), places_(std::move(places)), open_(std::move(open)), report_(std::move(report)),
      thumbnails_(places_.cacheHome)
{
    setObjectName(QStringLiteral("GalleryWindow"));
    setWindowTitle(tr("Gallery — Velto022"));
    // At most two pictures are read at once, however many are queued.
    pool_.setMaxThreadCount(2);

    auto* controls = new QHBoxLayout;
    auto* filterLabel = new QLabel(tr("&Name:"), this);
    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("galleryFilter"));
    filter_->setAccessibleName(tr("Filter by name"));
    filter_->setPlaceholderText(tr("Part of the name"));
    filter_->setClearButtonEnabled(true);
    filterLabel->setBuddy(filter_);
    auto* showLabel = new QLabel(tr("&Show:"), this);
    show_ = new QComboBox(this);
    show_->setObjectName(QStringLiteral("galleryShow"));
    show_->setAccessibleName(tr("Show"));
    // These two must stay at index 0 and 1 and without data: arrange tests for index 1, and
    // showFavourites sets one or the other.
    show_->addItem(tr("All pictures"));
    show_->addItem(tr("Favourites"));
    for (const auto origin :
         {velto::PictureOrigin::Drawn, velto::PictureOrigin::Random, velto::PictureOrigin::Variation,
          velto::PictureOrigin::FilmFrame, velto::PictureOrigin::Render})
        show_->addItem(tr("Origin: %1").arg(QString::fromLatin1(velto::originName(origin))), static_cast<int>(origin));
    // Moved up by 100 to keep styles apart from the origins above in the same list; arrange takes
    // the 100 off again.
    for (int style = 0; style < 5; ++style) show_->addItem(tr("Style %1").arg(style), 100 + style);
    showLabel->setBuddy(show_);
    auto* sortLabel = new QLabel(tr("S&ort:"), this);
    sort_ = new QComboBox(this);
    sort_->setObjectName(QStringLiteral("gallerySort"));
    sort_->setAccessibleName(tr("Sort"));
    // The positions are the case numbers in arrange: 0 newest, 1 oldest, 3 passes, 4 style, with
    // Name at 2 as its default.
    sort_->addItems({tr("Newest first"), tr("Oldest first"), tr("Name"), tr("Most passes"), tr("Style")});
    sortLabel->setBuddy(sort_);
    for (QWidget* widget : std::initializer_list<QWidget*>{filterLabel, filter_, showLabel, show_, sortLabel, sort_})
        controls->addWidget(widget);

    list_ = new GalleryList(this);
    list_->setObjectName(QStringLiteral("galleryList"));
    list_->setAccessibleName(tr("Pictures"));
    list_->setViewMode(QListView::IconMode);
    list_->setIconSize(QSize(iconSide, iconSide));
    // Larger than the icon to leave room for the name: 168 x 172 for an icon of 128.
    list_->setGridSize(QSize(iconSide + 40, iconSide + 44));
    list_->setResizeMode(QListView::Adjust);
    list_->setMovement(QListView::Static);
    list_->setWordWrap(true);
    list_->setUniformItemSizes(true);
    list_->setDragEnabled(true);
    // Pictures can be dragged out, but nothing can be dropped in.
    list_->setDragDropMode(QAbstractItemView::DragOnly);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* buttons = new QHBoxLayout;
    // Buttons stand in the order of the calls, so the stretch added between them pushes "Add
    // folder" to the far end.
    const auto button = [&](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    openButton_ = button(tr("&Open"), "galleryOpen");
    folder_ = button(tr("Show in &folder"), "galleryShowInFolder");
    star_ = button(tr("Fa&vourite"), "galleryStar");
    trash_ = button(tr("Move to &Trash"), "galleryTrash");
    buttons->addStretch();
    QPushButton* addFolderButton = button(tr("&Add folder…"), "galleryAddFolder");
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("galleryStatus"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    layout->addWidget(status_);
    resize(900, 620);

    // Connected after the boxes are filled and the list and status made, as adding the first entry
    // changes the index and would run arrange too early.
    connect(filter_, &QLineEdit::textChanged, this, [this] { arrange(); });
    connect(show_, &QComboBox::currentIndexChanged, this, [this] { arrange(); });
    connect(sort_, &QComboBox::currentIndexChanged, this, [this] { arrange(); });
    connect(list_, &QListWidget::itemActivated, this, [this] { openCurrent(); });
    connect(list_, &QListWidget::currentItemChanged, this, [this] { updateButtons(); });
    connect(openButton_, &QPushButton::clicked, this, [this] { openCurrent(); });
    connect(folder_, &QPushButton::clicked, this, [this] { showCurrentInFolder(); });
    connect(star_, &QPushButton::clicked, this, [this] { starCurrent(); });
    connect(trash_, &QPushButton::clicked, this, [this] { trashCurrent(); });
    connect(addFolderButton, &QPushButton::clicked, this, [this] { addFolderDialog(); });
    // Files that appear, change or vanish, a moment after the last change.
    rescan_.setSingleShot(true);
    rescan_.setInterval(200);
    connect(&rescan_, &QTimer::timeout, this, [this] { rescan(); });
    // start() on a running timer begins its 200 ms again: changes at 0, 100 and 150 ms give a
    // single rescan at 350.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { rescan_.start(); });

    // One folder to a line, as addFolder writes them; the empty piece after the last line end is
    // skipped. Without the file, just the two standard folders are shown.
    QFile saved(places_.foldersFile);
    if (saved.open(QIODevice::ReadOnly))
        for (const QByteArray& line : saved.readAll().split('\n'))
            if (!line.isEmpty()) extraFolders_ << QFile::decodeName(line);
    updateButtons();
}

GalleryWindow::~GalleryWindow()
{
    // The order matters: results are dropped, queued reads removed, then running ones waited for.
    // These still use newest_ through this, so the members must not go before they end.
    newest_.dropAll();
    pool_.clear();
    pool_.waitForDone();
}

// The standard folders come first, and an added folder equal to one already listed is left out, so
// no folder is read twice.
QStringList GalleryWindow::folders() const
{
    QStringList all{places_.pictures, places_.pictures + "/" + GalleryWindow::favouritesFolderName()};
    for (const QString& folder : extraFolders_)
        if (!all.contains(folder)) all << folder;
    return all;
}

void GalleryWindow::showEvent(QShowEvent* event)
{
    ToolWindow::showEvent(event);
    fitOnScreen(*this);
    // The first scan happens here and not in the constructor, so a window that is never shown
    // reads no pictures. Showing it again brings it up to date.
    rescan();
}

// Brings entries_ and the list in line with the files, in two steps: what is no longer there goes,
// then what is new or changed is queued for reading. Unchanged pictures keep their items and
// thumbnails.
void GalleryWindow::rescan()
{
    std::map<QString, qint64> present;
    for (const QString& folder : folders()) {
        // A folder may not exist yet, as the favourites folder before the first favourite. It is
        // passed over, and watched from the first scan that finds it.
        if (!QFileInfo(folder).isDir()) continue;
        if (!watcher_.directories().contains(folder)) watcher_.addPath(folder);
        const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.png")}, QDir::Files | QDir::System);
        for (const QFileInfo& file : files) present[file.absoluteFilePath()] = file.lastModified().toSecsSinceEpoch();
    }
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (present.count(it->first)) {
            ++it;
            continue;
        }
        // Deleting a QListWidgetItem also takes it out of its list. A read still under way for it
        // is harmless to the map, as loaded looks the path up again.
        delete it->second.item;
        it = entries_.erase(it);
    }
    for (const auto& [path, modified] : present) {
        auto found = entries_.find(path);
        // Left alone if it is still being read, so it is not queued twice, or if its time in
        // seconds is the same. A file known at 100 and now at 101 is read again.
        if (found != entries_.end() && (!found->second.loaded || found->second.facts.modified == modified)) continue;
        if (found == entries_.end()) {
            Entry entry;
            // Path and time are known before the picture is read, so it can already be sorted by
            // name or date.
            entry.facts.path = path.toStdString();
            entry.facts.modified = modified;
            entry.item = new QListWidgetItem(placeholder(tr("…")), QFileInfo(path).fileName());
            entry.item->setData(Qt::UserRole, path);
            list_->addItem(entry.item);
            found = entries_.emplace(path, std::move(entry)).first;
        }
        found->second.loaded = false;
        load(path);
    }
    arrange();
}

// Reads one picture away from the GUI thread. The task has its own copies of path and thumbnails
// and touches neither entries_ nor the list; what it finds goes through newest_ to loaded.
void GalleryWindow::load(const QString& path)
{
    ++pending_;
    const NewestOnly::Round round = newest_.current();
    const Thumbnails thumbnails = thumbnails_;
    pool_.start([this, round, path, thumbnails] {
        const velto::PictureFacts facts = velto::readPictureFacts(QFile::encodeName(path).toStdString());
        // A QImage and not a QPixmap, as it is made on a pool thread; loaded turns it into an
        // icon.
        const QImage thumbnail = facts.readable ? thumbnails.thumbnail(path) : QImage();
        newest_.post(round, [this, path, facts, thumbnail] { loaded(path, facts, thumbnail); });
    });
}

void GalleryWindow::loaded(const QString& path, const velto::PictureFacts& facts, const QImage& thumbnail)
{
    // Counted down before the lookup, so a picture removed in the meantime still counts as done
    // and the number can get back to 0.
    --pending_;
    if (const auto found = entries_.find(path); found != entries_.end()) {
        Entry& entry = found->second;
        entry.facts = facts;
        entry.loaded = true;
        // A picture that cannot be read and one without a thumbnail both arrive here as a null
        // image.
        entry.item->setIcon(thumbnail.isNull() ? placeholder(tr("No preview")) : QIcon(QPixmap::fromImage(thumbnail)));
        entry.item->setToolTip(QFileInfo(path).fileName() + "\n" + factsText(facts));
        entry.item->setData(Qt::AccessibleDescriptionRole, factsText(facts));
    }
    // Sorted and filtered once every picture's facts are in, not once each.
    if (pending_ == 0) arrange();
}

// The item must be one made by rescan, whose user data is a key of entries_; at() throws for
// another. The reference lasts until the entry is erased, so it should not be kept across a
// rescan.
const velto::PictureFacts& GalleryWindow::factsOf(const QListWidgetItem* item) const
{
    return entries_.at(item->data(Qt::UserRole).toString()).facts;
}

void GalleryWindow::showFavourites(bool only)
{
    // A change of index runs arrange through the box's signal; if the index is already right,
    // nothing happens.
    show_->setCurrentIndex(only ? 1 : 0);
}
