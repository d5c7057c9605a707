// Save and Save As, and the brief message that says where a picture went:
// MainWindow::savePicture, savePictureAs, showSavedMessage; the picture left
// unsaved at close: closeEvent.
#include "ui/shell/job_queue.h"
#include "ui/shell/main_window.h"

#include "ui_main_window.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

void MainWindow::savePicture()
{
    showSavedMessage(model_.btnSaveClick());
}

void MainWindow::savePictureAs()
{
    const QString suggested = QFile::decodeName(model_.openFolder().c_str()) + "/velto022.png";
    const QString path =
        QFileDialog::getSaveFileName(this, tr("Save picture as"), suggested, tr("PNG pictures (*.png)"));
    if (path.isEmpty()) return;
    const QString png = path.endsWith(".png", Qt::CaseInsensitive) ? path : path + ".png";
    run([this, png] {
        const std::string bytes = QFile::encodeName(png).toStdString();
        model_.saveAs(bytes);
        showSavedMessage(bytes);
    });
}

// Where a picture went, in a brief message; a click on it opens the folder.
void MainWindow::showSavedMessage(const std::string& png)
{
    const QFileInfo file(QFile::decodeName(png.c_str()));
    showBriefMessage(tr("Saved"),
                     tr("Saved <a style=\"color: white\" href=\"%1\">%2</a>")
                         .arg(file.absolutePath().toHtmlEscaped(), file.fileName().toHtmlEscaped()),
                     tr("Open the folder %1").arg(file.absolutePath()));
}

// A message over the foot of the picture for a few seconds, as canvas
// programs show one, without a box to dismiss.
void MainWindow::showBriefMessage(const QString& name, const QString& html, const QString& toolTip)
{
    if (!savedMessage_) {
        savedMessage_ = new QLabel(ui_->Image1);
        savedMessage_->setObjectName("savedMessage");
        savedMessage_->setStyleSheet("background: rgba(0, 0, 0, 190); color: white; padding: 6px; border-radius: 4px;");
        savedMessage_->setCursor(Qt::PointingHandCursor);
        savedMessage_->setTextInteractionFlags(Qt::NoTextInteraction);
        connect(savedMessage_, &QLabel::linkActivated, this,
                [](const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); });
    }
    savedMessage_->setAccessibleName(name);
    savedMessage_->setText(html);
    savedMessage_->setToolTip(toolTip);
    savedMessage_->setWordWrap(html.size() > 120);
    savedMessage_->setMaximumWidth(ui_->Image1->width() - 40);
    savedMessage_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    savedMessage_->adjustSize();
    savedMessage_->move((ui_->Image1->width() - savedMessage_->width()) / 2,
                        ui_->Image1->height() - savedMessage_->height() - 12);
    savedMessage_->show();
    savedMessage_->raise();
    QTimer::singleShot(4000, savedMessage_, &QLabel::hide);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    model_.keepUnsaved();
    // Jobs stop between their parts and are kept to be offered next time.
    jobs_->stopAndKeep();
    event->accept();
}
