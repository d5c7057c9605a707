// Pictures as codes: MainWindow::copyPictureCode, openPictureCode and exportQrCode.
#include "export/picture_code.h"
#include "params/velto_error.h"
#include "ui/shell/main_window.h"
#include "ui/picture/picture_qr.h"

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>

// The message comes after the clipboard is set, so if pictureCode throws, the old clipboard text
// stays and nothing claims a copy.
void MainWindow::copyPictureCode()
{
    run([this] {
        QGuiApplication::clipboard()->setText(QString::fromStdString(model_.pictureCode()));
        showBriefMessage(tr("Copied"), tr("The picture's code is on the clipboard."), {});
    });
}

void MainWindow::openPictureCode(const QString& text)
{
    // Spaces and line ends picked up with copied text are dropped first, for both the test and the
    // opening.
    const std::string code = text.trimmed().toStdString();
    if (!velto::looksLikePictureCode(code)) {
        // Thrown inside run, so that it takes the same route as a failure of the other commands.
        run([] { throw velto::Error("The clipboard holds no picture code (velto022:...)"); });
        return;
    }
    openPictureFile(code);
}

void MainWindow::exportQrCode()
{
    const QString folder = QFile::decodeName(model_.picturesFolder().c_str());
    const QString path = QFileDialog::getSaveFileName(this, tr("Export QR code"), folder + "/velto022-code.png",
                                                      tr("PNG pictures (*.png);;SVG drawings (*.svg)"));
    if (path.isEmpty()) return;
    exportQrCodeTo(path);
}

void MainWindow::exportQrCodeTo(const QString& path)
{
    // path is captured by reference, which relies on run calling the lambda before it returns.
    run([&] { writeQrCode(model_.pictureCode(), QFile::encodeName(path).toStdString()); });
}
