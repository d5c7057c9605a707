#pragma once

#include "params/palette.h"

#include <string>
#include <vector>

namespace velto {

// The user's palettes: one .gpl file each in a folder of their own. A new
// folder starts with the built-in palettes.
class PaletteLibrary {
public:
    struct Entry {
        std::string path;
        Palette palette;
    };

    explicit PaletteLibrary(std::string folder);

    const std::string& folder() const { return folder_; }

    // Every palette in the folder, by name; the folder is made, with the
    // built-in palettes, when it is not there. A file that does not read is
    // left out and its one-line error put in `problems`.
    std::vector<Entry> entries(std::vector<std::string>* problems = nullptr) const;

    // Saves a new palette under a file name made from its name, never over
    // another file; returns its path.
    std::string add(const Palette& palette) const;
    // Saves a palette over its own file.
    void save(const std::string& path, const Palette& palette) const;
    void remove(const std::string& path) const;

private:
    void createWithBuiltins() const;

    std::string folder_;
};

}  // namespace velto
