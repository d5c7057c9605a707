/*
 * Encodes the canvas as a PNG in memory, either through libpng or, for fast packing, through the
 * band writer's packedPng. Both paths turn the canvas's rows into RGB with rgbRow. Saving to disk
 * is a separate last step, so an encoding failure leaves the file at the path untouched.
 */
#include "export/png_writer.h"

#include "export/png_band_writer.h"
#include "export/png_picture_chunks.h"
#include "params/atomic_file.h"
#include "params/file_errors.h"

#include <png.h>

#include <array>
#include <cerrno>
#include <csetjmp>
#include <string>
#include <vector>

namespace velto {
namespace {

// The io pointer is the output string given to png_set_write_fn.
void appendToString(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Passed because, given no flush function, libpng falls back on its own, which would take the
// string for a FILE.
void noFlush(png_structp) {}

// Canvas row r from the top (stored blue, green, red) as red, green, blue.
void rgbRow(const Canvas& canvas, int r, std::uint8_t* out)
{
    const std::uint8_t* bgr = canvas.rowFromTop(r);
    for (int x = 0; x < Canvas::size; ++x) {
        out[3 * x] = bgr[3 * x + 2];
        out[3 * x + 1] = bgr[3 * x + 1];
        out[3 * x + 2] = bgr[3 * x];
    }
}

// Encodes into memory; the only function that sees libpng's longjmp.
// Returns false when libpng reported an error.
bool encode(const Canvas& canvas, const PictureTexts* texts, std::string& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    std::array<png_byte, Canvas::rowBytes> row{};
    // Reached again by a jump when a later libpng call fails; out may then hold the start of a
    // PNG.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendToString, noFlush);
    png_set_compression_level(png, 7);
    // Sub stores each byte as its difference from the same channel one pixel to the left, so even
    // areas become runs of zeros that deflate well.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, Canvas::size, Canvas::size, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A screen picture at the usual 72 pixels per inch.
    if (texts) addPictureChunks(png, info, *texts, defaultDotsPerInch);
    // Writes the chunks set so far, so the texts must be added before it.
    png_write_info(png, info);
    for (int r = 0; r < Canvas::size; ++r) {
        rgbRow(canvas, r, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool encodeCanvasPng(const Canvas& canvas, const PictureTexts& texts, std::string& bytes, PngPacking packing)
{
    // This path appends to bytes while the fast one replaces them, so bytes should come in empty.
    if (packing == PngPacking::Small) return encode(canvas, &texts, bytes);
    std::vector<std::uint8_t> rgb(std::size_t{3} * Canvas::size * Canvas::size);
    for (int r = 0; r < Canvas::size; ++r) rgbRow(canvas, r, rgb.data() + std::size_t{Canvas::rowBytes} * r);
    bytes = packedPng(pngHeader(Canvas::size, Canvas::size, texts, defaultDotsPerInch), rgb.data(), Canvas::size,
                      Canvas::size);
    return true;
}

void writeCanvasPng(const Canvas& canvas, const std::string& path)
{
    std::string bytes;
    // libpng reports no system error, so ENOMEM supplies the message's system text.
    if (!encode(canvas, nullptr, bytes)) throwCannotCreate(path, ENOMEM);
    if (const int error = replaceFileWhole(path, bytes)) throwCannotCreate(path, error);
}

}  // namespace velto
