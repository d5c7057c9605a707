#include "export/picture_texts.h"

#include "export/png_chunk_length.h"
#include "history/record_file.h"
#include "params/ini_file.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace velto {
namespace {

// The whole zlib stream inflated, or false when it is broken or would be longer than limit.
bool inflateAtMost(const char* data, std::size_t size, std::size_t limit, std::string& out)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream.avail_in = static_cast<uInt>(size);
    std::array<Bytef, 16384> buffer;
    int status = Z_OK;
    while (status == Z_OK && out.size() <= limit) {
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
bool iTXtText(const std::string& png, std::size_t data, std::size_t length, const char* keyword, std::size_t limit,
              std::string& text)
{
    const std::size_t keywordLength = std::strlen(keyword);
    if (length < keywordLength + 3 || png.compare(data, keywordLength + 1, keyword, keywordLength + 1) != 0)
        return false;
    std::size_t at = data + keywordLength + 1;
    const std::size_t end = data + length;
    const bool compressed = png[at] == 1;
    at += 2;
    for (int field = 0; field < 2; ++field) {  // language, translated keyword
        const std::size_t nul = png.find('\0', at);
        if (nul == std::string::npos || nul >= end) return false;
        at = nul + 1;
    }
    if (!compressed) {
        if (end - at > limit) return false;
        text = png.substr(at, end - at);
        return true;
    }
    return inflateAtMost(png.data() + at, end - at, limit, text);
}

}  // namespace

PictureTexts readPictureTexts(const std::string& png)
{
    PictureTexts texts;
    bool recordSeen = false, settingsSeen = false;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = pngNumberAt(png, at);
        if (length > png.size() - at - 12 || png.compare(at + 4, 4, "IEND") == 0) break;
        if (png.compare(at + 4, 4, "iTXt") == 0) {
            std::string text;
            if (!recordSeen && iTXtText(png, at + 8, length, recordKeyword, maxRecordFileBytes, text)) {
                recordSeen = true;
                texts.record = std::move(text);
            } else if (!settingsSeen &&
                       iTXtText(png, at + 8, length, settingsKeyword, IniFile::maxSettingsBytes, text)) {
                settingsSeen = true;
                texts.settings = std::move(text);
            }
        }
        at += length + 12;
    }
    return texts;
}

}  // namespace velto
