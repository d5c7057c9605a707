#pragma once

#include <string>

namespace velto {

// Where the settings file and the snapshots go.
struct FileLocations {
    std::string settingsFile;
    // A snapshot is this followed by its timestamp and ".png".
    std::string snapshotBase;
    // The program's own state: recent pictures, the last unsaved one.
    std::string stateFolder;
    // The user's palettes, a .gpl file each.
    std::string paletteFolder;
};

// A program in a folder of its own: everything beside the executable (its
// state in "<executable>.state").
FileLocations portableLocations(const std::string& executablePath);

// An installed program: the settings file in the user's configuration
// folder for this program, snapshots in "Velto022" in the pictures folder,
// its state in "velto022" in the user's state folder, its palettes in
// "velto022/palettes" in the user's data folder.
FileLocations userLocations(const std::string& appConfigFolder, const std::string& picturesFolder,
                            const std::string& userStateFolder, const std::string& userDataFolder);

// Portable when the executable's folder can be written and is not one of the
// system's program folders (which root could write, but must not litter).
bool runsPortable(const std::string& executablePath, bool folderWritable);

}  // namespace velto
