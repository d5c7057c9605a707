/*
 * Turns an errno into an exception naming the full path, with EEXIST set apart so that a caller
 * can tell a taken name from other failures.
 */
#include "params/file_errors.h"

#include "params/velto_error.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace velto {

void throwCannotCreate(const std::string& path, int error)
{
    std::error_code ignored;
    const std::string full = std::filesystem::absolute(path, ignored).string();
    const std::string message = "Cannot create file \"" + full + "\". " + std::strerror(error);
    if (error == EEXIST) throw NameTaken(message, path);
    throw Error(message);
}

}  // namespace velto
