#include "export/scaled_png.h"

#include "export/png_picture_chunks.h"
#include "params/atomic_file.h"
#include "params/file_errors.h"
#include "params/velto_error.h"
#include "render/scaled_renderer.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>

namespace velto {
namespace {

void writeToFile(png_structp png, png_bytep data, png_size_t length)
{
    auto* file = static_cast<NewFile*>(png_get_io_ptr(png));
    if (file->write({reinterpret_cast<const char*>(data), length}) != 0) png_error(png, "write failed");
}

void noFlush(png_structp) {}

// One PNG written row by row into a new file. Every call into libpng sits
// behind its own setjmp, as libpng reports errors by longjmp.
class PngRows {
public:
    PngRows(NewFile& file, int width, int height, const PictureTexts& texts, int dotsPerInch)
    {
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        info_ = png_ ? png_create_info_struct(png_) : nullptr;
        if (!info_ || setjmp(png_jmpbuf(png_))) {
            failed_ = true;
            return;
        }
        png_set_write_fn(png_, &file, writeToFile, noFlush);
        // Large pictures favour speed: a fast level of the same deflate.
        png_set_compression_level(png_, 3);
        png_set_filter(png_, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_IHDR(png_, info_, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (dotsPerInch > 0) addPictureChunks(png_, info_, texts, dotsPerInch);
        png_write_info(png_, info_);
    }
    ~PngRows() { png_destroy_write_struct(&png_, &info_); }
    PngRows(const PngRows&) = delete;
    PngRows& operator=(const PngRows&) = delete;

    bool write(std::uint8_t* rgb, int rows, int width)
    {
        if (failed_ || setjmp(png_jmpbuf(png_))) return !(failed_ = true);
        for (int r = 0; r < rows; ++r) png_write_row(png_, rgb + static_cast<std::size_t>(r) * width * 3);
        return true;
    }
    bool finish()
    {
        if (failed_ || setjmp(png_jmpbuf(png_))) return !(failed_ = true);
        png_write_end(png_, nullptr);
        return true;
    }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    bool failed_ = false;
};

}  // namespace

bool writeScaledPng(const ScaledPngJob& job, const std::string& path, WorkerPool& pool,
                    const std::function<void(double)>& progress, const std::atomic<bool>* cancel)
{
    ScaledRenderer renderer(job.passes, job.scale, pool, job.maxThreads);
    const int width = renderer.size();
    const int endRow = job.endRow < 0 ? width : job.endRow;
    if (job.firstRow < 0 || job.firstRow >= endRow || endRow > width)
        throw Error("The rows " + std::to_string(job.firstRow) + ":" + std::to_string(endRow) +
                    " are not within the picture's " + std::to_string(width));
    NewFile file(path);
    if (file.error() != 0) throwCannotCreate(path, file.error());
    PngRows png(file, width, endRow - job.firstRow, job.texts, job.dotsPerInch);
    // Bands of about four million pixels: few enough rows to keep memory
    // small, enough pixels to keep every thread busy.
    const int bandRows = std::clamp((4 << 20) / width, 1, 256);
    std::vector<std::uint8_t> band(static_cast<std::size_t>(bandRows) * width * 3);
    for (int top = job.firstRow; top < endRow; top += bandRows) {
        const int rows = std::min(bandRows, endRow - top);
        if (!renderer.renderRows(top, rows, band.data(), cancel)) return false;
        if (!png.write(band.data(), rows, width)) throwCannotCreate(path, file.error() ? file.error() : EIO);
        if (progress) progress(static_cast<double>(top + rows - job.firstRow) / (endRow - job.firstRow));
    }
    if (!png.finish()) throwCannotCreate(path, file.error() ? file.error() : EIO);
    if (const int error = file.commit()) throwCannotCreate(path, error);
    return true;
}

}  // namespace velto
