// Exporting the picture at a larger size: MainWindow::exportPicture. The
// render runs in the background behind a progress dialog with Cancel.
#include "ui/background_work.h"
#include "ui/export_dialog.h"
#include "ui/main_window.h"

#include <atomic>

void MainWindow::exportPicture()
{
    run([this] {
        velto::PictureDocument::ExportPlan plan = model_.planExport(1);
        // A snapshot's PNG is typically a quarter of its raw pixels.
        ExportDialog ask(this, plan.estimatedSeconds, 700.0 * 700 * 3 / 4);
        if (ask.exec() != QDialog::Accepted) return;
        plan = model_.planExport(ask.scale(), ask.dotsPerInch());

        bool completed = false;
        const QString label = tr("Rendering %1 at %2×…").arg(QString::fromStdString(plan.png)).arg(plan.job.scale);
        runWithProgress(this, label, 0, [&](const auto& progress, const std::atomic<bool>& cancel) {
            completed = velto::writeScaledPng(plan.job, plan.png, model_.document.workers, progress, &cancel);
        });
        if (completed) model_.finishExport(plan);
    });
}
