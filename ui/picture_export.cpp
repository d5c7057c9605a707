// Exporting the picture at a larger size: MainWindow::exportPicture. The
// render runs on a thread of its own while a progress dialog with Cancel
// keeps the window painted and movable; drawing waits behind the dialog.
#include "ui/export_dialog.h"
#include "ui/main_window.h"

#include "params/velto_error.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <exception>
#include <thread>

void MainWindow::exportPicture()
{
    run([this] {
        velto::PictureDocument::ExportPlan plan = model_.planExport(1);
        // A snapshot's PNG is typically a quarter of its raw pixels.
        ExportDialog ask(this, plan.estimatedSeconds, 700.0 * 700 * 3 / 4);
        if (ask.exec() != QDialog::Accepted) return;
        plan = model_.planExport(ask.scale());

        QProgressDialog progress(tr("Rendering %1 at %2×…").arg(QString::fromStdString(plan.png)).arg(plan.job.scale),
                                 tr("Cancel"), 0, 1000, this);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(0);
        std::atomic<int> done{0};
        std::atomic<bool> cancel{false}, finished{false};
        std::exception_ptr failure;
        bool completed = false;
        std::thread worker([&] {
            try {
                completed = velto::writeScaledPng(
                    plan.job, plan.png, model_.document.workers,
                    [&](double fraction) { done = static_cast<int>(fraction * 1000); }, &cancel);
            } catch (...) {
                failure = std::current_exception();
            }
            finished = true;
        });
        QTimer poll;
        connect(&poll, &QTimer::timeout, &progress, [&] {
            progress.setValue(std::min(999, done.load()));
            if (finished) progress.done(0);
        });
        connect(&progress, &QProgressDialog::canceled, &progress, [&] { cancel = true; });
        poll.start(50);
        progress.exec();
        cancel = !finished.load() || cancel.load();
        worker.join();
        if (failure) std::rethrow_exception(failure);
        if (completed) model_.finishExport(plan);
    });
}
