#pragma once

#include <string>

namespace velto::cli {

// Makes the folder and any missing folders above it; throws Error naming the
// folder when it cannot.
void createOutputFolder(const std::string& folder);

// Throws Error naming path when a file is there and replacing it was not asked for.
void refuseToReplace(const std::string& path, bool overwrite);

// The same for a picture's PNG and the ".ini" and ".json" beside it.
void refuseToReplacePicture(const std::string& png, bool overwrite);

}  // namespace velto::cli
