#pragma once

#include <string>

namespace velto {

// What a picture carries inside its own PNG, as compressed iTXt chunks, so
// that the PNG alone reopens and goes on exactly: its record (the .json's
// text) and its settings slot (the .ini's text). Empty when absent.
struct PictureTexts {
    std::string record;
    std::string settings;
};

inline constexpr const char* recordKeyword = "velto022.record";
inline constexpr const char* settingsKeyword = "velto022.settings";

// The texts of a PNG's bytes: the first chunk of each keyword, inflated no
// further than a record file or a settings file may be long; a text that
// would be longer, or does not inflate, is left empty.
PictureTexts readPictureTexts(const std::string& png);

}  // namespace velto
