#pragma once

#include <string>

namespace velto {

// An advisory lock shared by every process of this program that saves the
// same file: held from the read to the rename of a save, so that two windows
// on one settings file take turns instead of dropping each other's keys.
// The lock lives on a hidden file beside the saved one, since the saved file
// itself is replaced by every save. Where that file cannot be made, the save
// goes on unlocked and fails or succeeds on its own.
class FileLock {
public:
    explicit FileLock(const std::string& lockedPath);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace velto
