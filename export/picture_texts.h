#pragma once

#include "history/record_file.h"
#include "params/ini_file.h"

#include <atomic>
#include <string>

namespace velto {

// What a picture carries inside its own PNG, as compressed iTXt chunks, so
// that the PNG alone reopens and goes on exactly: its record (the .json's
// text) and its settings slot (the .ini's text). Empty when absent.
struct PictureTexts {
    std::string record;
    std::string settings;
};

// The resolution a picture's PNG states unless a print size says otherwise.
inline constexpr int defaultDotsPerInch = 72;

inline constexpr const char* recordKeyword = "velto022.record";
inline constexpr const char* settingsKeyword = "velto022.settings";

// Common readers refuse a text chunk that inflates past 1 MiB (Pillow's
// limit, and so many upload forms'): a longer text goes instead into
// private chunks that readers skip, "vtRc" for the record and "vtSt" for the
// settings, the data of all of one name, in order, one zlib stream of the
// text, each chunk at most a MiB.
inline constexpr std::size_t maxReadableTextBytes = std::size_t{1} << 20;
inline constexpr const char* recordChunk = "vtRc";
inline constexpr const char* settingsChunk = "vtSt";

// All a PNG's texts may inflate to: a record file and a settings file at
// their longest.
inline constexpr std::size_t maxPictureTextBytes = maxRecordFileBytes + IniFile::maxSettingsBytes;

// The texts of a PNG's bytes: the first iTXt chunk of each keyword and no
// other (so a file of many chunks costs no more than one), or else its
// private chunks, inflated no further than a record file or a settings file
// may be long; a text that would be longer, or does not inflate, is left
// empty. Stops, leaving both empty,
// soon after cancel is set.
PictureTexts readPictureTexts(const std::string& png, const std::atomic<bool>* cancel = nullptr);

}  // namespace velto
