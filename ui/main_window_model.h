#pragma once

#include "export/scaled_png.h"
#include "history/record_file.h"
#include "history/undo_stack.h"
#include "params/parameter_set.h"
#include "params/settings_slots.h"
#include "render/draw_command.h"
#include "render/local_clock.h"
#include "render/window_host.h"
#include "ui/file_locations.h"

#include <string>

namespace velto {

// Everything the main window shows and does, without the toolkit: the view
// calls one of these handlers per user event, then shows the state again.
class MainWindowModel {
public:
    MainWindowModel(FileLocations locations, WindowHost& host, const LocalClock& clock);
    // Files beside the executable, as a program in a folder of its own keeps them.
    MainWindowModel(const std::string& executablePath, WindowHost& host, const LocalClock& clock)
        : MainWindowModel(portableLocations(executablePath), host, clock)
    {
    }

    // The threads of every pass and every large render; they take turns.
    WorkerPool workers;
    ParameterSet params;
    SettingsSlots settings;
    DrawCommand draw;
    UndoStack history;
    int styleIndex = 1;  // ComboBox1's selected item; -1 when none
    bool chkbxFixOrigin = true;

    std::string btnDrawCaption() const { return draw.busy() ? "Busy" : "Draw"; }

    // Loads slot "style1", seeds the generator, creates the canvas and clears it.
    void FormCreate();

    void btnDrawClick(const std::string& senderName);
    void DrawOnChange();
    void ComboBox1Change();
    void Image1ContextPopup();
    void btnResetOriginClick();
    void btnSaveClick();
    void buttonSetFadeClick();
    void Button3Click();
    // A movement notification of the slider named sliderName.
    void sliderMoved(const std::string& sliderName, std::int32_t position);

    // Takes back the last pass, or takes it again: planes, canvas, drawn
    // flag and panel as they were on that side of it. The generator is not
    // rewound and the settings file is not written.
    bool canUndo() const { return !draw.busy() && history.canUndo(); }
    bool canRedo() const { return !draw.busy() && history.canRedo(); }
    void undo();
    void redo();

    // Opens a saved picture (its PNG, record file or sidecar): replays its
    // record, or takes its pixels when it has none, and loads its sidecar
    // into the panel, so that drawing goes on as in the session that saved
    // it. A file that is not such a picture changes nothing.
    void openPicture(const std::string& path);

    // A large render of the picture: the file it goes to, named as Save
    // names a snapshot with "_<scale>x" added, and what it needs; then its
    // settings sidecar and record, written as Save writes them.
    struct ExportPlan {
        ScaledPngJob job;
        std::string png;
        PictureRecord record;
        double estimatedSeconds = 0;
    };
    ExportPlan planExport(int scale);
    void finishExport(const ExportPlan& plan);

private:
    void recordPass(HistoryStep step);
    void showHistoryState(const ParameterSnapshot& panel, int style, bool drawn);

    std::string snapshotBase_;
    WindowHost& host_;
    const LocalClock& clock_;
    ColorPlanes planesBefore_;  // the planes as the running pass found them
};

}  // namespace velto
