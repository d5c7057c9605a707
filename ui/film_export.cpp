// Exporting a film of the picture: MainWindow::exportFilm. The film is a
// job: it runs behind the painting (window_jobs.cpp).
#include "export/video_encoder.h"
#include "ui/film_dialog.h"
#include "ui/main_window.h"

#include <QFile>
#include <QFileDialog>

void MainWindow::exportFilm()
{
    run([this] {
        const std::vector<velto::PassRecord> passes = model_.filmPasses();
        FilmDialog ask(this, model_.lastRightClick());
        if (ask.exec() != QDialog::Accepted) return;
        const QString suggested = QFile::decodeName(model_.filmName().c_str());
        const QString webm = tr("VP9 video (*.webm)");
        QString filter;
        QString chosen = QFileDialog::getSaveFileName(this, tr("Export film"), suggested,
                                                      tr("H.264 video (*.mp4)") + QStringLiteral(";;") + webm, &filter);
        if (chosen.isEmpty()) return;
        // A name typed without its ending takes the chosen format's.
        if (!chosen.endsWith(QStringLiteral(".mp4")) && !chosen.endsWith(QStringLiteral(".webm")))
            chosen += filter == webm ? QStringLiteral(".webm") : QStringLiteral(".mp4");
        const std::string output = QFile::encodeName(chosen).toStdString();
        const velto::FrameShape shape = ask.shape();
        velto::checkVideoSize(velto::videoFormatOf(output), shape.width, shape.height);
        queueJob(model_.filmJob(ask.plan(passes), shape, ask.framesPerSecond(), output));
    });
}
