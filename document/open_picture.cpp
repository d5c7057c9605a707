// Opening a saved picture: PictureDocument::open.
#include "document/picture_document.h"
#include "export/png_reader.h"
#include "history/record_file.h"
#include "history/replay.h"
#include "params/parameter_snapshot.h"
#include "params/velto_error.h"

#include <cstring>
#include <filesystem>
#include <optional>

namespace velto {
namespace {

struct PicturePaths {
    std::string png, record, sidecar;
};

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Any of a snapshot's three files names the snapshot.
PicturePaths picturePathsFor(const std::string& path)
{
    std::string png = path;
    for (const char* companion : {".json", ".ini"})
        if (endsWith(png, companion)) png.resize(png.size() - std::strlen(companion));
    return {png, recordPathFor(png), png + ".ini"};
}

bool isPresent(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

// The picture a record makes, each pass an undoable step but the first.
struct ReplayedPicture {
    ColorPlanes planes;
    Canvas canvas;
    UndoStack history;
};

void replayAsHistory(const PictureRecord& record, const ParameterSnapshot& panel, int style, ReplayedPicture& out)
{
    out.canvas.CanvasSpaz();
    PixelLoop loop;
    ColorPlanes before;
    bool drawn = false;
    for (const PassRecord& pass : record.passes) {
        before = out.planes;
        replayPass(pass, out.planes, out.canvas, loop);
        HistoryStep step{pass, PlaneDelta::between(before, out.planes), panel, panel, style, drawn, {}};
        drawn = step.drawnAfter = pass.outcome.completed() || pass.values.drawn;
        out.history.push(std::move(step));
        if (&pass == &record.passes.front()) out.history.settle();
    }
}

}  // namespace

void PictureDocument::open(const std::string& path)
{
    const PicturePaths paths = picturePathsFor(path);
    std::optional<PictureRecord> record;
    if (isPresent(paths.record)) record = readRecordFile(paths.record);
    auto picture = std::make_unique<ReplayedPicture>();
    if (!record) readCanvasPng(paths.png, picture->planes);

    const ParameterSnapshot panelBefore = captureParameters(params);
    const int styleBefore = styleIndex;
    host_.setWaitCursor(true);
    try {
        int style = record ? record->styleIndex : styleIndex;
        if (isPresent(paths.sidecar)) {
            // A sidecar holds the slot of the style it was saved with.
            if (const auto slot = firstSlotNumber(paths.sidecar); slot && *slot >= -1 && *slot <= 4) style = *slot;
            settings.readSlotFrom(paths.sidecar, slotName(style));
        }
        if (record) {
            // The sidecar holds neither the origin nor the canvas colour, nor
            // the values the last pass showed.
            const PassValues& last = record->passes.back().values;
            params.labelXorigin.text = std::to_string(last.Cx);
            params.labelYorigin.text = std::to_string(last.Cy);
            params.tbBGColor.setPosition(last.BG);
            params.tbBGColorChange(params.tbBGColor);
            params.labelFadeValue.text = std::to_string(last.F);
            params.Label16.text = std::to_string(last.G);
            replayAsHistory(*record, captureParameters(params), style, *picture);
        } else {
            picture->canvas.CanvasSpaz();
            paintCanvas(picture->planes, picture->canvas);
        }
        styleIndex = style;
    } catch (...) {
        restoreParameters(params, panelBefore);
        styleIndex = styleBefore;
        host_.setWaitCursor(false);
        throw;
    }
    draw.colorPlanes = picture->planes;
    if (!draw.canvas.exists()) draw.CanvasSpaz();
    paintCanvas(draw.colorPlanes, draw.canvas);
    if (record) {
        const PassRecord& last = record->passes.back();
        draw.canvasDrawn = last.outcome.completed() || last.values.drawn;
        draw.generator.randomState = record->randomState;
        history = std::move(picture->history);
    } else {
        draw.canvasDrawn = true;
        history.clear();
    }
    host_.setWaitCursor(false);
    host_.repaintPicture();
}

}  // namespace velto
