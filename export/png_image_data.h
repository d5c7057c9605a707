#pragma once

#include <cstddef>
#include <string>

namespace velto {

// What opening a PNG of a w x h picture of 8-bit RGB pixels would inflate,
// checked before any decoding: its chunks must lie within the file, and its
// image data must neither be longer than such a picture's compressed rows
// can be nor inflate to more than they hold (so that data after the last
// row, or a decompression bomb, costs nothing but this check). Returns an
// empty text, or what is wrong.
std::string imageDataProblem(const std::string& png, std::size_t width, std::size_t height);

}  // namespace velto
