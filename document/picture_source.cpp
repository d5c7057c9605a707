#include "document/picture_source.h"

#include "export/picture_code.h"
#include "export/picture_texts.h"
#include "export/png_reader.h"
#include "params/file_reading.h"

#include <cstring>
#include <filesystem>
#include <vector>

namespace velto {
namespace {

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Any of a picture's three files names its PNG.
std::string pngOf(const std::string& path)
{
    std::string png = path;
    for (const char* companion : {".json", ".ini"})
        if (endsWith(png, companion)) png.resize(png.size() - std::strlen(companion));
    return png;
}

bool isPresent(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

// A file's text as it is, when it can be read; empty otherwise.
std::string textOf(const std::string& path, std::size_t maxBytes)
{
    std::string text;
    int error = 0;
    return readRegularFile(path, maxBytes, text, error) == FileReadResult::Read ? text : std::string();
}

// What the PNG carries, when it is there and can be read (else its
// pixels' reading says why).
PictureTexts textsInside(const std::string& png, const std::atomic<bool>* cancel)
{
    std::string bytes;
    int error = 0;
    if (readRegularFile(png, maxPngFileBytes, bytes, error) != FileReadResult::Read) return {};
    return readPictureTexts(bytes, cancel);
}

// Says which files beside the PNG went unread, by their names.
std::string ignoredNotice(const std::string& png, const std::vector<std::string>& ignored)
{
    std::string names;
    for (const std::string& file : ignored)
        names += (names.empty() ? "\"" : " and \"") + std::filesystem::path(file).filename().string() + "\"";
    const bool one = ignored.size() == 1;
    return names + " beside \"" + png + "\" " + (one ? "was" : "were") +
           " ignored: the picture carries its own, which " + (one ? "differs" : "differ");
}

// The record and settings: the PNG's own where it carries them, else the
// files beside it; files beside it that differ from the PNG's go to ignored.
void readRecordAndSettings(PictureSource& source, const PictureTexts& inside, const std::atomic<bool>* cancel,
                           std::vector<std::string>& ignored)
{
    const std::string recordBeside = recordPathFor(source.png), settingsBeside = source.png + ".ini";
    if (!inside.record.empty()) {
        source.record = recordFromJson(inside.record, source.png, cancel);
        source.recordFile = source.png;
        if (isPresent(recordBeside) && textOf(recordBeside, maxRecordFileBytes) != inside.record)
            ignored.push_back(recordBeside);
    } else if (isPresent(recordBeside)) {
        source.record = readRecordFile(recordBeside, cancel);
        source.recordFile = recordBeside;
    }
    if (!inside.settings.empty()) {
        source.settings = IniFile::fromText(inside.settings);
        if (isPresent(settingsBeside) && textOf(settingsBeside, IniFile::maxSettingsBytes) != inside.settings)
            ignored.push_back(settingsBeside);
    } else if (isPresent(settingsBeside)) {
        source.settings.emplace(settingsBeside);
    }
}

}  // namespace

PictureSource readPictureSource(const std::string& path, const std::atomic<bool>* cancel)
{
    PictureSource source;
    if (namesPictureCode(path)) {
        const PictureTexts texts = pictureFromCode(path);
        try {
            source.record = recordFromJson(texts.record, "the picture code", cancel);
        } catch (const RecordReadingCancelled&) {
            return {};
        }
        source.recordFile = "the picture code";
        if (!texts.settings.empty()) source.settings = IniFile::fromText(texts.settings);
        return source;
    }
    source.png = pngOf(path);
    const PictureTexts inside = textsInside(source.png, cancel);
    if (cancel && cancel->load()) return {};
    std::vector<std::string> ignored;
    try {
        readRecordAndSettings(source, inside, cancel, ignored);
    } catch (const RecordReadingCancelled&) {
        return {};
    }
    if (!ignored.empty()) source.notice = ignoredNotice(source.png, ignored);
    return source;
}

}  // namespace velto
