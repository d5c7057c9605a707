#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velto {

// How a finished file takes its path: over what is there (a file of the
// user's own, such as the settings, a link there followed to its file), over
// the entry itself (the program's own state: a link there is replaced, never
// followed), or only where nothing is (a new picture's files, which never
// replace another's).
enum class Placement { Replace, ReplaceEntry, NewName };

// A file being written whole: it has no name (or a hidden temporary one
// where the file system cannot do without) until commit() puts it at its
// path, replacing what was there; dropped uncommitted it leaves nothing. A
// path that is a symbolic link keeps the link: the file it leads to is
// replaced, keeping its permissions; but a link planted by another user in
// a shared sticky folder is not followed (EACCES), as the kernel's
// protected-symlinks rule would not. Placed as NewName, the file goes only
// where nothing is, links included (EEXIST otherwise), at the very moment
// it is linked in.
class NewFile {
public:
    explicit NewFile(const std::string& path, Placement placement = Placement::Replace);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // 0, or the errno that keeps the file from being written (EEXIST when
    // something other than a regular file is in the way).
    int error() const { return error_; }
    // Writes all of content; returns 0 or the errno.
    int write(std::string_view content);
    // Moves where the next write goes, as lseek does (for writers that go
    // back, such as a video's index); returns the new position, or -1.
    std::int64_t seek(std::int64_t offset, int whence);
    // Flushes to disk and puts the file in place; returns 0 or the errno.
    int commit();

private:
    int placeAsNew();

    std::string target_;
    std::string name_;  // empty while unnamed
    int fd_ = -1;
    int error_ = 0;
    Placement placement_;
    bool keepMode_ = false;
    unsigned mode_ = 0;
};

// Writes content to a new file beside path, flushes it to disk and renames
// it over path, so readers see the old file or the new one, never a part. A
// path that is a symbolic link keeps the link: the file it leads to is
// replaced. The new file keeps an existing file's permissions. Where the
// file system allows, the new file has no name until it is complete, so a
// crash leaves nothing behind. Returns 0 or the errno of the step that
// failed (EEXIST when something other than a regular file is in the way);
// on failure nothing is left behind.
int replaceFileWhole(const std::string& path, std::string_view content);

// The same, placed as asked: as NewName, EEXIST when anything is at path already.
int writeFileWhole(const std::string& path, std::string_view content, Placement placement);

// Whether the kernel's protected-symlinks rule lets the user follow the
// symbolic link at path: always, unless its folder is sticky and writable
// by all and the link belongs neither to the user nor to the folder's owner.
bool mayFollowLink(const std::string& path);

// Removes this program's temporary files in folder that a crashed process
// left behind: hidden, named after their target with this program's marker,
// this machine's name, the id of a process that no longer runs here and a
// counter (".<name>.velto022-tmp-<host>-<pid>_<n>"). Any other file, and a
// temporary of another machine sharing the folder, is left alone.
void removeStaleTemporaries(const std::string& folder);

}  // namespace velto
