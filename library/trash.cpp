/*
 * Moves a file into a trash folder in the layout that desktop file managers share. The order
 * matters: a name is claimed by creating its info file, the info is written, and only then is the
 * file moved under that name. If writing or moving fails, the info file is removed again and an
 * Error is thrown.
 */
#include "library/trash.h"

#include "params/velto_error.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace velto {
namespace {

namespace fs = std::filesystem;

// Works on bytes, not characters: a space becomes %20 and a UTF-8 "é" becomes %C3%A9. Slashes
// stay, so the path keeps its shape.
std::string percentEncoded(const std::string& path)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool kept = std::isalnum(byte) || std::strchr("/-_.~", c) != nullptr;
        if (kept) {
            text += c;
        } else {
            text += '%';
            // The high four bits, then the low four: byte C3 gives digits[12] and digits[3]. This
            // needs the unsigned byte, as a negative char would index outside the table.
            text += digits[byte >> 4];
            text += digits[byte & 15];
        }
    }
    return text;
}

std::string localTime(std::time_t now)
{
    std::tm parts{};
    localtime_r(&now, &parts);
    // The text is 19 characters and its closing null for a four-digit year, well within 32.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    return text;
}

[[noreturn]] void cannot(const std::string& path, const std::string& why)
{
    throw Error("Cannot move \"" + path + "\" to the trash: " + why);
}

// "name", then "name.2.png"-like names: the first whose info file this
// process creates (so two trashings never take the same name).
std::string claimName(const fs::path& info, const fs::path& files, const fs::path& original, int& infoFile)
{
    // Only the last extension is split off: "a.tar.gz" is tried next as "a.tar.2.gz".
    const std::string stem = original.stem().string(), extension = original.extension().string();
    for (int n = 1; n < 100000; ++n) {
        const std::string name = n == 1 ? original.filename().string() : stem + "." + std::to_string(n) + extension;
        std::error_code ignored;
        // A file can lie in the trash without its info file, so a free info name alone is not
        // enough.
        if (fs::exists(fs::symlink_status(files / name, ignored))) continue;
        // O_EXCL makes the test and the creation one step: of two processes trying the same name,
        // one gets EEXIST and goes on to the next number. The open descriptor goes back to the
        // caller, who closes it.
        infoFile = ::open((info / (name + ".trashinfo")).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (infoFile >= 0) return name;
        if (errno != EEXIST) cannot(original.string(), std::strerror(errno));
    }
    cannot(original.string(), "no free name in the trash");
}

}  // namespace

std::string moveToTrash(const std::string& path, const std::string& dataHome, std::time_t now)
{
    std::error_code error;
    const fs::path original = fs::absolute(path, error);
    // Asks about the link itself, so a link whose target is gone can still be trashed.
    if (!fs::exists(fs::symlink_status(original, error))) cannot(path, std::strerror(ENOENT));
    const fs::path trash = fs::path(dataHome) / "Trash", files = trash / "files", info = trash / "info";
    fs::create_directories(files, error);
    fs::create_directories(info, error);
    if (error) cannot(path, error.message());
    int infoFile = -1;
    const std::string name = claimName(info, files, original, infoFile);
    const std::string text =
        "[Trash Info]\nPath=" + percentEncoded(original.string()) + "\nDeletionDate=" + localTime(now) + "\n";
    // A short write counts as a failure too: the file is not moved unless the record of where it
    // came from is complete.
    const bool written = ::write(infoFile, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(infoFile);
    const fs::path target = files / name;
    if (written) {
        fs::rename(original, target, error);
        // A rename cannot cross file systems. The original is removed only after the copy has
        // succeeded, so a failed copy leaves it where it was.
        if (error == std::errc::cross_device_link) {
            error.clear();
            fs::copy_file(original, target, error);
            if (!error) fs::remove(original, error);
        }
    }
    if (!written || error) {
        const std::string why = written ? error.message() : std::strerror(errno);
        std::error_code ignored;
        // The info file's own removal error is kept apart, so that the reason already taken is the
        // one reported.
        fs::remove(info / (name + ".trashinfo"), ignored);
        cannot(path, why);
    }
    return target.string();
}

}  // namespace velto
