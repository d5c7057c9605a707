#pragma once

#include "render/local_clock.h"
#include "render/window_host.h"
#include "ui/error_report.h"
#include "jobs/job.h"
#include "ui/main_window_model.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QElapsedTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace Ui {
class MainWindow;
}
class VariationsWindow;
class FilmStudio;
class JobQueue;
class JobsWindow;
class PalettesWindow;
class GalleryWindow;
class QPushButton;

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

    // Runs the model's start-up before the window is first shown.
    void FormCreate();
    // Opens a saved picture; a failure is reported like any other.
    void openPicture(const QString& path);
    // The same for a path given as the bytes the file system holds.
    void openPictureFile(const std::string& path);
    // Asks for a scale and renders the picture that much larger to a file.
    void exportPicture();
    // Asks what film to make of the picture and makes it.
    // The window of candidate next passes (Ctrl+M), made on first use.
    VariationsWindow* showVariations();
    // The film studio (Export film, Ctrl+Shift+E), made on first use.
    FilmStudio* showFilmStudio();
    // Runs a job behind the painting, after those queued before it.
    void queueJob(velto::Job job);
    // The list of jobs (Ctrl+J), made on first use.
    JobsWindow* showJobs();
    JobQueue& jobs() { return *jobs_; }
    // The picture's code (Ctrl+Shift+C) to the clipboard; a code pasted
    // (Ctrl+V) or dropped opens as Open opens a file; its QR code exported.
    void copyPictureCode();
    void openPictureCode(const QString& text);
    void exportQrCode();
    void exportQrCodeTo(const QString& path);
    // The pictures as thumbnails (Ctrl+G), made on first use; the
    // Favourites alone when asked.
    GalleryWindow* showGallery(bool favourites = false);
    // The palettes and the one Random draws from (Ctrl+Shift+P), made on first use.
    PalettesWindow* showPalettes();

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
    // Save, as a handler that run() runs.
    void savePicture();
    void savePictureAs();
    void showSavedMessage(const std::string& png);
    void showBriefMessage(const QString& name, const QString& html, const QString& toolTip);
    void offerLastUnsaved();
    void createJobs();
    void updateJobsIndicator();
    void offerKeptJobs();
    void fillRecentMenu(QMenu* menu);
    void showMenu(QPoint globalPosition);
    void showAbout();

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
    QAction* drawAction_ = nullptr;
    QAction* randomAction_ = nullptr;
    QAction* clearAction_ = nullptr;
    QAction* aboutAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QAction* openAction_ = nullptr;
    QAction* saveAction_ = nullptr;
    QAction* saveAsAction_ = nullptr;
    QLabel* savedMessage_ = nullptr;
    QAction* exportAction_ = nullptr;
    QAction* variationsAction_ = nullptr;
    QAction* filmAction_ = nullptr;
    QAction* jobsAction_ = nullptr;
    QAction* palettesAction_ = nullptr;
    QAction* galleryAction_ = nullptr;
    QAction* copyCodeAction_ = nullptr;
    QAction* pasteCodeAction_ = nullptr;
    QAction* qrAction_ = nullptr;
    QPushButton* jobsIndicator_ = nullptr;
    // Destroyed before the model: its background work uses the document's threads.
    std::unique_ptr<VariationsWindow> variations_;
    std::unique_ptr<FilmStudio> studio_;
    // The list before the queue it shows.
    std::unique_ptr<JobQueue> jobs_;
    std::unique_ptr<JobsWindow> jobsWindow_;
    std::unique_ptr<PalettesWindow> palettes_;
    std::unique_ptr<GalleryWindow> gallery_;
};
