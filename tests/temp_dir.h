/*
 * Gives a test a folder of its own and reads or writes whole files by path. The folder lasts as
 * long as its TempDir, so paths from file() must not be used after that.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A fresh folder for one test, removed afterwards.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp writes the final name over the X's, so it needs a buffer it can change.
        std::string pattern = (std::filesystem::temp_directory_path() / "velto_test_XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir()
    {
        std::error_code ignored;
        // A test may have taken the owner's rights away, and without them remove_all could not
        // empty the folder.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the same folder while the other still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    long entryCount() const { return std::distance(std::filesystem::directory_iterator(path_), {}); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A file that cannot be opened gives an empty string, just as an empty file does.
inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

inline void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}
