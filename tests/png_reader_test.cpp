#include "export/picture_texts.h"
#include "export/png_reader.h"
#include "params/velto_error.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <string>

using namespace velto;

namespace {

// A PNG put together chunk by chunk, so that its image data and extra
// chunks can be anything.
std::string chunk(const std::string& type, const std::string& data)
{
    std::string out;
    const auto bigEndian = [&out](std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
    };
    bigEndian(static_cast<std::uint32_t>(data.size()));
    out += type + data;
    const std::string crcd = type + data;
    bigEndian(static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(crcd.data()), crcd.size())));
    return out;
}

std::string deflated(const std::string& raw)
{
    uLongf size = compressBound(raw.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9);
    out.resize(size);
    return out;
}

// 700 rows of filter byte 0 and a pattern of pixels: pixel (i, r) is (i, r, i ^ r) mod 256.
std::string pictureRows()
{
    std::string rows;
    for (int r = 0; r < 700; ++r) {
        rows += '\0';
        for (int i = 0; i < 700; ++i) rows += {char(i), char(r), char(i ^ r)};
    }
    return rows;
}

std::string png(const std::string& beforeImage, const std::string& imageData)
{
    const std::string header("\x00\x00\x02\xbc\x00\x00\x02\xbc\x08\x02\x00\x00\x00", 13);  // 700 x 700 RGB
    return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + beforeImage + chunk("IDAT", imageData) + chunk("IEND", "");
}

std::string openingProblem(const std::string& file, ColorPlanes& planes)
{
    try {
        readCanvasPng(file, planes);
        return "";
    } catch (const Error& error) {
        return error.what();
    }
}

}  // namespace

// Compressed text chunks that would inflate to 128 MB are skipped
// unread: the picture opens from its pixels.
TEST(PngReader, CompressedTextChunksAreSkippedNotInflated)
{
    TempDir dir;
    const std::string bomb = chunk("zTXt", std::string("Comment\0\0", 9) + deflated(std::string(16 << 20, 'a')));
    std::string bombs;
    for (int k = 0; k < 8; ++k) bombs += bomb;
    writeFile(dir.file("bombs.png"), png(bombs, deflated(pictureRows())));
    ColorPlanes planes;
    EXPECT_EQ(openingProblem(dir.file("bombs.png"), planes), "");
    EXPECT_EQ(planes.at(0, 5, 699), 5);  // the top row is row 699 from the bottom
    EXPECT_EQ(planes.at(2, 300, 689), (300 ^ 10) & 0xFF);
}

// Image data that goes on past the last row, or more of it than a picture
// can need, is refused before it is inflated.
TEST(PngReader, ImageDataBeyondThePictureIsRefused)
{
    TempDir dir;
    const std::pair<const char*, std::string> cases[] = {
        {"inflates to more", deflated(pictureRows() + std::string(16 << 20, '\0'))},
        {"holds more image data", deflated(pictureRows()) + std::string(2 << 20, 'x')},
    };
    for (const auto& [problem, data] : cases) {
        writeFile(dir.file("extra.png"), png("", data));
        ColorPlanes planes;
        planes.at(0, 0, 0) = 77;
        EXPECT_NE(openingProblem(dir.file("extra.png"), planes).find(problem), std::string::npos) << problem;
        EXPECT_EQ(planes.at(0, 0, 0), 77);  // untouched
    }
}

TEST(PngReader, AChunkPastTheEndOfTheFileIsNamed)
{
    TempDir dir;
    std::string file = png("", deflated(pictureRows()));
    file.resize(file.size() - 20);
    writeFile(dir.file("cut.png"), file);
    ColorPlanes planes;
    EXPECT_NE(openingProblem(dir.file("cut.png"), planes).find("runs past the end"), std::string::npos);
}

// A picture's texts are read from their own chunks, inflated no further than
// a record may be long; other chunks and a second chunk of a keyword are not read.
TEST(PictureTexts, TheRecordAndSettingsChunksAreReadWithinBounds)
{
    const auto iTXt = [](const std::string& keyword, const std::string& text, bool compressed) {
        return chunk("iTXt", keyword + std::string(1, '\0') + char(compressed) + std::string(3, '\0') +
                                 (compressed ? deflated(text) : text));
    };
    const std::string rows = deflated(pictureRows());
    const PictureTexts both = readPictureTexts(png(iTXt("velto022.settings", "[fade]\n", false) +
                                                       iTXt("velto022.record", "{\"passes\": []}", true) +
                                                       iTXt("velto022.record", "second", true),
                                                   rows));
    EXPECT_EQ(both.settings, "[fade]\n");
    EXPECT_EQ(both.record, "{\"passes\": []}");
    const PictureTexts bomb = readPictureTexts(png(iTXt("velto022.record", std::string(65 << 20, ' '), true), rows));
    EXPECT_EQ(bomb.record, "");
    EXPECT_EQ(readPictureTexts(png(iTXt("other", "x", false), rows)).record, "");
}

// A file of many record chunks, each a bomb, costs one inflation: only the
// first chunk of a keyword is read, whatever it holds; and a cancel stops
// the reading, leaving nothing.
TEST(PictureTexts, OnlyTheFirstChunkOfAKeywordIsInflatedAndCancelStopsIt)
{
    const auto iTXt = [](const std::string& keyword, const std::string& compressed) {
        return chunk("iTXt", keyword + std::string(1, '\0') + char(1) + std::string(3, '\0') + compressed);
    };
    const std::string bomb = deflated(std::string(65 << 20, ' '));
    const std::string rows = deflated(pictureRows());
    std::string chunks;
    for (int k = 0; k < 8; ++k) chunks += iTXt("velto022.record", bomb);
    chunks += iTXt("velto022.record", deflated("{\"passes\": []}")) + iTXt("velto022.settings", deflated("[fade]\n"));
    const PictureTexts texts = readPictureTexts(png(chunks, rows));
    EXPECT_EQ(texts.record, "") << "a later record chunk was read";
    EXPECT_EQ(texts.settings, "[fade]\n");

    const std::atomic<bool> cancelled{true};
    const PictureTexts stopped = readPictureTexts(
        png(iTXt("velto022.settings", deflated("[fade]\n")) + iTXt("velto022.record", bomb), rows), &cancelled);
    EXPECT_EQ(stopped.settings, "");
    EXPECT_EQ(stopped.record, "");
}
