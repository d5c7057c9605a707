// Opening a saved picture: readPicture, PictureDocument::open and adopt.
#include "document/opened_picture.h"
#include "document/picture_document.h"
#include "document/picture_source.h"
#include "export/png_reader.h"
#include "params/ini_file.h"
#include "history/record_file.h"
#include "history/replay.h"
#include "params/parameter_snapshot.h"
#include "params/velto_error.h"
#include "render/hand_off.h"

#include <optional>
#include <vector>

namespace velto {
namespace {

// A pass replayed: the planes on both sides of it, for the thread that
// makes its undo step while the next pass draws.
struct ReplayedPass {
    std::size_t index = 0;
    const ColorPlanes *before = nullptr, *after = nullptr;
    ChangedBlocks changed;
    bool drawnBefore = false, drawnAfter = false;
};

// Planes for the passes in flight: the one drawing, those waiting for their
// step (two at most) and the one whose step is being made, each with the
// planes before it. Reused, so that no pass pays for fresh pages.
constexpr std::size_t planesInFlight = 8;

// The picture a record makes, each pass an undoable step but the first.
// False when cancel was set before the end.
bool replayAsHistory(const PictureRecord& record, const ParameterSnapshot& panel, int style, OpenedPicture& out,
                     const std::function<void(double)>& progress, const std::atomic<bool>* cancel)
{
    // The planes alone: the document paints its canvas from them when it
    // takes the picture.
    PixelLoop loop;
    std::vector<ColorPlanes> planes(planesInFlight);
    planes[0] = out.planes;
    // A step's plane delta is a serial scan of every value: it is made on a
    // thread of its own while the next pass draws on the pool's.
    HandOff<ReplayedPass> steps(
        [&](ReplayedPass& replayed) {
            HistoryStep step{record.passes[replayed.index],
                             PlaneDelta::between(*replayed.before, *replayed.after, replayed.changed),
                             panel,
                             panel,
                             style,
                             replayed.drawnBefore,
                             replayed.drawnAfter};
            out.history.push(std::move(step));
            if (replayed.index == 0) out.history.settle();
        },
        2);
    bool drawn = false;
    for (std::size_t k = 0; k < record.passes.size(); ++k) {
        if (cancel && cancel->load(std::memory_order_relaxed)) return false;
        const PassRecord& pass = record.passes[k];
        const ColorPlanes& before = planes[k % planesInFlight];
        ColorPlanes& after = planes[(k + 1) % planesInFlight];
        after = before;
        replayPass(pass, after, nullptr, loop);
        const bool drawnAfter = pass.outcome.completed() || pass.values.drawn;
        steps.give({k, &before, &after, loop.changedBlocks(), drawn, drawnAfter});
        drawn = drawnAfter;
        if (progress) progress(static_cast<double>(k + 1) / static_cast<double>(record.passes.size()));
    }
    steps.drain();
    out.planes = planes[record.passes.size() % planesInFlight];
    out.drawn = drawn;
    return true;
}

// The panel a saved picture brings: its sidecar's slot over the panel as it
// was, and what the record's last pass showed that a sidecar does not hold
// (the origin, the canvas colour, the fade and spaz values).
ParameterSnapshot panelOf(const std::optional<IniFile>& settings, const std::optional<PictureRecord>& record,
                          const ParameterSnapshot& panel, int& style)
{
    ParameterSet params;
    restoreParameters(params, panel);
    if (settings) {
        // A sidecar holds the slot of the style it was saved with.
        if (const auto slot = firstSlotNumber(*settings); slot && *slot >= -1 && *slot <= 4) style = *slot;
        SettingsSlots(params, std::make_unique<SettingsInMemory>()).readSlotFrom(*settings, slotName(style));
    }
    if (record) {
        const PassValues& last = record->passes.back().values;
        params.labelXorigin.text = std::to_string(last.Cx);
        params.labelYorigin.text = std::to_string(last.Cy);
        params.tbBGColor.setPosition(last.BG);
        params.tbBGColorChange(params.tbBGColor);
        params.labelFadeValue.text = std::to_string(last.F);
        params.Label16.text = std::to_string(last.G);
    }
    return captureParameters(params);
}

}  // namespace

std::unique_ptr<OpenedPicture> readPicture(const std::string& path, const ParameterSnapshot& panel, int style,
                                           const std::function<void(double)>& progress, const std::atomic<bool>* cancel)
{
    const PictureSource source = readPictureSource(path, cancel);
    if (cancel && cancel->load()) return nullptr;
    auto picture = std::make_unique<OpenedPicture>();
    picture->notice = source.notice;
    if (!source.record) readCanvasPng(source.png, picture->planes);
    picture->style = source.record ? source.record->styleIndex : style;
    picture->panel = panelOf(source.settings, source.record, panel, picture->style);
    if (!source.record) return picture;
    if (!replayAsHistory(*source.record, picture->panel, picture->style, *picture, progress, cancel)) return nullptr;
    picture->fromRecord = true;
    picture->randomState = source.record->randomState;
    return picture;
}

std::string PictureDocument::open(const std::string& path)
{
    host_.setWaitCursor(true);
    std::unique_ptr<OpenedPicture> picture;
    try {
        picture = readPicture(path, captureParameters(params), styleIndex);
    } catch (...) {
        host_.setWaitCursor(false);
        throw;
    }
    adopt(*picture);
    host_.setWaitCursor(false);
    return picture->notice;
}

void PictureDocument::adopt(OpenedPicture& picture)
{
    ++revision_;
    if (draw.canvas.exists()) beforeOpening_ = takeState();
    afterOpening_.reset();
    restoreParameters(params, picture.panel);
    styleIndex = picture.style;
    draw.colorPlanes = picture.planes;
    if (!draw.canvas.exists()) draw.CanvasSpaz();
    paintCanvas(draw.colorPlanes, draw.canvas);
    draw.canvasDrawn = picture.drawn;
    if (picture.fromRecord) {
        draw.generator.randomState = picture.randomState;
        history = std::move(picture.history);
    } else {
        history.clear();
    }
    host_.repaintPicture();
}

}  // namespace velto
