#pragma once

#include "ui/shell/newest_only.h"
#include "ui/shell/tool_window.h"

#include "ui/model/main_window_model.h"
#include "variations/candidate_grid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class QCheckBox;
class QPushButton;

// A grid of candidate next passes on the picture, made in the background on
// the document's threads while the main window stays usable. A click on a
// tile draws it on the picture (a click on another then draws that one
// instead); its star saves it to Favourites. The grid follows the picture:
// when the picture, its style or its panel change by anything but a tile
// taken, it is made again (the same picture and panel always offer the same
// grid). The tiles grow and shrink with the window.
class VariationsWindow : public ToolWindow {
    Q_OBJECT
public:
    // run: how the main window runs a handler (its errors reported, the
    // window refreshed afterwards).
    using Runner = std::function<void(const std::function<void()>&)>;
    VariationsWindow(velto::MainWindowModel& model, Runner run, QWidget* parent);
    ~VariationsWindow() override;

    // The main window shows a new state: a grid of another picture is
    // made again, a moment after the last change.
    void pictureChanged() override;
    // Whether a grid is being made, and how many tiles show.
    bool making() const { return job_.joinable() && !jobDone_; }
    int tileCount() const { return static_cast<int>(grid_.tiles.size()); }
    // Whether the grid shown is the whole grid of the picture as it is now,
    // at the size asked for (a tile none of whose tries changed the picture
    // is left out of it).
    bool showsCurrentGrid();
    const velto::CandidateGrid& grid() const { return grid_; }

signals:
    // The status line's link to the Favourites was followed.
    void favouritesRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    velto::VariationChoice choice() const;
    int tilesWanted() const;
    // Makes the grid from candidate firstIndex on, from a fresh base when
    // the picture moved on.
    void makeGrid(std::uint32_t firstIndex);
    void stopJob();
    void showGrid(std::shared_ptr<velto::CandidateGrid> grid, int tilesAsked);
    void showFailure(const QString& message);
    void takeTile(int tile);
    void starTile(int tile);
    bool baseIsCurrent();
    // Whether the picture is as the last tile taken left it.
    bool showsTakenTile() const;
    // The tiles' side in pixels for the window's size.
    int tilePixels() const;
    void sizeTiles();

    velto::MainWindowModel& model_;
    Runner run_;
    std::array<QCheckBox*, velto::parameterGroupCount> locks_{};
    QComboBox* strength_ = nullptr;
    QComboBox* gridSize_ = nullptr;
    QPushButton* more_ = nullptr;
    QGridLayout* tiles_ = nullptr;
    QLabel* status_ = nullptr;
    QWidget* tileArea_ = nullptr;
    QTimer settle_;

    std::shared_ptr<const velto::VariationBase> base_;
    velto::CandidateGrid grid_;
    int gridTilesAsked_ = 0;  // the tiles the grid shown was made for
    std::thread job_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> jobDone_{false};
    NewestOnly newest_{this};
    std::optional<std::uint64_t> takenRevision_;  // the document's revision after a tile was taken
};
