#pragma once

#include "export/png_writer.h"
#include "export/scaled_png.h"
#include "history/record_file.h"
#include "history/undo_stack.h"
#include "params/parameter_set.h"
#include "params/parameter_snapshot.h"
#include "params/settings_slots.h"
#include "render/draw_command.h"
#include "render/pass_kind.h"
#include "render/window_host.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velto {

struct OpenedPicture;

// A picture being made: the panel's parameters, the style slots, the
// generator, the canvas and its planes, and the history of its passes. The
// window and the command line both work through it.
class PictureDocument {
public:
    // threads: how many the passes and large renders may use (0: every core).
    PictureDocument(std::unique_ptr<SettingsStore> store, WindowHost& host, int threads = 0);

    // The threads of every pass and every large render; they take turns.
    WorkerPool workers;
    ParameterSet params;
    SettingsSlots settings;
    DrawCommand draw;
    UndoStack history;
    int styleIndex = 1;  // the selected style; -1 when none

    // Loads slot "style1", seeds the generator, creates the canvas and
    // clears it; the opening picture is where history starts.
    void start(std::uint32_t seed);
    // Starts over as a new document of store started with seed would, the
    // panel at its defaults and no history, keeping the threads and the
    // memory of the canvas and planes: a batch makes each picture as if
    // alone without making a document for each.
    void startAnew(std::unique_ptr<SettingsStore> store, std::uint32_t seed);
    // One pass, an undoable step of the history once it reached its pixels.
    void pass(PassKind kind);
    // A Draw after setPanel has changed the panel, its random numbers drawn
    // from source and, for the cursor-following style, its cursor standing
    // at cursor; the picture's generator is not consumed. A step of its own.
    void passWith(const std::function<void(ParameterSet&)>& setPanel, RandomGenerator source, CursorPoint cursor);
    // Selects a style and loads its slot.
    void chooseStyle(int style);

    // Takes back the last pass, or takes it again: planes, canvas, drawn
    // flag and panel as they were on that side of it. The generator is not
    // rewound and the settings are not written.
    // Opening a picture is a step too: undone past the opened picture's
    // first pass, the picture that was there comes back, history and all;
    // one opening back (a whole history is what it keeps).
    bool canUndo() const { return !draw.busy() && (history.canUndo() || beforeOpening_); }
    bool canRedo() const { return !draw.busy() && (history.canRedo() || afterOpening_); }
    // Whether the next undo (redo) goes back before (forward to) an opening.
    bool undoLeavesOpenedPicture() const { return !history.canUndo() && beforeOpening_; }
    bool redoReturnsToOpenedPicture() const { return !history.canRedo() && afterOpening_; }
    void undo();
    void redo();

    // Opens a saved picture (its PNG, record file or sidecar): replays its
    // record, or takes its pixels when it has none, and loads its sidecar
    // into the panel, so that drawing goes on as in the session that saved
    // it. A file that is not such a picture changes nothing. Returns a note
    // for the user when a file beside the PNG was ignored, else nothing.
    std::string open(const std::string& path);
    // Makes a picture read by readPicture the document's (open's last step).
    void adopt(OpenedPicture& picture);

    // Changes with every pass, undo, redo and opened picture: a picture is
    // unsaved while it differs from the one its last save saw.
    std::uint64_t revision() const { return revision_; }

    // The record of the picture as it stands.
    PictureRecord record() const;
    // Its record file's text, when it has a whole record (not one opened
    // from pixels alone) that would be read back; a picture without one is
    // saved as its pixels rather than with a record that would not open.
    std::optional<std::string> recordText() const;
    // What its PNG carries: the record's text (empty without a whole record)
    // and the style's settings slot.
    PictureTexts texts() const;
    // Writes the panel as the "<png>.ini" sidecar, the record (when the
    // picture has one) as "<png>.json", and the canvas as png, as one unit:
    // a PNG never stands without its sidecars.
    void save(const std::string& png, Placement placement = Placement::Replace, PngPacking packing = PngPacking::Small);
    // The same under "<base>.png", or "<base>_2.png" and on where that is
    // taken: a save never replaces a file. Returns the PNG's name.
    std::string saveUnderNewName(const std::string& base);

    // A large render of the picture into png, what it needs and how long it
    // may take; then its sidecar and record, written as Save writes them.
    struct ExportPlan {
        ScaledPngJob job;
        std::string png;
        PictureRecord record;
        double estimatedSeconds = 0;
    };
    // A print at dotsPerInch says so in its PNG, which carries the record
    // and settings too.
    ExportPlan planExport(int scale, const std::string& png, int dotsPerInch = defaultDotsPerInch) const;
    // A finished export's record and settings beside it, as they were when
    // it was asked for.
    static void finishExport(const std::string& png, const PictureTexts& texts);

private:
    void runStep(const std::function<void()>& runPass);
    void recordPass(HistoryStep step);
    void showHistoryState(const ParameterSnapshot& panel, int style, bool drawn);

    // A whole picture on the other side of an opening.
    struct PictureState {
        UndoStack history;
        ColorPlanes planes;
        ParameterSnapshot panel;
        int style = 1;
        bool drawn = false;
    };
    std::unique_ptr<PictureState> takeState();
    // Goes over an opening to the picture held in `to`, leaving the one shown in `from`.
    void crossOpening(std::unique_ptr<PictureState>& to, std::unique_ptr<PictureState>& from);

    WindowHost& host_;
    std::unique_ptr<PictureState> beforeOpening_, afterOpening_;
    std::uint64_t revision_ = 0;
    ColorPlanes planesBefore_;  // the planes as the running pass found them
};

// Whether a record makes its picture from nothing: it starts from a pass that
// painted every pixel (a picture opened from pixels alone has no passes).
bool isWholeRecord(const PictureRecord& record);

// A record's file text, when it is whole (starts from a pass that painted
// every pixel) and would be read back.
std::optional<std::string> wholeRecordText(const PictureRecord& record);

// Runs write with "<base>.png", or "<base>_2.png" and on while the name is
// taken (write throws NameTaken); returns the name written.
std::string writeUnderNewName(const std::string& base, const std::function<void(const std::string& png)>& write);

}  // namespace velto
