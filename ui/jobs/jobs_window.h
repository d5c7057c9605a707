#pragma once

#include "ui/shell/tool_window.h"

#include "ui/shell/job_queue.h"

#include <QWidget>

class QPushButton;
class QTableWidget;

// The list of the window's jobs: each with its state, progress and time
// left; the selected one can be paused, resumed, cancelled, moved in the
// queue, and once made opened or shown in its folder.
class JobsWindow : public ToolWindow {
    Q_OBJECT
public:
    JobsWindow(JobQueue& queue, QWidget* parent);

    QTableWidget* table() const { return table_; }

private:
    void refresh();
    void updateButtons();
    int selectedRow() const;
    void pauseSelected();
    void resumeSelected();
    void cancelSelected();
    void moveSelectedUp();
    void moveSelectedDown();
    void openSelected();
    void showSelectedFolder();
    void clearEnded();

    JobQueue& queue_;
    QTableWidget* table_ = nullptr;
    QPushButton *pause_ = nullptr, *resume_ = nullptr, *cancel_ = nullptr, *up_ = nullptr, *down_ = nullptr,
                *open_ = nullptr, *folder_ = nullptr, *clear_ = nullptr;
};
