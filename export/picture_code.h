#pragma once

#include "export/picture_texts.h"

#include <string>
#include <string_view>

namespace velto {

// A picture as one line of text to pass on: "velto022:" and, in URL-safe
// base64 without padding, a version byte (1), the raw deflate of the
// record's length (4 bytes, big-endian), the record and the settings, and
// a CRC-32 (big-endian) of all before it.
inline constexpr std::string_view pictureCodePrefix = "velto022:";

// A code no longer than this is read; a longer one is not a picture's.
inline constexpr std::size_t maxPictureCodeChars = std::size_t{96} << 20;

std::string pictureCode(const PictureTexts& texts);

// Whether text (blanks around it aside) is meant as a picture code.
bool looksLikePictureCode(std::string_view text);
// Whether a picture named on the command line, dropped or opened is a code:
// it looks like one and no file has that name.
bool namesPictureCode(const std::string& path);

// The record and settings of a code. Throws Error, one line: "Cannot open
// the picture code: " and "it is not a Velto022 picture code", "it is
// damaged" or "it was made by a newer version of Velto022". Nothing
// inflates past what a picture may carry.
PictureTexts pictureFromCode(std::string_view code);

}  // namespace velto
