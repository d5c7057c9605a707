#pragma once

#include "params/parameter_set.h"
#include "params/settings_store.h"

#include <memory>

#include <optional>
#include <string>

namespace velto {

// The settings file beside the executable: its path with the extension
// replaced by ".ini" (appended when the file name has no extension).
std::string settingsPathFor(const std::string& executablePath);

// The name of a style slot for a style list index.
std::string slotName(int styleIndex);

// The number of the first style slot settings hold, if any.
std::optional<int> firstSlotNumber(const IniFile& settings);

// Loads and saves the parameter set as style slots of a settings store.
class SettingsSlots {
public:
    SettingsSlots(ParameterSet& params, std::unique_ptr<SettingsStore> store);
    // Slots in the settings file at settingsPath.
    SettingsSlots(ParameterSet& params, std::string settingsPath);

    // Loads a slot of the settings; ends with the push of every label.
    void ReadIniFile(const std::string& slot);
    // The same from another file in the settings format, such as a snapshot's
    // sidecar.
    void readSlotFrom(const IniFile& settings, const std::string& slot);
    // The slot as the text of a settings file holding it alone.
    std::string slotText(const std::string& slot) const;
    // Saves the set as one slot: into the settings when fileName is empty,
    // else into fileName + ".ini", placed as asked. A file is rewritten
    // whole or not at all.
    void WriteIniFile(const std::string& slot, const std::string& fileName, Placement placement = Placement::Replace);
    // The slots from now on in store instead.
    void replaceStore(std::unique_ptr<SettingsStore> store) { store_ = std::move(store); }

private:
    // keepText: a value text that does not convert stays as it is, its
    // slider where it was (a picture's own panel), instead of stopping there.
    void loadSlot(const IniFile& ini, const std::string& slot, bool keepText);
    void writeSlot(IniFile& ini, const std::string& slot) const;

    ParameterSet& params_;
    std::unique_ptr<SettingsStore> store_;
};

}  // namespace velto
