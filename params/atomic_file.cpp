/*
 * Writes files so that their path shows either the old content or the complete new one. NewFile
 * resolves and checks the target, opens a new file in the same folder, takes writes and seeks, and
 * puts the result in place on commit; the first error sticks and makes the later steps do nothing
 * but clean up. The temporary names carry host and process id, which lets removeStaleTemporaries
 * tell leftovers from files still being written.
 */
#include "params/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string_view>

namespace velto {
namespace {

namespace fs = std::filesystem;

// What names this program's temporaries, and the machine that made them:
// a folder may be shared by machines whose processes this one cannot see.
constexpr std::string_view temporaryMarker = ".velto022-tmp-";

std::string hostName()
{
    char name[256] = {};
    // The last byte of the buffer is never handed over, so even a cut-off name ends in a zero.
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
    return name;
}

// .<name>.velto022-tmp-<host>-<pid>_<n>
std::string temporaryNameBeside(const fs::path& target)
{
    static std::atomic<unsigned> counter{0};
    static const std::string host = hostName();
    // The process id keeps running processes apart, and the atomic counter keeps files and threads
    // within one process apart.
    const std::string name = "." + target.filename().string() + std::string(temporaryMarker) + host + "-" +
                             std::to_string(::getpid()) + "_" + std::to_string(counter++);
    return (target.parent_path() / name).string();
}

bool allDigits(std::string_view text)
{
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return !text.empty();
}

// The process of this machine that named a temporary of this program; 0
// for any other name, and for a temporary of another machine.
pid_t temporaryOwner(std::string_view name)
{
    // Searched from the end, since the target's own name may hold the marker and a host name may
    // hold dashes. In ".a.ini.velto022-tmp-my-box-42_0" the last dash and underscore enclose 42,
    // and the host is what lies between marker and dash: "my-box".
    const std::size_t marker = name.rfind(temporaryMarker);
    const std::size_t underscore = name.rfind('_'), dash = name.rfind('-');
    // At least one character of the file's own name before the marker.
    if (name.size() < 2 || name[0] != '.' || marker == std::string_view::npos || marker < 2 ||
        underscore == std::string_view::npos || dash == std::string_view::npos || dash > underscore ||
        dash < marker + temporaryMarker.size() || !allDigits(name.substr(underscore + 1)))
        return 0;
    const std::string_view pid = name.substr(dash + 1, underscore - dash - 1);
    const std::string_view host = name.substr(marker + temporaryMarker.size(), dash - marker - temporaryMarker.size());
    static const std::string thisHost = hostName();
    // Nine digits at most fit a 32-bit pid_t, so the conversion below can neither throw nor
    // overflow.
    if (!allDigits(pid) || pid.size() > 9 || host != thisHost) return 0;
    return static_cast<pid_t>(std::stol(std::string(pid)));
}

// The file a chain of symbolic links ends at; the path itself otherwise.
// Empty when a link on the way may not be followed.
fs::path linkTarget(fs::path path)
{
    // The limit ends a loop of links; after 40 hops the path reached so far is used.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
        if (!mayFollowLink(path.string())) return {};
        const fs::path next = fs::read_symlink(path, error);
        if (error) return path;
        // A relative link counts from the folder that holds the link, not from the working
        // directory.
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

int writeAll(int fd, std::string_view content)
{
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        // A signal before any byte was written is no failure. A short write just goes round again
        // from the new offset.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// A file for the new content: unnamed where the file system can, else
// named as removeStaleTemporaries recognises. name is empty while unnamed.
int openNewFile(const fs::path& target, std::string& name)
{
    const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    // Only errors that can mean unnamed files are unsupported lead to the named way. Any other,
    // such as a folder without write permission, goes back as -1 with errno set for the
    // constructor.
    if (unnamed >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
        name.clear();
        return unnamed;
    }
    name = temporaryNameBeside(target);
    return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

// Gives an unnamed file its temporary name, just before the rename.
int nameFile(int fd, const fs::path& target, std::string& name)
{
    if (!name.empty()) return 0;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    name = temporaryNameBeside(target);
    // Linking through /proc with the link followed gives the open file a name without the
    // privilege that linking a bare descriptor can need.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    name.clear();
    return errno;
}

}  // namespace

// Never reports a failed system call by throwing: the errno goes to error_, which callers check
// through error() or the result of write() and commit().
NewFile::NewFile(const std::string& path, Placement placement)
    : target_(placement == Placement::Replace ? linkTarget(path).string() : path), placement_(placement)
{
    // linkTarget returns an empty path for a link that may not be followed.
    if (target_.empty()) {
        error_ = EACCES;
        return;
    }
    struct stat existing {};
    if (placement == Placement::NewName && ::lstat(target_.c_str(), &existing) == 0) {
        error_ = EEXIST;
        return;
    }
    const bool linkReplaced =
        placement == Placement::ReplaceEntry && ::lstat(target_.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode);
    // A link about to be replaced itself is not looked through, so its target's type and
    // permissions do not matter. A dangling link fails stat and counts as no existing file.
    if (!linkReplaced && ::stat(target_.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) {
            error_ = S_ISDIR(existing.st_mode) ? EISDIR : EEXIST;
            return;
        }
        keepMode_ = true;
        mode_ = existing.st_mode & 07777;
    }
    fd_ = openNewFile(target_, name_);
    if (fd_ < 0) error_ = errno;
}

// Closing an uncommitted unnamed file frees it. A name still held is a temporary to remove; after
// a NewName commit the content lives on under the target's own link.
NewFile::~NewFile()
{
    if (fd_ >= 0) ::close(fd_);
    if (!name_.empty()) ::unlink(name_.c_str());
}

int NewFile::write(std::string_view content)
{
    // After one failure nothing more is written, and commit() will not place a file with a gap in
    // it.
    if (error_ == 0) error_ = writeAll(fd_, content);
    return error_;
}

std::int64_t NewFile::seek(std::int64_t offset, int whence)
{
    if (error_ != 0) return -1;
    const off_t position = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (position < 0) error_ = errno;
    return position;
}

int NewFile::commit()
{
    // The mode given to open is narrowed by the umask, so an existing file's permissions are set
    // explicitly.
    if (error_ == 0 && keepMode_ && ::fchmod(fd_, mode_) != 0) error_ = errno;
    // Must come before the file gets its final name, or a power loss could leave that name on
    // content that never reached the disk.
    if (error_ == 0 && ::fsync(fd_) != 0) error_ = errno;
    if (error_ == 0 && placement_ == Placement::NewName) return placeAsNew();
    // linkat cannot replace an existing entry, so an unnamed file first needs a temporary name
    // that rename can move over the target.
    if (error_ == 0) error_ = nameFile(fd_, target_, name_);
    // Close can report a late write error, which must stop the rename. An earlier error is kept,
    // also when the file never opened and fd_ is -1.
    if (::close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
    if (error_ == 0 && ::rename(name_.c_str(), target_.c_str()) != 0) error_ = errno;
    if (error_ == 0) name_.clear();  // in place: nothing to remove
    return error_;
}

int NewFile::placeAsNew()
{
    // A link never replaces what is there: of two savers of one name, one
    // gets EEXIST.
    const bool unnamed = name_.empty();
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    const int linked = unnamed ? ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW)
                               : ::link(name_.c_str(), target_.c_str());
    // Taken before close, which could change errno.
    if (linked != 0) error_ = errno;
    if (::close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
    // The new name was made by this call, so taking it back on a failed close removes nobody
    // else's file.
    if (error_ != 0 && linked == 0) ::unlink(target_.c_str());
    return error_;
}

int writeFileWhole(const std::string& path, std::string_view content, Placement placement)
{
    NewFile file(path, placement);
    if (file.error() != 0) return file.error();
    // Returning early is enough to clean up: the destructor drops the uncommitted file.
    if (const int error = file.write(content)) return error;
    return file.commit();
}

int replaceFileWhole(const std::string& path, std::string_view content)
{
    return writeFileWhole(path, content, Placement::Replace);
}

bool mayFollowLink(const std::string& path)
{
    struct stat link {};
    struct stat folder {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return true;
    const fs::path parent = fs::path(path).parent_path();
    if (::stat(parent.empty() ? "." : parent.c_str(), &folder) != 0) return false;
    // A folder of mode 1777, such as /tmp, meets both conditions.
    const bool sharedSticky = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !sharedSticky || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

void removeStaleTemporaries(const std::string& folder)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.empty() ? "." : folder, error)) {
        const pid_t pid = temporaryOwner(entry.path().filename().string());
        if (pid == 0 || !entry.is_regular_file(error)) continue;
        // Signal 0 only tests for the process. Just ESRCH proves it gone; EPERM means it runs
        // under another user, so its file stays. A reused process id also keeps the file.
        if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        fs::remove(entry.path(), error);
    }
}

}  // namespace velto
