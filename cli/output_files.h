#pragma once

#include <functional>
#include <string>

namespace velto::cli {

// Makes the folder and any missing folders above it; throws Error naming the
// folder when it cannot.
void createOutputFolder(const std::string& folder);

// The name outputs made from a picture are named after: the input itself,
// or for a picture code "velto022_code_<its hash>.png" in the current folder.
std::string pictureNameOf(const std::string& input);

// Throws Error naming path when a file is there and replacing it was not asked for.
void refuseToReplace(const std::string& path, bool overwrite);

// The same for a picture's PNG and the ".ini" and ".json" beside it.
void refuseToReplacePicture(const std::string& png, bool overwrite);

// What a command wrote, said on standard output when it finishes: one
// line naming the file, or the count of files and their folder.
void reportWritten(const std::string& path);
void reportWritten(std::size_t count, const std::string& one, const std::string& many, const std::string& folder);

// Runs write; a name that another run took after the check above is
// reported as that check reports it, naming the file that exists.
void refusingTakenNames(const std::function<void()>& write);

}  // namespace velto::cli
