// Pictures as codes: copied, pasted, exported as a QR code; and the offer of
// the picture left unsaved at the last close.
#include "export/picture_code.h"
#include "params/velto_error.h"
#include "ui/model/main_window_model.h"
#include "ui/picture/picture_commands.h"
#include "ui/picture/picture_qr.h"
#include "ui/shell/offer_bar.h"

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>

void PictureCommands::copyCode()
{
    // If making the code throws, the clipboard keeps its old text and no message says it was
    // copied.
    host_.run([this] {
        QGuiApplication::clipboard()->setText(QString::fromStdString(host_.model.pictureCode()));
        host_.brief.show(tr("Copied"), tr("The picture's code is on the clipboard."), {});
    });
}

void PictureCommands::openCode(const QString& text)
{
    // Copied text often brings a space or line end with it.
    const std::string code = text.trimmed().toStdString();
    if (!velto::looksLikePictureCode(code)) {
        // Thrown inside run() so that the failure takes the same way as those of the other
        // commands.
        host_.run([] { throw velto::Error("The clipboard holds no picture code (velto022:...)"); });
        return;
    }
    // The code goes where a path would, so openFile must take both.
    host_.openFile(code);
}

void PictureCommands::exportQr()
{
    const QString folder = QFile::decodeName(host_.model.picturesFolder().c_str());
    const QString path = QFileDialog::getSaveFileName(host_.window, tr("Export QR code"), folder + "/velto022-code.png",
                                                      tr("PNG pictures (*.png);;SVG drawings (*.svg)"));
    // Empty when the dialog was cancelled.
    if (path.isEmpty()) return;
    exportQrTo(path);
}

void PictureCommands::exportQrTo(const QString& path)
{
    // writeQrCode() picks the format by the path's ending, not by the filter chosen in the dialog.
    host_.run([&] { writeQrCode(host_.model.pictureCode(), QFile::encodeName(path).toStdString()); });
}

void PictureCommands::offerLastUnsaved()
{
    const auto kept = host_.model.lastUnsaved();
    if (!kept) return;
    // The buttons act after this function has returned, so Open holds its own copies of the path
    // and the function. Discard holds this, which must therefore outlive the bar.
    const std::string path = *kept;
    showOfferBar(host_.picture, "unsavedOffer", tr("Last unsaved picture"), tr("Your last unsaved picture was kept"),
                 {{"openUnsaved", tr("Open it"), tr("Opens the picture left unsaved when the program last closed"),
                   [open = host_.openFile, path] { open(path); }},
                  {"discardUnsaved", tr("Discard"), tr("Deletes the picture left unsaved when the program last closed"),
                   [this] { host_.model.discardLastUnsaved(); }}},
                 12);
}
