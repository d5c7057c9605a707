// Exporting the picture at a larger size: MainWindow::exportPicture. The
// render is a job: it runs behind the painting (window_jobs.cpp).
#include "ui/picture/export_dialog.h"
#include "ui/shell/job_queue.h"
#include "ui/shell/main_window.h"

void MainWindow::exportPicture()
{
    run([this] {
        const velto::PictureDocument::ExportPlan plan = model_.planExport(1);
        // A snapshot's PNG is typically a quarter of its raw pixels.
        ExportDialog ask(this, plan.estimatedSeconds, 700.0 * 700 * 3 / 4);
        if (ask.exec() != QDialog::Accepted) return;
        queueJob(model_.exportJob(ask.scale(), ask.dotsPerInch(), ask.antiAlias()));
    });
}
