// Exporting a film of the picture: MainWindow::exportFilm. The frames render
// and encode in the background behind a progress dialog with Cancel, which
// leaves no file.
#include "export/video_encoder.h"
#include "film/film_output.h"
#include "ui/background_work.h"
#include "ui/film_dialog.h"
#include "ui/main_window.h"

#include <QFile>
#include <QFileDialog>

#include <atomic>

void MainWindow::exportFilm()
{
    run([this] {
        const std::vector<velto::PassRecord> passes = model_.filmPasses();
        FilmDialog ask(this, model_.lastRightClick());
        if (ask.exec() != QDialog::Accepted) return;
        const std::vector<velto::FilmFrame> plan = ask.plan(passes.size());
        const QString suggested = QFile::decodeName(model_.filmName().c_str());
        const QString webm = tr("VP9 video (*.webm)");
        QString filter;
        QString chosen = QFileDialog::getSaveFileName(this, tr("Export film"), suggested,
                                                      tr("H.264 video (*.mp4)") + QStringLiteral(";;") + webm, &filter);
        if (chosen.isEmpty()) return;
        // A name typed without its ending takes the chosen format's.
        if (!chosen.endsWith(QStringLiteral(".mp4")) && !chosen.endsWith(QStringLiteral(".webm")))
            chosen += filter == webm ? QStringLiteral(".webm") : QStringLiteral(".mp4");
        velto::FilmTarget target;
        target.path = QFile::encodeName(chosen).toStdString();
        target.framesPerSecond = ask.framesPerSecond();
        velto::checkVideoSize(velto::videoFormatOf(target.path), ask.frameWidth(), ask.frameHeight());
        const QString label = tr("Filming %1 (%2 frames)…").arg(chosen).arg(plan.size());
        runWithProgress(this, label, 0, [&](const auto& progress, const std::atomic<bool>& cancel) {
            velto::writeFilm(passes, plan, 0, plan.size(), ask.frameWidth(), ask.frameHeight(), target,
                             model_.document.workers, 0, progress, &cancel);
        });
    });
}
