/*
 * Turns the window's events into calls on the document, adding what comes from outside it: file
 * names made from the snapshot base and the clock, and the cursor's position from the host.
 * FormCreate() comes before the other handlers, as it prepares the settings folder and starts the
 * document.
 */
#include "ui/main_window_model.h"

#include "document/view_navigation.h"
#include "export/snapshot_name.h"
#include "params/atomic_file.h"

#include <filesystem>

namespace velto {
namespace {

// A missing folder is made; a failure shows when a file is written there.
void createFolder(const std::string& folder)
{
    // The overload with an error code reports a file system error there instead of throwing. An
    // empty folder comes from a bare file name and needs nothing made.
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
}

std::string folderOf(const std::string& path)
{
    return std::filesystem::path(path).parent_path().string();
}

// Any sender but the two named buttons counts as Draw.
PassKind passKindOf(const std::string& senderName)
{
    if (senderName == "btnRandom") return PassKind::Random;
    if (senderName == "btnClear") return PassKind::Clear;
    return PassKind::Draw;
}

}  // namespace

// Members are initialised in the order the class declares them, so document must be declared
// before settingsPath_, whose initialiser moves settingsFile away.
MainWindowModel::MainWindowModel(FileLocations locations, WindowHost& host, const LocalClock& clock)
    : document(std::make_unique<SettingsFile>(locations.settingsFile), host),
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
    // The index is read from the document itself, so the new selection must be stored there before
    // this runs.
    document.chooseStyle(document.styleIndex);
}

void MainWindowModel::Image1ContextPopup()
{
    recentreView(document.params, host_.cursorOverPicture(), chkbxFixOrigin);
}

void MainWindowModel::btnResetOriginClick()
{
    resetOrigin(document.params);
}

void MainWindowModel::btnSaveClick()
{
    // Made at each save, so a folder removed while the program runs comes back.
    createFolder(folderOf(snapshotBase_));
    document.saveUnderNewName(snapshotBase_ + snapshotTimestamp(clock_.now()));
}

PictureDocument::ExportPlan MainWindowModel::planExport(int scale)
{
    // A scale of 4 ends the name in "_4x.png", after the same base and timestamp as a plain save.
    PictureDocument::ExportPlan plan = document.planExport(scale, snapshotBase_ + snapshotTimestamp(clock_.now()) +
                                                                      "_" + std::to_string(scale) + "x.png");
    createFolder(folderOf(snapshotBase_));
    return plan;
}

std::string MainWindowModel::picturesFolder() const
{
    // A snapshot base without a folder means the current directory, returned as "." so that the
    // result is never empty.
    const std::string folder = folderOf(snapshotBase_);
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
    // A name that matches no slider gives null, and the movement is ignored.
    if (Slider* slider = document.params.slider(sliderName)) slider->userMove(position);
}

}  // namespace velto
