#include "export/picture_texts.h"

#include "export/png_chunk_length.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace velto {
namespace {

// The whole zlib stream inflated, or false when it is broken, would be
// longer than limit or cancel was set meanwhile.
bool inflateAtMost(const char* data, std::size_t size, std::size_t limit, std::string& out,
                   const std::atomic<bool>* cancel)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream.avail_in = static_cast<uInt>(size);
    std::array<Bytef, 16384> buffer;
    int status = Z_OK;
    while (status == Z_OK && out.size() <= limit && !(cancel && cancel->load(std::memory_order_relaxed))) {
        stream.next_out = buffer.data();
        stream.avail_out = buffer.size();
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
        if (status == Z_BUF_ERROR) break;
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END && out.size() <= limit;
}

// An iTXt chunk's text: keyword, compression flag and method, language and
// translated keyword, then the text, compressed when the flag says so.
bool isTextOf(const std::string& png, std::size_t data, std::size_t length, const char* keyword)
{
    const std::size_t keywordLength = std::strlen(keyword);
    return length >= keywordLength + 3 && png.compare(data, keywordLength + 1, keyword, keywordLength + 1) == 0;
}

// The text of an iTXt chunk of keyword's (isTextOf), empty when it is not
// whole or would be longer than limit.
std::string iTXtText(const std::string& png, std::size_t data, std::size_t length, const char* keyword,
                     std::size_t limit, const std::atomic<bool>* cancel)
{
    const std::size_t keywordLength = std::strlen(keyword);
    std::size_t at = data + keywordLength + 1;
    const std::size_t end = data + length;
    const bool compressed = png[at] == 1;
    at += 2;
    for (int field = 0; field < 2; ++field) {  // language, translated keyword
        const std::size_t nul = png.find('\0', at);
        if (nul == std::string::npos || nul >= end) return {};
        at = nul + 1;
    }
    if (!compressed) return end - at > limit ? std::string() : png.substr(at, end - at);
    std::string text;
    if (!inflateAtMost(png.data() + at, end - at, limit, text, cancel)) text.clear();
    return text;
}

}  // namespace

PictureTexts readPictureTexts(const std::string& png, const std::atomic<bool>* cancel)
{
    PictureTexts texts;
    bool recordSeen = false, settingsSeen = false;
    std::string recordData, settingsData;  // of the private chunks
    for (std::size_t at = 8; at + 12 <= png.size() && !(recordSeen && settingsSeen);) {
        const std::size_t length = pngNumberAt(png, at);
        if (length > png.size() - at - 12 || png.compare(at + 4, 4, "IEND") == 0) break;
        // Pieces beyond what the longest text compresses to are not kept.
        if (png.compare(at + 4, 4, recordChunk) == 0 && recordData.size() < maxPictureTextBytes)
            recordData.append(png, at + 8, length);
        if (png.compare(at + 4, 4, settingsChunk) == 0 && settingsData.size() < maxPictureTextBytes)
            settingsData.append(png, at + 8, length);
        if (png.compare(at + 4, 4, "iTXt") == 0) {
            if (!recordSeen && isTextOf(png, at + 8, length, recordKeyword)) {
                recordSeen = true;
                texts.record = iTXtText(png, at + 8, length, recordKeyword, maxRecordFileBytes, cancel);
            } else if (!settingsSeen && isTextOf(png, at + 8, length, settingsKeyword)) {
                settingsSeen = true;
                texts.settings = iTXtText(png, at + 8, length, settingsKeyword, IniFile::maxSettingsBytes, cancel);
            }
        }
        at += length + 12;
    }
    if (!recordSeen && !recordData.empty() &&
        !inflateAtMost(recordData.data(), recordData.size(), maxRecordFileBytes, texts.record, cancel))
        texts.record.clear();
    if (!settingsSeen && !settingsData.empty() &&
        !inflateAtMost(settingsData.data(), settingsData.size(), IniFile::maxSettingsBytes, texts.settings, cancel))
        texts.settings.clear();
    if (cancel && cancel->load()) return {};
    return texts;
}

}  // namespace velto
