#pragma once

#include "params/ini_file.h"

#include <functional>
#include <string>

namespace velto {

// Where the style slots live: the settings file of a window, or memory for a
// run that must leave no settings behind (the command line).
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The settings as they stand now, to read slots from.
    virtual IniFile read() const = 0;
    // Changes the settings: edit runs on them as they stand now, and what
    // it leaves is kept whole or not at all.
    virtual void update(const std::function<void(IniFile&)>& edit) = 0;
};

// The settings file: read afresh for every slot, and saved whole under a
// lock, so that two windows on one file change only their own slots.
class SettingsFile : public SettingsStore {
public:
    explicit SettingsFile(std::string path) : path_(std::move(path)) {}
    IniFile read() const override;
    void update(const std::function<void(IniFile&)>& edit) override;

private:
    std::string path_;
};

// Settings that start empty (every slot at its defaults) and end with the run.
class SettingsInMemory : public SettingsStore {
public:
    IniFile read() const override { return settings_; }
    void update(const std::function<void(IniFile&)>& edit) override { edit(settings_); }

private:
    IniFile settings_{""};
};

}  // namespace velto
