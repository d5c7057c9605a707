#pragma once

#include "params/atomic_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velto {

// A frame of a film as 8-bit RGB, rows from the top.
struct RgbFrame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    std::string label;  // the text of its "velto022.piece" chunk, empty when it has none
};

// Frames larger than this each way are no film's.
inline constexpr int maxFrameWidth = 7680, maxFrameHeight = 4320;

// Writes a frame as an 8-bit RGB PNG, whole or not at all, with a tEXt
// chunk of keyword and text when given. Throws Error "Cannot create file
// ..." naming it.
void writeFramePng(const std::string& path, const std::uint8_t* rgb, int width, int height, Placement placement,
                   const std::string& keyword = {}, const std::string& text = {});

// Reads any PNG of a film frame's size into 8-bit RGB, with its label.
// Throws Error naming the file and what is wrong with it.
RgbFrame readFramePng(const std::string& path);

}  // namespace velto
