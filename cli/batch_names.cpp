/*
 * Builds the path from its four arguments alone, without a clock or a look at the disk, so
 * separate processes agree on it.
 */
#include "cli/batch_names.h"

#include <filesystem>

namespace velto::cli {

std::string randomPictureName(const std::string& folder, std::int64_t style, std::int64_t seed, int number)
{
    const std::string name =
        "velto022_" + std::to_string(style) + "_" + std::to_string(seed) + "_" + std::to_string(number) + ".png";
    // Folders "out" and "out/" give the same path.
    return (std::filesystem::path(folder) / name).string();
}

}  // namespace velto::cli
