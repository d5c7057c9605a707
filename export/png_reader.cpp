/*
 * Loads a canvas-sized PNG into colour planes. The whole file is read into memory, decoded by
 * libpng into a separate RGB buffer, and copied to the planes only once decoding has succeeded, so
 * a failure leaves them as they were. Problems travel up from decode as text, and failOpen turns
 * them into an Error with the file's path.
 */
#include "export/png_reader.h"

#include "export/png_image_data.h"
#include "params/file_reading.h"
#include "params/velto_error.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <vector>

namespace velto {
namespace {

constexpr int side = Canvas::size;

// The read position in bytes it does not own; at never passes the end, so the subtraction in
// readFromSource cannot wrap.
struct Source {
    const std::string& bytes;
    std::size_t at = 0;
};

// libpng expects exactly length bytes and has no way to be told of fewer, so a short file ends in
// png_error, which does not return.
void readFromSource(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (length > source->bytes.size() - source->at) png_error(png, "the file ends too early");
    std::memcpy(out, source->bytes.data() + source->at, length);
    source->at += length;
}

// libpng requires that an error handler never return. The message is copied into decode's problem
// string first, then control jumps to its setjmp.
void keepMessage(png_structp png, png_const_charp message)
{
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// Decodes to 700 rows of RGB; the only function that sees libpng's longjmp.
// Returns an empty text on success, else what is wrong.
std::string decode(const std::string& bytes, std::vector<png_byte>& rgb)
{
    // The size is tested first because png_sig_cmp reads eight bytes.
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8))
        return "it is not a PNG file";
    if (std::string problem = imageDataProblem(bytes, side, side); !problem.empty()) return problem;
    std::string problem;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &problem, keepMessage, ignoreWarning);
    if (!png) return "out of memory";
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(side);
    Source source{bytes};
    // setjmp gives 0 at first and 1 when keepMessage jumps back. What libpng's calls below use is
    // declared above this line, so it is still alive then and is destroyed by the normal return.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return problem.empty() ? "it cannot be decoded" : "it cannot be decoded (" + problem + ")";
    }
    // Larger pictures are refused from their header, before any allocation.
    png_set_user_limits(png, 4 * side, 4 * side);
    png_set_chunk_malloc_max(png, maxPngFileBytes);
    // Nothing but the pixels is wanted: ancillary chunks (compressed text
    // among them) are skipped unread, never inflated.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_read_fn(png, &source, readFromSource);
    png_read_info(png, info);
    const auto width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    // The limits above let sides up to 2800 through, so the exact size is tested here. The row
    // pointers below rely on it: 3 bytes a pixel, 2100 a row.
    if (width != side || height != side || png_get_bit_depth(png, info) != 8 ||
        png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB) {
        png_destroy_read_struct(&png, &info, nullptr);
        return "it is not a 700 x 700 picture of 8-bit RGB pixels";
    }
    // Interlaced files are accepted too; libpng merges their passes into full rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    rgb.resize(std::size_t{3} * side * side);
    for (int r = 0; r < side; ++r) rows[r] = rgb.data() + std::size_t{3} * side * r;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return "";
}

[[noreturn]] void failOpen(const std::string& path, const std::string& what)
{
    std::error_code ignored;
    throw Error("Cannot open \"" + std::filesystem::absolute(path, ignored).string() + "\": " + what);
}

}  // namespace

void readCanvasPng(const std::string& path, ColorPlanes& planes)
{
    std::string bytes;
    int error = 0;
    // failOpen never returns, so the failing cases need no break.
    switch (readRegularFile(path, maxPngFileBytes, bytes, error)) {
    case FileReadResult::Read:
        break;
    case FileReadResult::NotRegular:
        failOpen(path, "it is not a regular file");
    case FileReadResult::TooLarge:
        failOpen(path, "it is too large for a picture of this program");
    case FileReadResult::Missing:
    case FileReadResult::Failed:
        failOpen(path, std::strerror(error));
    }
    std::vector<png_byte> rgb;
    if (const std::string problem = decode(bytes, rgb); !problem.empty()) failOpen(path, problem);
    for (int r = 0; r < side; ++r) {
        // Row 0 goes to j = 699 and row 699 to j = 0.
        const int j = side - 1 - r;  // PNG rows run from the top
        for (int i = 0; i < side; ++i)
            for (int c = 0; c < 3; ++c) planes.at(c, i, j) = rgb[(std::size_t{3} * side * r) + 3 * i + c];
    }
}

}  // namespace velto
