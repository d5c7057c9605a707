#include "export/png_writer.h"

#include "params/velto_error.h"

#include <png.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace velto {
namespace {

[[noreturn]] void failCreate(const std::string& path, int error)
{
    std::error_code ignored;
    const std::string full = std::filesystem::absolute(path, ignored).string();
    throw Error("Cannot create file \"" + full + "\". " + std::strerror(error));
}

// Encodes into an open file; the only function that sees libpng's longjmp.
// Returns false when libpng reported an error.
bool encode(const Canvas& canvas, std::FILE* file)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    std::array<png_byte, Canvas::rowBytes> row{};
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 7);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, Canvas::size, Canvas::size, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int r = 0; r < Canvas::size; ++r) {
        const std::uint8_t* bgr = canvas.rowFromTop(r);
        for (int x = 0; x < Canvas::size; ++x) {
            row[3 * x] = bgr[3 * x + 2];
            row[3 * x + 1] = bgr[3 * x + 1];
            row[3 * x + 2] = bgr[3 * x];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::string temporaryNameBeside(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path target(path);
    return (target.parent_path() / ("." + target.filename().string() + ".part" +
                                    std::to_string(::getpid()) + "_" + std::to_string(counter++)))
        .string();
}

}  // namespace

void writeCanvasPng(const Canvas& canvas, const std::string& path)
{
    const std::string temporary = temporaryNameBeside(path);
    std::FILE* file = std::fopen(temporary.c_str(), "wbx");
    if (!file) failCreate(path, errno);
    const bool encoded = encode(canvas, file);
    int error = std::ferror(file) ? (errno ? errno : EIO) : 0;
    if (std::fflush(file) != 0 || ::fsync(::fileno(file)) != 0) error = errno;
    if (std::fclose(file) != 0 && error == 0) error = errno;
    if (!encoded && error == 0) error = EIO;
    if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        std::remove(temporary.c_str());
        failCreate(path, error);
    }
}

}  // namespace velto
