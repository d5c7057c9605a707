#pragma once

#include "params/parameter_set.h"

#include <optional>
#include <string>

namespace velto {

// The settings file beside the executable: its path with the extension
// replaced by ".ini" (appended when the file name has no extension).
std::string settingsPathFor(const std::string& executablePath);

// The name of a style slot for a style list index.
std::string slotName(int styleIndex);

// The number of the first style slot a settings file holds, if any.
std::optional<int> firstSlotNumber(const std::string& path);

// Loads and saves the parameter set as style slots of the settings file.
class SettingsSlots {
public:
    SettingsSlots(ParameterSet& params, std::string settingsPath);

    const std::string& settingsPath() const { return settingsPath_; }

    // Loads a slot of the settings file; ends with the push of every label.
    void ReadIniFile(const std::string& slot);
    // The same from another file in the settings format, such as a snapshot's
    // sidecar.
    void readSlotFrom(const std::string& path, const std::string& slot);
    // Saves the set as one slot: into the settings file when fileName is
    // empty, else into fileName + ".ini". The file is rewritten whole or not at all.
    void WriteIniFile(const std::string& slot, const std::string& fileName);

private:
    void loadSlot(const std::string& path, const std::string& slot);

    ParameterSet& params_;
    std::string settingsPath_;
};

}  // namespace velto
