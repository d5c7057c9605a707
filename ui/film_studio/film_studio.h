#pragma once

#include "ui/shell/tool_window.h"

class ActionTable;

#include "film/film_plan.h"
#include "film/frame_sampler.h"
#include "jobs/job.h"
#include "render/worker_pool.h"
#include "ui/model/flight_editor.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace velto {
class MainWindowModel;
}
class DetailStrip;
class FilmSettingsPanel;
class FlightViewport;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTableWidget;

// The film studio: a flight composed on a timeline of keys over the
// picture, each preview frame the film's own frame at the preview's size,
// rendered as a job. What is composed is kept in the state folder, so it is
// there again next time.
class FilmStudio : public ToolWindow {
    Q_OBJECT
public:
    using Runner = std::function<void(const std::function<void()>&)>;
    using Queue = std::function<void(velto::Job)>;
    FilmStudio(velto::MainWindowModel& model, Runner run, Queue queue, QWidget* parent);

    FlightEditor& editor() { return editor_; }
    // Each frame's detail along the timeline.
    DetailStrip* detailStrip() const { return detail_; }
    // The preview's frame size: the film's, its longer side 320.
    std::pair<int, int> previewSize() const;
    // The frame shown, as 8-bit RGB at the preview's size.
    const QImage& preview() const { return preview_; }
    int frame() const;
    void setFrame(int frame);
    // Takes the camera shown as the key at the current frame's time.
    void addKey();
    void openFlight(const QString& path);
    void saveFlight(const QString& path);
    // Queues the film as a job into output (a video, or a folder of frames).
    void renderFilm(const QString& output);
    // Fills the timeline with a flight from the whole picture into the
    // point last right-clicked on it, depth times closer, over the film.
    void zoomIntoPoint(double depth);
    // Fills the timeline with the whole picture, still, as it is painted.
    void showGrowth();
    // The video's sound from now on; empty: none.
    void setSound(const QString& path);
    // The picture changed: its record is filmed from now on.
    void pictureChanged() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void declareActions();
    QWidget* buildTimeline();
    QWidget* buildKeys();
    QWidget* buildSettings();
    void edited();
    void showFlight();
    void showFrame();
    void showEstimate();
    void keyTyped(int row, int column);
    void chooseOpen();
    void chooseSave();
    void chooseRender();
    void chooseSound();
    void keep() const;
    int framesPerSecond() const;
    std::pair<int, int> filmSize() const;
    // The frames of the flight at this size.
    std::vector<velto::FilmFrame> plan(int width, int height) const;

    velto::MainWindowModel& model_;
    Runner run_;
    Queue queue_;
    FlightEditor editor_;
    velto::WorkerPool pool_;
    std::unique_ptr<velto::FrameSampler> sampler_;
    std::vector<velto::FilmFrame> previewPlan_;
    std::vector<velto::PassRecord> shownPasses_;  // the record the previews are of
    std::optional<velto::Camera> moved_;          // the camera moved to in the view, not yet a key
    QImage preview_;
    QString problem_;  // why there is no preview
    double secondsPerPreviewPixel_ = 0;
    bool showing_ = false;  // controls being set from the flight, not by the user
    QTimer playing_;

    FlightViewport* view_;
    QSlider* time_;
    DetailStrip* detail_;
    QSpinBox* frame_;
    QLabel* timeLabel_;
    QPushButton* play_;
    QPushButton* intoPoint_;
    QPushButton* growth_;
    QTableWidget* keys_;
    QComboBox* easing_;
    QCheckBox* loop_;
    FilmSettingsPanel* settings_;
    QLabel* estimate_;
    QPushButton* sound_;
    QPushButton* noSound_;
    std::string flightFile_;  // where the flight was opened or saved, for the paths it names
    ActionTable* actions_ = nullptr;
};
