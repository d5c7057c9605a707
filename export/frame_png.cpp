#include "export/frame_png.h"

#include "export/picture_texts.h"
#include "export/png_band_writer.h"
#include "export/png_chunk_length.h"
#include "export/scaled_png.h"
#include "params/file_errors.h"
#include "params/file_reading.h"
#include "params/velto_error.h"

#include <png.h>

#include <cstring>

namespace velto {
namespace {

// Raw pixels of the largest frame, with room for a PNG's worst case.
constexpr std::size_t maxFrameFileBytes = std::size_t{3} * maxFrameWidth * maxFrameHeight + (std::size_t{16} << 20);

// The text of the first tEXt chunk of keyword before the image data.
std::string textBeforeImageData(const std::string& png, const std::string& keyword)
{
    const std::string prefix = keyword + '\0';
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = pngNumberAt(png, at);
        if (length > png.size() - at - 12 || png.compare(at + 4, 4, "IDAT") == 0) break;
        if (png.compare(at + 4, 4, "tEXt") == 0 && length >= prefix.size() &&
            png.compare(at + 8, prefix.size(), prefix) == 0)
            return png.substr(at + 8 + prefix.size(), length - prefix.size());
        at += length + 12;
    }
    return {};
}

}  // namespace

void writeFramePng(const std::string& path, const std::uint8_t* rgb, int width, int height, Placement placement,
                   const std::string& keyword, const std::string& text)
{
    // Frames are many, kept while a video is made and passed on to an
    // encoder: the quickest deflate, the large renders' own.
    const std::string bytes = packedPng(pngHeader(width, height, PictureTexts{}, 0, keyword, text), rgb, width, height);
    if (const int error = writeFileWhole(path, bytes, placement)) throwCannotCreate(path, error);
}

RgbFrame readFramePng(const std::string& path)
{
    const std::string bytes = readWholeFile(path, maxFrameFileBytes, "a film frame");
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        throw Error("\"" + path + "\" is not a PNG file that can be read (" + image.message + ")");
    if (image.width > maxFrameWidth || image.height > maxFrameHeight) {
        png_image_free(&image);
        throw Error("\"" + path + "\" is larger than a film's frame (" + std::to_string(image.width) + " x " +
                    std::to_string(image.height) + ")");
    }
    image.format = PNG_FORMAT_RGB;
    RgbFrame frame{
        static_cast<int>(image.width), static_cast<int>(image.height), {}, textBeforeImageData(bytes, pieceKeyword)};
    frame.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, frame.rgb.data(), 0, nullptr))
        throw Error("\"" + path + "\" cannot be decoded (" + image.message + ")");
    return frame;
}

}  // namespace velto
