// The gallery's list as asked: sorted by date, name, passes or style; shown all, favourites, one origin or style;
// filtered by name.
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

// Applies the name filter, the choice to show and the sort order to the items there are, reading
// no files. Run when one of the three controls changes, after a rescan, and when the last picture
// being read is in.
void GalleryWindow::arrange()
{
    std::vector<const Entry*> shown;
    const QString name = filter_->text().trimmed();
    const int choice = show_->currentIndex();
    // "All pictures" and "Favourites" carry no data, so value is invalid for them. Below 100 it is
    // an origin, from 100 on a style: 103 shows style 3. A picture without a style matches none.
    const QVariant value = show_->currentData();
    for (const auto& [path, entry] : entries_) {
        const velto::PictureFacts& facts = entry.facts;
        bool visible = name.isEmpty() || QFileInfo(path).fileName().contains(name, Qt::CaseInsensitive);
        if (choice == 1) visible = visible && facts.favourite;
        if (value.isValid() && value.toInt() < 100)
            visible = visible && static_cast<int>(facts.origin) == value.toInt();
        if (value.isValid() && value.toInt() >= 100) visible = visible && facts.style == value.toInt() - 100;
        entry.item->setHidden(!visible);
        shown.push_back(&entry);
    }
    const int order = sort_->currentIndex();
    // Stable, so pictures that compare equal keep the order of entries_, which is by path.
    std::stable_sort(shown.begin(), shown.end(), [order](const Entry* a, const Entry* b) {
        const velto::PictureFacts &x = a->facts, &y = b->facts;
        switch (order) {
        case 0:
            return x.modified > y.modified;
        case 1:
            return x.modified < y.modified;
        case 3:
            return x.passes > y.passes;
        case 4:
            // Pictures without a style count as -1 and come first.
            return x.style.value_or(-1) < y.style.value_or(-1);
        default:
            return QFileInfo(QString::fromStdString(x.path)).fileName() <
                   QFileInfo(QString::fromStdString(y.path)).fileName();
        }
    });
    // Taking an item out can make the list choose another current one, so the user's is remembered
    // and set again below.
    QListWidgetItem* was = list_->currentItem();
    const QSignalBlocker blocker(list_);
    for (int row = 0; row < static_cast<int>(shown.size()); ++row) {
        QListWidgetItem* item = shown[static_cast<std::size_t>(row)]->item;
        // Rows above this one are already final, so an item out of place is always taken from
        // further down.
        if (list_->row(item) != row) list_->insertItem(row, list_->takeItem(list_->row(item)));
    }
    if (was) list_->setCurrentItem(was);
    const long visible = std::count_if(shown.begin(), shown.end(), [](const Entry* e) { return !e->item->isHidden(); });
    status_->setText(pending_ > 0 ? tr("%1 pictures, reading…").arg(visible) : tr("%1 pictures").arg(visible));
    // Called directly, since the blocked list has not reported its current item.
    updateButtons();
}
