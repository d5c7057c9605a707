// Which file the picture is: its title, the folder Open starts in, and the
// last unsaved picture, kept at close in the state folder.
#include "ui/model/main_window_model.h"

#include "export/picture_code.h"
#include "history/record_file.h"
#include "params/atomic_file.h"
#include "params/velto_error.h"

#include <unistd.h>

#include <filesystem>

namespace velto {

namespace {

constexpr const char* lastUnsavedName = "last-unsaved.png";
// The saved revision of a picture that has never been saved.
constexpr std::uint64_t neverSaved = ~std::uint64_t{0};
// What keeping the last unsaved picture may cost the state folder.
constexpr std::size_t maxLastUnsavedBytes = std::size_t{4} << 20;

std::string withoutCompanion(std::string path)
{
    for (const std::string end : {".json", ".ini"})
        if (path.size() > end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0)
            path.resize(path.size() - end.size());
    return path;
}

}  // namespace

void MainWindowModel::remember(const std::string& path)
{
    const std::string png = withoutCompanion(path);
    // The last unsaved picture and one from a code stay unsaved once opened:
    // they have no file of their own.
    untitled_ = std::filesystem::path(png).filename() == lastUnsavedName ? "Last unsaved picture"
                : namesPictureCode(path)                                 ? "Picture from a code"
                                                                         : "";
    if (!untitled_.empty()) {
        currentFile_.clear();
        chosenName_ = false;
        savedRevision_ = neverSaved;
        return;
    }
    currentFile_ = png;
    chosenName_ = true;
    savedRevision_ = document.revision();
    recent.add(png);
}

std::string MainWindowModel::windowTitle() const
{
    if (currentFile_.empty()) return untitled_.empty() ? "Velto022" : untitled_ + "[*] — Velto022";
    return std::filesystem::path(currentFile_).filename().string() + "[*] — Velto022";
}

std::string MainWindowModel::openFolder() const
{
    return currentFile_.empty() ? picturesFolder() : std::filesystem::path(currentFile_).parent_path().string();
}

void MainWindowModel::keepUnsaved()
{
    if (!unsaved() || stateFolder.path().empty()) return;
    const std::optional<std::string> json = document.recordText();
    if (!json || json->size() > maxLastUnsavedBytes) return;
    const std::string png = (std::filesystem::path(stateFolder.path()) / lastUnsavedName).string();
    try {
        document.settings.WriteIniFile(slotName(document.styleIndex), png, Placement::ReplaceEntry);
        writeRecordText(*json, recordPathFor(png), Placement::ReplaceEntry);
    } catch (const Error&) {
        // Closing goes on: what could not be kept is not the user's concern
        // now, and a sidecar without its record is no picture.
        std::error_code ignored;
        std::filesystem::remove(png + ".ini", ignored);
    }
}

std::optional<std::string> MainWindowModel::lastUnsaved() const
{
    if (stateFolder.path().empty()) return std::nullopt;
    const std::string json = recordPathFor((std::filesystem::path(stateFolder.path()) / lastUnsavedName).string());
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(json, error))) return std::nullopt;
    return json;
}

void MainWindowModel::discardLastUnsaved()
{
    if (stateFolder.path().empty()) return;
    const std::string png = (std::filesystem::path(stateFolder.path()) / lastUnsavedName).string();
    for (const std::string& kept : {recordPathFor(png), png + ".ini"}) ::unlink(kept.c_str());
}

}  // namespace velto
