/*
 * Turns window events into calls on the picture document and keeps track of which file the picture
 * belongs to. Saving and opening both end in remember(), which sets the current file, the saved
 * revision and the recent list; undo() and redo() swap file names when they cross an opening.
 * Exports, films and favourites take their names from the snapshot base and the clock, and jobs
 * carry the picture's texts with them. FormCreate() has to run first, as it starts the document.
 */
#include "ui/model/main_window_model.h"

#include "export/picture_code.h"

#include "document/view_navigation.h"
#include "export/snapshot_name.h"
#include "params/atomic_file.h"
#include "params/velto_error.h"
#include "variations/take_candidate.h"

#include <unistd.h>

#include <filesystem>

namespace velto {
namespace {

// A missing folder is made; a failure shows when a file is written there.
void createFolder(const std::string& folder)
{
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
}

std::string folderOf(const std::string& path)
{
    return std::filesystem::path(path).parent_path().string();
}

// Any other sender counts as Draw, an unknown or empty name included.
PassKind passKindOf(const std::string& senderName)
{
    if (senderName == "btnRandom") return PassKind::Random;
    if (senderName == "btnClear") return PassKind::Clear;
    return PassKind::Draw;
}

}  // namespace

// Members are initialised in the order the class declares them, not the order written here. The
// document copies the settings path before settingsPath_ moves it away, and recent reads
// stateFolder, which is declared before it. Reordering the declarations can break either.
MainWindowModel::MainWindowModel(FileLocations locations, WindowHost& host, const LocalClock& clock)
    : document(std::make_unique<SettingsFile>(locations.settingsFile), host), stateFolder(locations.stateFolder),
      paletteFolder(locations.paletteFolder), recent(stateFolder.path()),
      settingsPath_(std::move(locations.settingsFile)), snapshotBase_(std::move(locations.snapshotBase)), host_(host),
      clock_(clock)
{
}

void MainWindowModel::FormCreate()
{
    // The settings folder of an installed program is made on first use; what
    // a crash in an earlier run left half written goes first.
    createFolder(folderOf(settingsPath_));
    removeStaleTemporaries(folderOf(settingsPath_));
    document.start(static_cast<std::uint32_t>(clock_.now().millisecond));
    // Taken after start(), so that whatever revision the document begins with counts as saved and
    // a fresh window does not show as unsaved.
    savedRevision_ = document.revision();
}

void MainWindowModel::btnDrawClick(const std::string& senderName)
{
    document.pass(passKindOf(senderName));
}

void MainWindowModel::DrawOnChange()
{
    document.pass(PassKind::Draw);
}

void MainWindowModel::ComboBox1Change()
{
    document.chooseStyle(document.styleIndex);
}

void MainWindowModel::Image1ContextPopup()
{
    const CursorPoint cursor = host_.cursorOverPicture();
    // A click on pixel (10, 20) is kept as (10.5, 20.5).
    lastRightClick_ = {cursor.x + 0.5, cursor.y + 0.5};  // the pixel's middle
    recentreView(document.params, cursor, chkbxFixOrigin);
}

std::vector<PassRecord> MainWindowModel::filmPasses() const
{
    const PictureRecord record = document.record();
    if (!isWholeRecord(record)) throw Error("This picture was opened from its pixels alone; it has no record to film");
    return record.passes;
}

std::string MainWindowModel::pictureCode() const
{
    const PictureTexts texts = document.texts();
    if (texts.record.empty())
        throw Error("This picture has no record to make a code of: it was opened from its pixels alone, or its "
                    "record is too long to keep");
    // The qualification is needed: inside the class the plain name finds this member, which takes
    // no argument, and hides the free function.
    return velto::pictureCode(texts);
}

std::string MainWindowModel::filmName() const
{
    return snapshotBase_ + snapshotTimestamp(clock_.now()) + ".mp4";
}

void MainWindowModel::btnResetOriginClick()
{
    resetOrigin(document.params);
}

std::string MainWindowModel::btnSaveClick()
{
    // The folder is made at the first save rather than at start, so a run that saves nothing
    // leaves no empty folder behind.
    createFolder(folderOf(snapshotBase_));
    const std::string png = document.saveUnderNewName(snapshotBase_ + snapshotTimestamp(clock_.now()));
    remember(png);
    // remember() marks each name as chosen by the user. Clearing the mark must therefore come
    // after it, or the next save() would overwrite this snapshot instead of writing a new one.
    chosenName_ = false;
    return png;
}

std::string MainWindowModel::save()
{
    if (!chosenName_ || currentFile_.empty()) return btnSaveClick();
    // A copy, because saveAs() goes on to remember(), which rewrites currentFile_ while the name
    // is still in use.
    const std::string png = currentFile_;
    saveAs(png);
    return png;
}

void MainWindowModel::saveAs(const std::string& png)
{
    document.save(png);
    remember(png);
}

void MainWindowModel::openPicture(const std::string& path)
{
    // The outgoing name has to be set aside before remember() replaces it. After opening b.png
    // over a.png, currentFile_ is b.png and otherFile_ is a.png, ready for undo() to swap.
    otherFile_ = currentFile_;
    otherChosen_ = chosenName_;
    document.open(path);
    remember(path);
}

void MainWindowModel::adoptPicture(OpenedPicture& picture, const std::string& path)
{
    otherFile_ = currentFile_;
    otherChosen_ = chosenName_;
    document.adopt(picture);
    remember(path);
}

void MainWindowModel::undo()
{
    // Asked before the step is taken, since the step itself moves the document across the opening
    // and changes the answer.
    const bool leaving = document.undoLeavesOpenedPicture();
    document.undo();
    if (leaving) {
        std::swap(currentFile_, otherFile_);
        std::swap(chosenName_, otherChosen_);
    }
}

void MainWindowModel::redo()
{
    const bool returning = document.redoReturnsToOpenedPicture();
    document.redo();
    if (returning) {
        std::swap(currentFile_, otherFile_);
        std::swap(chosenName_, otherChosen_);
    }
}

PictureDocument::ExportPlan MainWindowModel::planExport(int scale, int dotsPerInch)
{
    // A scale of 4 gives the snapshot base, the timestamp and then "_4x.png". The folder is made
    // after the document has planned the export, so an exception there leaves no folder.
    const std::string png = snapshotBase_ + snapshotTimestamp(clock_.now()) + "_" + std::to_string(scale) + "x.png";
    PictureDocument::ExportPlan plan = document.planExport(scale, png, dotsPerInch);
    createFolder(folderOf(snapshotBase_));
    return plan;
}

Job MainWindowModel::exportJob(int scale, int dotsPerInch, int antiAlias)
{
    const PictureDocument::ExportPlan plan = planExport(scale, dotsPerInch);
    // The job holds the texts the plan was made with, so later drawing does not alter what it
    // renders.
    return {plan.job.texts, plan.png, LargeRenderWork{scale, dotsPerInch, antiAlias}};
}

Job MainWindowModel::filmJob(std::vector<FilmFrame> plan, const FrameShape& shape, int framesPerSecond,
                             std::string output) const
{
    // Called for its exception alone; the passes it returns are dropped.
    filmPasses();  // refuses a picture without its record
    FilmWork work{std::move(plan), shape.width, shape.height, framesPerSecond, -1, false};
    work.antiAlias = shape.antiAlias;
    return {document.texts(), std::move(output), std::move(work)};
}

std::string MainWindowModel::jobsFolder() const
{
    // Without a usable state folder the answer is empty, not a relative "jobs" in the working
    // folder.
    return stateFolder.path().empty() ? std::string() : (std::filesystem::path(stateFolder.path()) / "jobs").string();
}

std::string MainWindowModel::saveFavourite(const VariationBase& base, const Candidate& candidate, std::string& notice)
{
    const std::filesystem::path folder = std::filesystem::path(picturesFolder()) / "Favourites";
    createFolder(folder.string());
    // Only the last part of snapshotBase_ is used, as its folder is already in picturesFolder(). A
    // base of "/p/Velto022/velto022" gives "/p/Velto022/Favourites/velto022" followed by the
    // timestamp.
    const std::string name = std::filesystem::path(snapshotBase_).filename().string() + snapshotTimestamp(clock_.now());
    return writeUnderNewName((folder / name).string(), [&](const std::string& png) {
        notice = saveCandidate(document, base, candidate, png, Placement::NewName, host_);
    });
}

std::string MainWindowModel::picturesFolder() const
{
    const std::string folder = folderOf(snapshotBase_);
    // A base without a folder part means the working folder, which needs a name that can be shown
    // and joined to.
    return folder.empty() ? "." : folder;
}

void MainWindowModel::buttonSetFadeClick()
{
    document.params.buttonSetFadeClick();
}

void MainWindowModel::Button3Click()
{
    document.params.Button3Click();
}

void MainWindowModel::sliderMoved(const std::string& sliderName, std::int32_t position)
{
    // A name that matches no slider is ignored.
    if (Slider* slider = document.params.slider(sliderName)) slider->userMove(position);
}

}  // namespace velto
