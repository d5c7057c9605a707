// Opening a saved picture: readPicture, PictureDocument::open and adopt (the
// record replayed as history: document/history_replay.cpp).
#include "document/history_replay.h"
#include "document/opened_picture.h"
#include "document/picture_document.h"
#include "document/picture_source.h"
#include "export/png_reader.h"
#include "params/ini_file.h"
#include "history/record_file.h"
#include "params/parameter_snapshot.h"
#include "params/velto_error.h"

#include <optional>
#include <vector>

namespace velto {
namespace {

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
