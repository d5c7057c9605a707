/*
 * Keeps each palette as its own .gpl file in one folder and caches nothing, so entries() reads the
 * folder anew on every call. That call also makes a folder that is not there, sending the built-in
 * palettes through add() like new ones. add() finds a free file name and claims it, then save()
 * fills it. From then on a palette is known by its path, which save() and remove() take as given.
 */
#include "palettes/palette_library.h"

#include "palettes/builtin_palettes.h"
#include "palettes/palette_files.h"
#include "params/velto_error.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

namespace velto {
namespace {

// A file name from a palette's name: letters, digits, blanks, '-' and '_'
// kept, anything else (a '/', a leading dot) made '_'.
std::string fileStem(const std::string& name)
{
    std::string stem;
    // The cut counts bytes and leaves room for the number and extension that add() appends. The
    // name "../Sea" comes out as "___Sea", so its file stays in the folder.
    for (const char c : name.substr(0, 64)) {
        const bool kept = std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '_' ||
                          static_cast<unsigned char>(c) >= 0x80;
        stem += kept ? c : '_';
    }
    return stem.empty() ? "palette" : stem;
}

}  // namespace

PaletteLibrary::PaletteLibrary(std::string folder) : folder_(std::move(folder)) {}

void PaletteLibrary::createWithBuiltins() const
{
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error) throw Error("Cannot create the palettes' folder \"" + folder_ + "\": " + error.message());
    for (const Palette& palette : builtinPalettes()) add(palette);
}

std::vector<PaletteLibrary::Entry> PaletteLibrary::entries(std::vector<std::string>* problems) const
{
    std::error_code error;
    // Only a folder that is not there is filled; one the user has emptied stays empty.
    if (!std::filesystem::exists(folder_, error)) createWithBuiltins();
    std::vector<Entry> found;
    for (const auto& file : std::filesystem::directory_iterator(folder_, error)) {
        if (file.path().extension() != ".gpl") continue;
        try {
            found.push_back({file.path().string(), readPaletteFile(file.path().string())});
        } catch (const Error& problem) {
            if (problems) problems->push_back(problem.message());
        }
    }
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.palette.name, a.path) < std::tie(b.palette.name, b.path);
    });
    return found;
}

std::string PaletteLibrary::add(const Palette& palette) const
{
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    const std::string stem = (std::filesystem::path(folder_) / fileStem(palette.name)).string();
    // Three palettes named Sea become "Sea.gpl", "Sea 2.gpl" and "Sea 3.gpl".
    for (int n = 1;; ++n) {
        const std::string path = n == 1 ? stem + ".gpl" : stem + " " + std::to_string(n) + ".gpl";
        // Claimed first, so that no other palette's file is written over.
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (file < 0 && errno == EEXIST) continue;
        if (file < 0) throw Error("Cannot write the palette \"" + path + "\": " + std::strerror(errno));
        ::close(file);
        try {
            save(path, palette);
        } catch (const Error&) {
            // Gives up the claimed name, which would otherwise stay as an empty file. This form of
            // remove does not throw, so the save's own error goes on.
            std::filesystem::remove(path, error);
            throw;
        }
        return path;
    }
}

void PaletteLibrary::save(const std::string& path, const Palette& palette) const
{
    writePaletteFile(path, palette);
}

void PaletteLibrary::remove(const std::string& path) const
{
    std::error_code error;
    // A file already gone is no error: the call returns false and leaves error clear.
    std::filesystem::remove(path, error);
    if (error) throw Error("Cannot remove the palette \"" + path + "\": " + error.message());
}

}  // namespace velto
