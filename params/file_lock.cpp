/*
 * Holds an exclusive flock on a hidden file beside the given path while the object lives, waiting
 * in the constructor for other holders.
 */
#include "params/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace velto {

FileLock::FileLock(const std::string& lockedPath)
{
    const std::filesystem::path path(lockedPath);
    const std::string lockName = (path.parent_path() / ("." + path.filename().string() + ".lock")).string();
    fd_ = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0) return;
    // A signal can end the wait early; only then is it tried again.
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {}
}

FileLock::~FileLock()
{
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace velto
