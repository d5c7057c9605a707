/*
 * Names, guards and reports the files that commands write. A command first refuses names already
 * in use, then makes the folder, writes, and finally reports. A name taken between check and write
 * is reported with the same message, since both ways end in refuseExisting.
 */
#include "cli/output_files.h"

#include "export/picture_code.h"
#include "history/text_hash.h"
#include "params/velto_error.h"

#include <cstdio>
#include <filesystem>

namespace velto::cli {

std::string pictureNameOf(const std::string& input)
{
    if (!namesPictureCode(input)) return input;
    TextHash hash;
    // The name depends on the input alone, so the same code leads to the same file each time. Only
    // the first eight characters of the hash are used.
    hash.add(input);
    return "velto022_code_" + hash.hex().substr(0, 8) + ".png";
}

void createOutputFolder(const std::string& folder)
{
    if (folder.empty()) return;
    std::error_code error;
    // A folder that already exists is no error, so this can be called again for the same path.
    std::filesystem::create_directories(folder, error);
    if (error) throw Error("Cannot create folder \"" + folder + "\". " + error.message());
}

namespace {

[[noreturn]] void refuseExisting(const std::string& path)
{
    throw Error("\"" + path + "\" exists; give --overwrite to replace it");
}

}  // namespace

void refuseToReplace(const std::string& path, bool overwrite)
{
    std::error_code ignored;
    // The link itself is looked at, not its target, so a dangling link also counts as taken. A
    // lookup that fails for another reason than a missing file is refused as well.
    if (!overwrite && std::filesystem::symlink_status(path, ignored).type() != std::filesystem::file_type::not_found)
        refuseExisting(path);
}

void reportWritten(const std::string& path)
{
    std::printf("wrote %s\n", path.c_str());
}

void reportWritten(std::size_t count, const std::string& one, const std::string& many, const std::string& folder)
{
    std::printf("wrote %zu %s to %s\n", count, (count == 1 ? one : many).c_str(), folder.c_str());
}

void refusingTakenNames(const std::function<void()>& write)
{
    try {
        write();
    } catch (const NameTaken& taken) {
        refuseExisting(taken.path());
    }
}

void refuseToReplacePicture(const std::string& png, bool overwrite)
{
    // The endings are added after the full name: for "a.png" the names checked are "a.png",
    // "a.png.ini" and "a.png.json".
    for (const char* ending : {"", ".ini", ".json"}) refuseToReplace(png + ending, overwrite);
}

}  // namespace velto::cli
