#pragma once

#include <string>

namespace velto {

// The program's own state folder (recent pictures, the last unsaved one),
// made for the user alone when missing. It is used only when it is a real
// folder the user owns and nobody else can write: in a folder another user
// made or can write to, a planted link would turn the program's writes onto
// the user's files. Otherwise path() is empty and nothing is kept this run.
// Makes folder for the user alone (0700) when missing, and says why it may
// not be used for the program's own files: one phrase (as "belongs to another
// user"), or empty when it is a real folder the user owns and nobody else
// can write.
std::string privateFolderProblem(const std::string& folder);

class StateFolder {
public:
    explicit StateFolder(const std::string& folder);

    // The folder, or empty when it may not be used.
    const std::string& path() const { return path_; }
    // Why it may not be used: one line for the user; empty when it may.
    const std::string& warning() const { return warning_; }

private:
    std::string path_;
    std::string warning_;
};

}  // namespace velto
