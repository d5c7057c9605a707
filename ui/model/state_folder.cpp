/*
 * Makes the state folder if needed, then checks what is really there before accepting it.
 * StateFolder stores either the path or a warning, and both stay empty when no folder was asked
 * for.
 */
#include "ui/model/state_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace velto {

std::string privateFolderProblem(const std::string& folder)
{
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), ignored);
    ::mkdir(folder.c_str(), 0700);
    struct stat status {};
    // mkdir's result is not looked at, since failing on an existing folder is normal; this call
    // settles it. lstat does not follow links, so a link to a folder is refused below as no
    // folder.
    if (::lstat(folder.c_str(), &status) != 0) return std::string("cannot be made (") + std::strerror(errno) + ")";
    if (!S_ISDIR(status.st_mode)) return "is not a folder";
    if (status.st_uid != ::geteuid()) return "belongs to another user";
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "can be written by other users";
    return {};
}

StateFolder::StateFolder(const std::string& folder)
{
    if (folder.empty()) return;
    const std::string problem = privateFolderProblem(folder);
    if (problem.empty())
        path_ = folder;
    else
        warning_ = "The state folder \"" + folder + "\" " + problem +
                   "; recent pictures and the last unsaved picture are not kept in this run";
}

}  // namespace velto
