/*
 * Packs a picture's record and settings into one line of text and unpacks it again. Packing joins
 * the texts behind the record's length, deflates them, puts a version byte in front and a CRC-32
 * behind, and writes it all in URL-safe base64 after a fixed prefix. Unpacking goes through these
 * layers in reverse, and input that fails a check throws Error.
 */
#include "export/picture_code.h"

#include "params/velto_error.h"

#include <zlib.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>

namespace velto {
namespace {

// Written as a code's first byte. Versions from 1 up to this one are accepted, so a change of
// layout needs a higher number.
constexpr std::uint8_t codeVersion = 1;
constexpr char base64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Writes no padding: one or two bytes at the end become two or three digits. The single byte 0xFF
// gives 63, then its last two bits shifted up to 48: "_w".
std::string base64Url(const std::string& bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::uint32_t bits = 0;
    int held = 0;
    for (const char byte : bytes) {
        bits = bits << 8 | static_cast<unsigned char>(byte);
        held += 8;
        while (held >= 6) text += base64Digits[(bits >> (held -= 6)) & 63];
    }
    if (held > 0) text += base64Digits[(bits << (6 - held)) & 63];
    return text;
}

// Must stay the inverse of base64Digits. Padding signs and whitespace inside a code give -1, which
// the decoder treats as damage.
int digitValue(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

[[noreturn]] void refuse(const std::string& why)
{
    throw Error("Cannot open the picture code: " + why);
}

[[noreturn]] void damaged()
{
    refuse("it is damaged");
}

std::string fromBase64Url(std::string_view text)
{
    // A lone last digit holds 6 bits, too few for a byte, so base64Url never writes such a length.
    if (text.size() % 4 == 1) damaged();
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3 + 2);
    std::uint32_t bits = 0;
    int held = 0;
    for (const char c : text) {
        const int value = digitValue(c);
        if (value < 0) damaged();
        bits = bits << 6 | static_cast<std::uint32_t>(value);
        held += 6;
        if (held >= 8) bytes += static_cast<char>((bits >> (held -= 8)) & 0xFF);
    }
    return bytes;
}

void appendBigEndian(std::string& bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((value >> shift) & 0xFF);
}

std::uint32_t bigEndianAt(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < 4; ++k) value = value << 8 | static_cast<unsigned char>(bytes[at + k]);
    return value;
}

std::uint32_t crcOf(std::string_view bytes)
{
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string rawDeflate(const std::string& text)
{
    z_stream stream{};
    // Negative window bits mean raw deflate, without zlib's header and checksum; the code carries
    // its own CRC. rawInflate must be given the same form.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Inflates no further than a picture's texts may be long.
std::string rawInflate(std::string_view data)
{
    constexpr std::size_t limit = maxPictureTextBytes + 4;
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK) damaged();
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    std::string out;
    std::array<char, 1 << 16> buffer;
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer.data(), buffer.size() - stream.avail_out);
        // Checked after each piece of at most 64 KiB, so a short code that inflates enormously
        // stops within one piece of the limit.
        if (out.size() > limit) result = Z_DATA_ERROR;
        if (result == Z_BUF_ERROR) break;
    }
    // Bytes left over after the stream's end count as damage too. The stream is released first
    // because damaged throws.
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!whole) damaged();
    return out;
}

}  // namespace

std::string pictureCode(const PictureTexts& texts)
{
    std::string payload;
    appendBigEndian(payload, static_cast<std::uint32_t>(texts.record.size()));
    payload += texts.record;
    payload += texts.settings;
    std::string bytes(1, static_cast<char>(codeVersion));
    bytes += rawDeflate(payload);
    appendBigEndian(bytes, crcOf(bytes));
    return std::string(pictureCodePrefix) + base64Url(bytes);
}

bool looksLikePictureCode(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    return text.substr(0, pictureCodePrefix.size()) == pictureCodePrefix;
}

bool namesPictureCode(const std::string& path)
{
    std::error_code error;
    // A code can be longer than a file name may be; symlink_status then sets error instead of
    // throwing, and the path counts as no file. A dangling link does count as one.
    return looksLikePictureCode(path) && !std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

PictureTexts pictureFromCode(std::string_view code)
{
    while (!code.empty() && std::isspace(static_cast<unsigned char>(code.front()))) code.remove_prefix(1);
    while (!code.empty() && std::isspace(static_cast<unsigned char>(code.back()))) code.remove_suffix(1);
    if (code.substr(0, pictureCodePrefix.size()) != pictureCodePrefix || code.size() > maxPictureCodeChars)
        refuse("it is not a Velto022 picture code");
    const std::string bytes = fromBase64Url(code.substr(pictureCodePrefix.size()));
    if (bytes.empty()) damaged();
    const auto version = static_cast<unsigned char>(bytes.front());
    // Comes before the checksum, so that a newer layout is reported as newer and not as damaged.
    if (version > codeVersion) refuse("it was made by a newer version of Velto022");
    if (version < 1 || bytes.size() < 1 + 4) damaged();
    const std::string_view body(bytes.data(), bytes.size() - 4);
    if (crcOf(body) != bigEndianAt(bytes, bytes.size() - 4)) damaged();
    const std::string payload = rawInflate(body.substr(1));
    if (payload.size() < 4) damaged();
    const std::uint32_t recordSize = bigEndianAt(payload, 0);
    // The size check above keeps the subtraction from wrapping. With a payload of 19 bytes and a
    // record of 10, the settings are the last 5; a record that fills the payload leaves them
    // empty.
    if (recordSize == 0 || recordSize > payload.size() - 4) damaged();
    return {payload.substr(4, recordSize), payload.substr(4 + recordSize)};
}

}  // namespace velto
