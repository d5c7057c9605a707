// The picture left unsaved at the last close, offered at start in a bar over
// the top of the picture: MainWindow::offerLastUnsaved.
#include "ui/main_window.h"

#include "ui_main_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

void MainWindow::offerLastUnsaved()
{
    const auto kept = model_.lastUnsaved();
    if (!kept) return;
    // A child of the picture widget but in no layout of it, so the size, place, stacking and
    // showing are set by hand at the end.
    auto* bar = new QFrame(ui_->Image1);
    bar->setObjectName("unsavedOffer");
    bar->setAccessibleName(tr("Last unsaved picture"));
    // A label is a QFrame too, so the background is tied to the object name; a bare QFrame rule
    // would paint it behind the text a second time.
    bar->setStyleSheet("QFrame#unsavedOffer { background: rgba(0, 0, 0, 200); border-radius: 4px; }"
                       "QLabel { color: white; }");
    auto* text = new QLabel(tr("Your last unsaved picture was kept"), bar);
    auto* open = new QPushButton(tr("Open it"), bar);
    auto* discard = new QPushButton(tr("Discard"), bar);
    open->setObjectName("openUnsaved");
    discard->setObjectName("discardUnsaved");
    open->setAccessibleDescription(tr("Opens the picture left unsaved when the program last closed"));
    discard->setAccessibleDescription(tr("Deletes the picture left unsaved when the program last closed"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 4, 4);
    row->addWidget(text);
    row->addWidget(open);
    row->addWidget(discard);
    const std::string path = *kept;
    connect(open, &QPushButton::clicked, this, [this, bar, path] {
        // Deleted later, not at once, since the signal comes from a button inside the bar.
        bar->deleteLater();
        openPictureFile(path);
    });
    connect(discard, &QPushButton::clicked, this, [this, bar] {
        bar->deleteLater();
        model_.discardLastUnsaved();
    });
    bar->adjustSize();
    // Centred: a bar 300 wide on a picture 512 wide starts at 106.
    bar->move((ui_->Image1->width() - bar->width()) / 2, 12);
    bar->show();
    bar->raise();
}
