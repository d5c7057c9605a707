/*
 * Keeps a picture's planes, panel, style and history in step as passes are drawn, undone, redone,
 * saved or planned for export. A pass goes through runStep, which captures the state before it,
 * and recordPass, which pushes the difference as a HistoryStep. Undo and redo apply that
 * difference to the planes and let showHistoryState repaint. The opening of another picture is
 * crossed by swapping the complete state instead, held in beforeOpening_ or afterOpening_. A new
 * document is started first, which makes the canvas and the opening clear.
 */
#include "document/picture_document.h"

#include "export/snapshot.h"
#include "history/record_file.h"
#include "params/file_errors.h"
#include "params/velto_error.h"

namespace velto {
namespace {

}  // namespace

// A record is whole when its first pass completed on a picture not yet drawn, so that replaying it
// needs no earlier pixels. A record without passes is not whole.
bool isWholeRecord(const PictureRecord& record)
{
    return !record.passes.empty() && !record.passes.front().values.drawn && record.passes.front().outcome.completed();
}

std::optional<std::string> wholeRecordText(const PictureRecord& record)
{
    return isWholeRecord(record) ? recordFileText(record) : std::nullopt;
}

std::string writeUnderNewName(const std::string& base, const std::function<void(const std::string& png)>& write)
{
    // With base sun the names tried are sun.png, sun_2.png and so on up to sun_1000.png; an error
    // other than NameTaken ends the search at once.
    for (int attempt = 1;; ++attempt) {
        const std::string png = base + (attempt == 1 ? "" : "_" + std::to_string(attempt)) + ".png";
        try {
            write(png);
            return png;
        } catch (const NameTaken&) {
            // Another save took the name first (or a file of it is left
            // from an interrupted save); a thousand such are not a race.
            if (attempt == 1000) throw;
        }
    }
}

std::optional<std::string> PictureDocument::recordText() const
{
    return wholeRecordText(record());
}

PictureDocument::PictureDocument(std::unique_ptr<SettingsStore> store, WindowHost& host, int threads)
    : workers(threads), settings(params, std::move(store)), draw(params, settings, host, workers), host_(host)
{
}

void PictureDocument::start(std::uint32_t seed)
{
    draw.canvasDrawn = false;
    try {
        settings.ReadIniFile("style1");
    } catch (const Error&) {
        // Draw and Save always need a canvas, even after a bad first slot.
        draw.CanvasSpaz();
        throw;
    }
    draw.generator.randomState = seed;
    draw.CanvasSpaz();
    pass(PassKind::Clear);
    // The opening picture is where history starts.
    history.settle();
}

// The store is replaced before start, which reads style1 from it. History and both opening states
// are dropped so that undo cannot reach the previous picture.
void PictureDocument::startAnew(std::unique_ptr<SettingsStore> store, std::uint32_t seed)
{
    static const ParameterSnapshot defaults = [] {
        ParameterSet fresh;
        return captureParameters(fresh);
    }();
    settings.replaceStore(std::move(store));
    restoreParameters(params, defaults);
    history = UndoStack();
    beforeOpening_.reset();
    afterOpening_.reset();
    styleIndex = 1;
    ++revision_;
    start(seed);
}

void PictureDocument::pass(PassKind kind)
{
    runStep([&] { draw.run(kind, styleIndex); });
}

// The panel is set inside the step, after panelBefore is captured, so undo brings back the panel
// from before setPanel.
void PictureDocument::passWith(const std::function<void(ParameterSet&)>& setPanel, RandomGenerator source,
                               CursorPoint cursor)
{
    runStep([&] {
        setPanel(params);
        draw.runWith(source, cursor, styleIndex);
    });
}

void PictureDocument::runStep(const std::function<void()>& runPass)
{
    HistoryStep step;
    step.panelBefore = captureParameters(params);
    step.styleIndex = styleIndex;
    step.drawnBefore = draw.canvasDrawn;
    planesBefore_ = draw.colorPlanes;
    try {
        runPass();
    } catch (...) {
        // A pass that throws may already have changed pixels, so it is recorded before the error
        // goes on and can be undone.
        recordPass(std::move(step));
        throw;
    }
    recordPass(std::move(step));
}

void PictureDocument::recordPass(HistoryStep step)
{
    // A pass that stopped before its pixels changed no pixel: nothing to undo.
    if (!draw.lastPass()) return;
    step.record = *draw.lastPass();
    step.delta = PlaneDelta::between(planesBefore_, draw.colorPlanes, draw.changedBlocks());
    step.panelAfter = captureParameters(params);
    step.drawnAfter = draw.canvasDrawn;
    history.push(std::move(step));
    // A new pass drops what was undone, an undone opening included.
    afterOpening_.reset();
    ++revision_;
}

// Choosing a style makes no history step; the next pass stores the style in its own step.
void PictureDocument::chooseStyle(int style)
{
    styleIndex = style;
    settings.ReadIniFile(slotName(styleIndex));
}

// Moves the history out and leaves an empty one, while planes and panel are copied and stay in
// use. The caller puts the next history in place.
std::unique_ptr<PictureDocument::PictureState> PictureDocument::takeState()
{
    auto state = std::make_unique<PictureState>();
    state->history = std::move(history);
    history = UndoStack();
    state->planes = draw.colorPlanes;
    state->panel = captureParameters(params);
    state->style = styleIndex;
    state->drawn = draw.canvasDrawn;
    return state;
}

void PictureDocument::crossOpening(std::unique_ptr<PictureState>& to, std::unique_ptr<PictureState>& from)
{
    // The target is moved out first, which leaves its pointer null, and the current state is
    // stored before it is overwritten. Undo and redo pass the two pointers in opposite order, so
    // an opening can be crossed back and forth.
    const std::unique_ptr<PictureState> state = std::move(to);
    from = takeState();
    history = std::move(state->history);
    draw.colorPlanes = state->planes;
    showHistoryState(state->panel, state->style, state->drawn);
}

void PictureDocument::undo()
{
    if (!canUndo()) return;
    if (undoLeavesOpenedPicture()) return crossOpening(beforeOpening_, afterOpening_);
    const HistoryStep& step = history.undo();
    step.delta.revert(draw.colorPlanes);
    showHistoryState(step.panelBefore, step.styleIndex, step.drawnBefore);
}

void PictureDocument::redo()
{
    if (!canRedo()) return;
    if (redoReturnsToOpenedPicture()) return crossOpening(afterOpening_, beforeOpening_);
    const HistoryStep& step = history.redo();
    step.delta.apply(draw.colorPlanes);
    showHistoryState(step.panelAfter, step.styleIndex, step.drawnAfter);
}

// The planes must already be those of the wanted state, since the canvas is painted from them.
void PictureDocument::showHistoryState(const ParameterSnapshot& panel, int style, bool drawn)
{
    ++revision_;
    paintCanvas(draw.colorPlanes, draw.canvas);
    restoreParameters(params, panel);
    styleIndex = style;
    draw.canvasDrawn = drawn;
    host_.repaintPicture();
}

PictureRecord PictureDocument::record() const
{
    return {history.pictureRecords(), draw.generator.randomState, styleIndex};
}

void PictureDocument::save(const std::string& png, Placement placement, PngPacking packing)
{
    const std::optional<std::string> json = recordText();
    writeSnapshot(draw.canvas, settings, styleIndex, png, json ? &*json : nullptr, placement, host_, packing);
}

std::string PictureDocument::saveUnderNewName(const std::string& base)
{
    return writeUnderNewName(base, [&](const std::string& png) { save(png, Placement::NewName); });
}

PictureTexts PictureDocument::texts() const
{
    const PictureRecord picture = record();
    return {wholeRecordText(picture).value_or(""), settings.slotText(slotName(picture.styleIndex))};
}

PictureDocument::ExportPlan PictureDocument::planExport(int scale, const std::string& png, int dotsPerInch) const
{
    ExportPlan plan;
    plan.record = record();
    if (!isWholeRecord(plan.record))
        throw Error("This picture was opened from its pixels alone; it has no record to render larger");
    plan.job.passes = plan.record.passes;
    plan.job.scale = scale;
    plan.job.texts = texts();
    plan.job.dotsPerInch = dotsPerInch;
    plan.png = png;
    // Each pass costs about what it cost on the canvas, times the pixels.
    plan.estimatedSeconds = draw.lastPassSeconds() * static_cast<double>(plan.job.passes.size()) * scale * scale;
    return plan;
}

void PictureDocument::finishExport(const std::string& png, const PictureTexts& texts)
{
    if (const int error = writeFileWhole(png + ".ini", texts.settings, Placement::Replace))
        throwCannotCreate(png + ".ini", error);
    if (!texts.record.empty()) writeRecordText(texts.record, recordPathFor(png));
}

}  // namespace velto
