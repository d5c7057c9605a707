/*
 * Runs the work on a second thread while this one stays in event loops, first a short wait and
 * then the dialog. The threads share atomics; failure is a plain variable, read only after the
 * join.
 */
#include "ui/shell/background_work.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <thread>

bool runWithProgress(QWidget* parent, const QString& label, int showAfterMs, const BackgroundWork& work)
{
    QProgressDialog progress(label, QObject::tr("Cancel"), 0, 1000, parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    std::atomic<int> done{0};
    std::atomic<bool> cancel{false}, finished{false};
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work([&](double fraction) { done = static_cast<int>(fraction * 1000); }, cancel);
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
    });
    // Short work ends before the dialog would show: it is waited for with
    // the window painted but deaf to the user, so nothing starts meanwhile.
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop wait;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &wait, [&] {
        if (finished || elapsed.elapsed() >= showAfterMs) wait.quit();
    });
    tick.start(10);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &progress, [&] {
        // Held at 999 because reaching the maximum of 1000 makes the dialog reset and close
        // itself: work that reports 1.0 may still be finishing.
        progress.setValue(std::min(999, done.load()));
        if (finished) progress.done(0);
    });
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&] { cancel = true; });
    poll.start(50);
    if (!finished) progress.exec();
    // A dialog closed before the work ended counts as cancelled. The flag must be set before the
    // join, which waits until the work returns.
    cancel = !finished.load() || cancel.load();
    worker.join();
    if (failure) std::rethrow_exception(failure);
    return !cancel.load();
}
