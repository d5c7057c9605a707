// The picture left unsaved at the last close, offered at start in a bar over
// the top of the picture: MainWindow::offerLastUnsaved.
#include "ui/shell/main_window.h"
#include "ui/shell/offer_bar.h"

#include "ui_main_window.h"

void MainWindow::offerLastUnsaved()
{
    const auto kept = model_.lastUnsaved();
    if (!kept) return;
    const std::string path = *kept;
    showOfferBar(ui_->Image1, "unsavedOffer", tr("Last unsaved picture"), tr("Your last unsaved picture was kept"),
                 {{"openUnsaved", tr("Open it"), tr("Opens the picture left unsaved when the program last closed"),
                   [this, path] { openPictureFile(path); }},
                  {"discardUnsaved", tr("Discard"), tr("Deletes the picture left unsaved when the program last closed"),
                   [this] { model_.discardLastUnsaved(); }}},
                 12);
}
