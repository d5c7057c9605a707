#include "export/frame_png.h"

#include "export/png_chunk_length.h"
#include "export/scaled_png.h"
#include "params/file_errors.h"
#include "params/file_reading.h"
#include "params/velto_error.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>

namespace velto {
namespace {

// Raw pixels of the largest frame, with room for a PNG's worst case.
constexpr std::size_t maxFrameFileBytes = std::size_t{3} * maxFrameWidth * maxFrameHeight + (std::size_t{16} << 20);

void appendToString(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void noFlush(png_structp) {}

// The only function that sees libpng's longjmp; false when it failed.
bool encode(const std::uint8_t* rgb, int width, int height, const std::string& keyword, const std::string& text,
            std::string& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendToString, noFlush);
    // Frames are many, kept while a video is made and passed on to an
    // encoder: the quickest deflate.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_text chunk{};
    if (!keyword.empty()) {
        chunk.compression = PNG_TEXT_COMPRESSION_NONE;
        chunk.key = const_cast<char*>(keyword.c_str());
        chunk.text = const_cast<char*>(text.c_str());
        chunk.text_length = text.size();
        png_set_text(png, info, &chunk, 1);
    }
    png_write_info(png, info);
    for (int row = 0; row < height; ++row)
        png_write_row(png, const_cast<png_bytep>(rgb + std::size_t{3} * static_cast<std::size_t>(width) * row));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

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
    std::string bytes;
    if (!encode(rgb, width, height, keyword, text, bytes)) throwCannotCreate(path, ENOMEM);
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
