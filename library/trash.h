#pragma once

#include <ctime>
#include <string>

namespace velto {

// Moves the file at path into the user's trash, laid out as file managers
// read it: into dataHome/Trash/files under a name that is free there, with dataHome/Trash/info/<name>.trashinfo (its
// original path, percent-encoded, and the time, local) written first, so that file managers can restore it. Across file
// systems it is copied, then removed. Returns its path in the trash; throws Error naming the file.
std::string moveToTrash(const std::string& path, const std::string& dataHome, std::time_t now);

}  // namespace velto
