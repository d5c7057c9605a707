/*
 * Makes the folder when it is missing, then judges what really stands at that path: either path_
 * or warning_ is filled, never both, and an empty name leaves both empty.
 */
#include "ui/state_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace velto {

StateFolder::StateFolder(const std::string& folder)
{
    if (folder.empty()) return;
    std::error_code ignored;
    // An error here or from mkdir, such as a folder that already exists, is left for lstat to
    // judge.
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), ignored);
    ::mkdir(folder.c_str(), 0700);
    struct stat status {};
    const std::string named = "The state folder \"" + folder + "\" ";
    const std::string consequence = "; recent pictures and the last unsaved picture are not kept in this run";
    // lstat does not follow a final link, so a link to a folder ends as "is not a folder".
    if (::lstat(folder.c_str(), &status) != 0)
        warning_ = named + "cannot be made (" + std::strerror(errno) + ")" + consequence;
    else if (!S_ISDIR(status.st_mode))
        warning_ = named + "is not a folder" + consequence;
    else if (status.st_uid != ::geteuid())
        warning_ = named + "belongs to another user" + consequence;
    else if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        warning_ = named + "can be written by other users" + consequence;
    else
        path_ = folder;
}

}  // namespace velto
