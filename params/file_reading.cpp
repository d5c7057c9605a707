/*
 * Reads a whole file into memory within a size limit. readRegularFile() opens first and then
 * examines the open descriptor, so the file it checks is the file it reads, and it reports the
 * outcome as a value. readWholeFile() wraps it for callers that cannot go on without the file and
 * turns each outcome but success into an Error.
 */
#include "params/file_reading.h"

#include "params/velto_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velto {
namespace {

// Closes its descriptor on each way out of the reader. Copying is off because two owners would
// close the same number twice, by then perhaps another file's.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

FileReadResult readRegularFile(const std::string& path, std::size_t maxBytes, std::string& text, int& errorCode,
                               LinkRule links)
{
    errorCode = 0;
    const int noFollow = links == LinkRule::NotFollowed ? O_NOFOLLOW : 0;
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | noFollow));
    if (file.get() < 0) {
        errorCode = errno;
        // With O_NOFOLLOW a link at the path fails with ELOOP; without it ELOOP is a true loop of
        // links and counts as Failed.
        if (errorCode == ELOOP && noFollow) return FileReadResult::NotRegular;
        return errorCode == ENOENT ? FileReadResult::Missing : FileReadResult::Failed;
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        errorCode = errno;
        return FileReadResult::Failed;
    }
    if (!S_ISREG(status.st_mode)) return FileReadResult::NotRegular;
    // Untouched up to here; a later failure or passing the limit leaves the part read so far in
    // text.
    text.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            errorCode = errno;
            return FileReadResult::Failed;
        }
        if (n == 0) return FileReadResult::Read;
        // Checked as it grows: the size fstat gave may change while reading.
        if (text.size() + static_cast<std::size_t>(n) > maxBytes) return FileReadResult::TooLarge;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace velto

namespace velto {

std::string readWholeFile(const std::string& path, std::size_t maxBytes, const std::string& kind)
{
    std::string text;
    int error = 0;
    switch (readRegularFile(path, maxBytes, text, error)) {
    case FileReadResult::Read:
        return text;
    case FileReadResult::NotRegular:
        throw Error("Cannot open \"" + path + "\": it is not a regular file");
    case FileReadResult::TooLarge:
        throw Error("Cannot open \"" + path + "\": it is larger than " + std::to_string(maxBytes >> 20) +
                    " MB, too large for " + kind);
    // Both have set error to the errno that the message below spells out.
    case FileReadResult::Missing:
    case FileReadResult::Failed:
        break;
    }
    throw Error("Cannot open \"" + path + "\": " + std::strerror(error));
}

}  // namespace velto
