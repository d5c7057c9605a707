#include "jobs/output_lock.h"

#include "params/velto_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace velto {
namespace {

namespace fs = std::filesystem;

// The file's first byte guards the moments a run looks at and writes who
// holds the lock (a run holds it for microseconds); its second byte is the
// lock itself, taken shared or alone. Open-file-description locks: dropped
// when the file's last descriptor closes, whatever thread or process.
constexpr off_t guardByte = 0, lockByte = 1;

int setLock(int fd, short type, off_t byte, bool wait)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return 0;
        if (errno != EINTR) return errno;
    }
}

// Whether another open of the file holds the lock byte (shared or alone).
bool othersHold(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = lockByte;
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// Whether fd is still the file at path: a run that let go of the lock last
// removed it, and a newer file may stand there now.
bool stillAt(int fd, const std::string& path)
{
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// The job named in the file (as the last run to take the lock wrote it).
std::string holderOf(int fd)
{
    char text[128] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    return n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string();
}

void nameHolder(int fd, const std::string& job)
{
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, job.data(), job.size(), 0) != static_cast<ssize_t>(job.size()))
        throw Error(std::string("Cannot write the lock of this output: ") + std::strerror(errno));
}

[[noreturn]] void refuseBusy(const std::string& output, bool sameJob)
{
    if (sameJob) throw OutputBusy("\"" + output + "\" is being made by another run of this job; wait for it to finish");
    throw OutputBusy("\"" + output + "\" is being made by another run; wait for it to finish or choose another output");
}

// The lock's file, open and guarded.
int openGuarded(const std::string& path)
{
    for (;;) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) throw Error("Cannot create the lock file \"" + path + "\". " + std::strerror(errno));
        if (const int error = setLock(fd, F_WRLCK, guardByte, true)) {
            ::close(fd);
            throw Error("Cannot lock \"" + path + "\". " + std::strerror(error));
        }
        if (stillAt(fd, path)) return fd;
        ::close(fd);
    }
}

}  // namespace

std::string outputLockPath(const std::string& output)
{
    fs::path path = fs::path(output).lexically_normal();
    if (path.filename().empty()) path = path.parent_path();
    return (path.parent_path() / ("." + path.filename().string() + ".velto022-lock")).string();
}

OutputLock::OutputLock(const std::string& output, const std::string& job, Use use) : path_(outputLockPath(output))
{
    fd_ = openGuarded(path_);
    const bool alone = use == Use::Alone;
    const bool taken = setLock(fd_, alone ? F_WRLCK : F_RDLCK, lockByte, false) == 0;
    // Slices of one job share the lock; the first names the job.
    const bool shared = taken && !alone && othersHold(fd_);
    if (!taken || (shared && holderOf(fd_) != job)) {
        const bool sameJob = holderOf(fd_) == job;
        ::close(fd_);
        refuseBusy(output, sameJob);
    }
    try {
        if (!shared) nameHolder(fd_, job);
    } catch (const Error&) {
        ::close(fd_);
        throw;
    }
    setLock(fd_, F_UNLCK, guardByte, false);
}

OutputLock::~OutputLock()
{
    // The last run to let go removes the file; a run waiting for the guard
    // meanwhile finds it gone and opens a new one.
    if (setLock(fd_, F_WRLCK, guardByte, true) == 0 && !othersHold(fd_) && stillAt(fd_, path_)) ::unlink(path_.c_str());
    ::close(fd_);
}

}  // namespace velto
