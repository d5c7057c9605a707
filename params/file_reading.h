#pragma once

#include <cstddef>
#include <string>

namespace velto {

enum class FileReadResult { Read, Missing, NotRegular, TooLarge, Failed };
// Whether a symbolic link at the path is followed to its file, or taken for
// what it is: not a regular file.
enum class LinkRule { Followed, NotFollowed };

// Reads a whole regular file of at most maxBytes. Opening never blocks, so a
// FIFO or a device in the file's place is reported, not waited on or read
// without end. errorCode holds errno when the result is Failed.
FileReadResult readRegularFile(const std::string& path, std::size_t maxBytes, std::string& text, int& errorCode,
                               LinkRule links = LinkRule::Followed);

// The same for a file that must be there: throws Error "Cannot open "<path>":
// <reason>", kind naming what the file should have been ("a film frame").
std::string readWholeFile(const std::string& path, std::size_t maxBytes, const std::string& kind);

}  // namespace velto
