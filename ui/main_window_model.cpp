#include "ui/main_window_model.h"

#include "export/snapshot.h"
#include "export/snapshot_name.h"
#include "history/record_file.h"
#include "params/atomic_file.h"
#include "params/velto_error.h"
#include "ui/view_navigation.h"

#include <filesystem>

namespace velto {
namespace {

// A missing folder is made; a failure shows when a file is written there.
void createFolder(const std::string& folder)
{
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
}

}  // namespace

MainWindowModel::MainWindowModel(FileLocations locations, WindowHost& host, const LocalClock& clock)
    : settings(params, std::move(locations.settingsFile)),
      draw(params, settings, host, workers),
      snapshotBase_(std::move(locations.snapshotBase)),
      host_(host),
      clock_(clock)
{
}

void MainWindowModel::FormCreate()
{
    // The settings folder of an installed program is made on first use; what
    // a crash in an earlier run left half written goes first.
    const std::string settingsFolder = std::filesystem::path(settings.settingsPath()).parent_path().string();
    createFolder(settingsFolder);
    removeStaleTemporaries(settingsFolder);
    draw.canvasDrawn = false;
    try {
        settings.ReadIniFile("style1");
    } catch (const Error&) {
        // Draw and Save always need a canvas, even after a bad first slot.
        draw.CanvasSpaz();
        throw;
    }
    draw.generator.randomState = static_cast<std::uint32_t>(clock_.now().millisecond);
    draw.CanvasSpaz();
    btnDrawClick("btnClear");
    // The opening picture is where history starts.
    history.settle();
}

void MainWindowModel::btnDrawClick(const std::string& senderName)
{
    HistoryStep step;
    step.panelBefore = captureParameters(params);
    step.styleIndex = styleIndex;
    step.drawnBefore = draw.canvasDrawn;
    planesBefore_ = draw.colorPlanes;
    try {
        draw.btnDrawClick(senderName, styleIndex);
    } catch (...) {
        recordPass(std::move(step));
        throw;
    }
    recordPass(std::move(step));
}

void MainWindowModel::recordPass(HistoryStep step)
{
    // A pass that stopped before its pixels changed no pixel: nothing to undo.
    if (!draw.lastPass()) return;
    step.record = *draw.lastPass();
    step.delta = PlaneDelta::between(planesBefore_, draw.colorPlanes);
    step.panelAfter = captureParameters(params);
    step.drawnAfter = draw.canvasDrawn;
    history.push(std::move(step));
}

void MainWindowModel::undo()
{
    if (!canUndo()) return;
    const HistoryStep& step = history.undo();
    step.delta.revert(draw.colorPlanes);
    showHistoryState(step.panelBefore, step.styleIndex, step.drawnBefore);
}

void MainWindowModel::redo()
{
    if (!canRedo()) return;
    const HistoryStep& step = history.redo();
    step.delta.apply(draw.colorPlanes);
    showHistoryState(step.panelAfter, step.styleIndex, step.drawnAfter);
}

void MainWindowModel::showHistoryState(const ParameterSnapshot& panel, int style, bool drawn)
{
    paintCanvas(draw.colorPlanes, draw.canvas);
    restoreParameters(params, panel);
    styleIndex = style;
    draw.canvasDrawn = drawn;
    host_.repaintPicture();
}

void MainWindowModel::DrawOnChange()
{
    btnDrawClick("btnDraw");
}

void MainWindowModel::ComboBox1Change()
{
    settings.ReadIniFile(slotName(styleIndex));
}

void MainWindowModel::Image1ContextPopup()
{
    velto::Image1ContextPopup(params, host_.cursorOverPicture(), chkbxFixOrigin);
}

void MainWindowModel::btnResetOriginClick()
{
    velto::btnResetOriginClick(params);
}

namespace {

// A picture opened from pixels alone has no passes to start from; its PNG is
// all there is of it.
bool hasWholeRecord(const PictureRecord& record)
{
    return !record.passes.empty() && !record.passes.front().values.drawn &&
           record.passes.front().outcome.completed();
}

}  // namespace

void MainWindowModel::btnSaveClick()
{
    createFolder(std::filesystem::path(snapshotBase_).parent_path().string());
    const std::string png = BitmapFileToPNG(draw.canvas, settings, styleIndex, snapshotBase_, clock_, host_);
    const PictureRecord record{history.pictureRecords(), draw.generator.randomState, styleIndex};
    if (hasWholeRecord(record)) writeRecordFile(record, recordPathFor(png));
}

MainWindowModel::ExportPlan MainWindowModel::planExport(int scale)
{
    ExportPlan plan;
    plan.record = {history.pictureRecords(), draw.generator.randomState, styleIndex};
    if (!hasWholeRecord(plan.record))
        throw Error("This picture was opened from its pixels alone; it has no record to render larger");
    plan.job.passes = plan.record.passes;
    plan.job.scale = scale;
    plan.png = snapshotBase_ + snapshotTimestamp(clock_.now()) + "_" + std::to_string(scale) + "x.png";
    // Each pass costs about what it cost on the canvas, times the pixels.
    plan.estimatedSeconds = draw.lastPassSeconds() * static_cast<double>(plan.job.passes.size()) * scale * scale;
    createFolder(std::filesystem::path(snapshotBase_).parent_path().string());
    return plan;
}

void MainWindowModel::finishExport(const ExportPlan& plan)
{
    settings.WriteIniFile(slotName(plan.record.styleIndex), plan.png);
    writeRecordFile(plan.record, recordPathFor(plan.png));
}

void MainWindowModel::buttonSetFadeClick()
{
    params.buttonSetFadeClick();
}

void MainWindowModel::Button3Click()
{
    params.Button3Click();
}

void MainWindowModel::sliderMoved(const std::string& sliderName, std::int32_t position)
{
    if (Slider* slider = params.slider(sliderName)) slider->userMove(position);
}

}  // namespace velto
