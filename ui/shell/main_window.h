#pragma once

#include "render/local_clock.h"
#include "render/window_host.h"
#include "ui/shell/error_report.h"
#include "jobs/job.h"
#include "ui/model/main_window_model.h"
#include "ui/picture/picture_commands.h"
#include "ui/shell/brief_message.h"
#include "ui/shell/tool_places.h"
#include "ui/shell/tool_window.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QElapsedTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Ui {
class MainWindow;
}
class JobQueue;
class JobsIndicator;
class QPushButton;
class QMenuBar;
class ActionTable;

// The program's window: a thin view of MainWindowModel. Every user event
// runs one model handler through run(), which reports the handler's error
// and then shows the model's state again.
class MainWindow : public QWidget, private velto::WindowHost {
    Q_OBJECT
public:
    explicit MainWindow(velto::FileLocations locations, ErrorReporter reporter = showErrorBox);
    // Files beside the executable.
    explicit MainWindow(const std::string& executablePath, ErrorReporter reporter = showErrorBox)
        : MainWindow(velto::portableLocations(executablePath), std::move(reporter))
    {
    }
    ~MainWindow() override;

    velto::MainWindowModel& model() { return model_; }
    // Every command of the window (the menu bar and the program's menu are made from it).
    const ActionTable& actions() const { return *actions_; }

    // Runs the model's start-up before the window is first shown.
    void FormCreate();
    // Opens a saved picture; a failure is reported like any other.
    void openPicture(const QString& path);
    // The same for a path given as the bytes the file system holds.
    void openPictureFile(const std::string& path);
    // The commands on the picture: save, export, its code and QR code.
    PictureCommands& picture() { return *picture_; }
    // The tool window of this id (toolWindows()), made on first use, shown
    // and raised; null for an unknown id.
    ToolWindow* showTool(const QString& id);
    template <class W>
    W* showTool(const QString& id)
    {
        return qobject_cast<W*>(showTool(id));
    }
    // Runs a job behind the painting, after those queued before it.
    void queueJob(velto::Job job);
    JobQueue& jobs() { return *jobs_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void applyFonts();
    void run(const std::function<void()>& handler);
    void refreshFromModel();
    void connectButtons();
    void connectSliders();
    void connectStyleList();
    void connectPicture();
    void onStyleTextEdited(const QString& text);
    void createActions();
    void updateActions();
    void openPictureDialog();
    void fillRecentMenu(QMenu* menu);
    void showMenu(QPoint globalPosition);
    void showAbout();
    void placeTool(const QString& id, ToolWindow& tool);

    void beginBusy() override;
    void endBusy() override;
    void setWaitCursor(bool on) override;
    void repaintPicture() override;
    velto::CursorPoint cursorOverPicture() override;

    std::unique_ptr<Ui::MainWindow> ui_;
    velto::SystemClock clock_;
    velto::MainWindowModel model_;
    ErrorReporter reporter_;
    QElapsedTimer cursorAge_;
    velto::CursorPoint cursor_;
    bool busy_ = false;
    ActionTable* actions_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QWidget* form_ = nullptr;
    std::unique_ptr<BriefMessage> brief_;
    std::unique_ptr<PictureCommands> picture_;
    JobsIndicator* jobsIndicator_ = nullptr;
    // The list before the queue it shows.
    std::unique_ptr<JobQueue> jobs_;
    // Destroyed first: their background work uses the document's threads,
    // and the Jobs window shows the queue.
    std::map<QString, std::unique_ptr<ToolWindow>> tools_;
    ToolPlaces toolPlaces_;
};
