#include "params/settings_store.h"

#include "params/file_lock.h"

namespace velto {

IniFile SettingsFile::read() const
{
    return IniFile(path_);
}

void SettingsFile::update(const std::function<void(IniFile&)>& edit)
{
    // Another window may save the file too: read it afresh under the lock.
    const FileLock lock(path_);
    IniFile settings(path_);
    edit(settings);
    settings.save();
}

}  // namespace velto
