#pragma once

#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>

// Long work on a thread of its own while a progress dialog with Cancel keeps
// the window painted and movable; what the user would start meanwhile waits
// behind the dialog. work gets a function to report the fraction done and
// the flag Cancel sets. Returns false when cancelled; an exception of the
// work is thrown here. The dialog shows only once the work takes longer
// than showAfterMs.
using BackgroundWork =
    std::function<void(const std::function<void(double)>& progress, const std::atomic<bool>& cancel)>;
bool runWithProgress(QWidget* parent, const QString& label, int showAfterMs, const BackgroundWork& work);
