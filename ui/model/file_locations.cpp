/*
 * Works out where settings, snapshots, state and palettes go, by joining strings and paths without
 * touching the disk. runsPortable() decides between the two layouts from the executable's folder
 * and a writability answer the caller supplies.
 */
#include "ui/model/file_locations.h"

#include "export/snapshot_name.h"
#include "params/settings_slots.h"

#include <filesystem>

namespace velto {

FileLocations portableLocations(const std::string& executablePath)
{
    return {settingsPathFor(executablePath), snapshotBaseName(executablePath), executablePath + ".state",
            executablePath + ".palettes"};
}

FileLocations userLocations(const std::string& appConfigFolder, const std::string& picturesFolder,
                            const std::string& userStateFolder, const std::string& userDataFolder)
{
    const std::filesystem::path config(appConfigFolder), pictures(picturesFolder), state(userStateFolder),
        data(userDataFolder);
    return {(config / "velto022.ini").string(), (pictures / "Velto022" / "velto022").string(),
            (state / "velto022").string(), (data / "velto022" / "palettes").string()};
}

bool runsPortable(const std::string& executablePath, bool folderWritable)
{
    const std::string folder = std::filesystem::path(executablePath).parent_path().string();
    // rfind with position 0 matches only at the start, so the test is for a prefix. The slash
    // added to the folder lets a program directly in "/opt" match "/opt/", while "/home/usr/" does
    // not match "/usr/".
    for (const char* system : {"/usr/", "/opt/", "/bin", "/sbin", "/snap/"})
        if ((folder + "/").rfind(system, 0) == 0) return false;
    return folderWritable;
}

}  // namespace velto
