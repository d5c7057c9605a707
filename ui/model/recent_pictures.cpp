/*
 * Keeps a short list of picture paths in memory and mirrors it to a text file with one path per
 * line. The constructor reads the file once; each add() rewrites it whole. With an empty file name
 * both skip the disk and the list still works.
 */
#include "ui/model/recent_pictures.h"

#include "params/atomic_file.h"
#include "params/file_reading.h"

#include <algorithm>
#include <filesystem>

namespace velto {

RecentPictures::RecentPictures(const std::string& stateFolder)
    : file_(stateFolder.empty() ? "" : (std::filesystem::path(stateFolder) / "recent-pictures").string())
{
    std::string text;
    int error = 0;
    if (file_.empty() || readRegularFile(file_, 64 * 1024, text, error, LinkRule::NotFollowed) != FileReadResult::Read)
        return;
    // One path a line, as the bytes the file system holds.
    for (std::size_t start = 0; start < text.size() && paths_.size() < kept;) {
        // The last line may lack its newline: find() then gives npos, which min() cuts to the
        // text's end. Blank lines are passed over.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end > start) paths_.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

void RecentPictures::add(const std::string& path)
{
    std::error_code error;
    const std::string full = std::filesystem::absolute(path, error).lexically_normal().string();
    // A newline within a path would be read back as two entries.
    if (error || full.find('\n') != std::string::npos) return;
    // Adding b to a, b, c gives b, a, c, not a second b.
    paths_.erase(std::remove(paths_.begin(), paths_.end(), full), paths_.end());
    paths_.insert(paths_.begin(), full);
    if (paths_.size() > kept) paths_.resize(kept);
    if (file_.empty()) return;
    std::string text;
    for (const std::string& recent : paths_) text += recent + "\n";
    writeFileWhole(file_, text, Placement::ReplaceEntry);
}

}  // namespace velto
