// Save, Save As and Export large, and the message that says where a picture went.
#include "ui/model/main_window_model.h"
#include "ui/picture/export_dialog.h"
#include "ui/picture/picture_commands.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

void PictureCommands::save()
{
    showSaved(host_.model.save());
}

void PictureCommands::saveSnapshot()
{
    showSaved(host_.model.btnSaveClick());
}

void PictureCommands::saveAs()
{
    const QString suggested = QFile::decodeName(host_.model.openFolder().c_str()) + "/velto022.png";
    const QString path =
        QFileDialog::getSaveFileName(host_.window, tr("Save picture as"), suggested, tr("PNG pictures (*.png)"));
    if (path.isEmpty()) return;
    const QString png = path.endsWith(".png", Qt::CaseInsensitive) ? path : path + ".png";
    host_.run([this, png] {
        const std::string bytes = QFile::encodeName(png).toStdString();
        host_.model.saveAs(bytes);
        showSaved(bytes);
    });
}

// Where a picture went; a click on the message opens the folder.
void PictureCommands::showSaved(const std::string& png)
{
    const QFileInfo file(QFile::decodeName(png.c_str()));
    host_.brief.show(tr("Saved"),
                     tr("Saved <a style=\"color: white\" href=\"%1\">%2</a>")
                         .arg(file.absolutePath().toHtmlEscaped(), file.fileName().toHtmlEscaped()),
                     tr("Open the folder %1").arg(file.absolutePath()));
}

// The render is a job: it runs behind the painting.
void PictureCommands::exportLarge()
{
    host_.run([this] {
        const velto::PictureDocument::ExportPlan plan = host_.model.planExport(1);
        // A snapshot's PNG is typically a quarter of its raw pixels.
        ExportDialog ask(host_.window, plan.estimatedSeconds, 700.0 * 700 * 3 / 4);
        if (ask.exec() != QDialog::Accepted) return;
        host_.queue(host_.model.exportJob(ask.scale(), ask.dotsPerInch(), ask.antiAlias()));
    });
}
