#pragma once

#include <string>
#include <vector>

namespace velto {

// The pictures last saved or opened, newest first, at most ten, kept in the
// program's state folder (not in the settings file) from run to run; kept
// for this run alone when there is no state folder (an empty name).
class RecentPictures {
public:
    static constexpr std::size_t kept = 10;

    explicit RecentPictures(const std::string& stateFolder);
    const std::vector<std::string>& paths() const { return paths_; }
    // Puts path first; a failure to keep the list is not the user's concern.
    void add(const std::string& path);

private:
    std::string file_;
    std::vector<std::string> paths_;
};

}  // namespace velto
