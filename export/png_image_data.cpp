#include "export/png_image_data.h"

#include "export/png_chunk_length.h"

#include <zlib.h>

#include <array>
#include <cstdint>

namespace velto {
namespace {

// Whether the image data inflates to no more than limit bytes; inflating
// stops as soon as it would pass it.
bool inflatesWithin(const std::string& data, std::size_t limit)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    std::array<Bytef, 16384> out;
    std::size_t total = 0;
    int status = Z_OK;
    while (status == Z_OK && total <= limit) {
        stream.next_out = out.data();
        stream.avail_out = out.size();
        status = inflate(&stream, Z_NO_FLUSH);
        total += out.size() - stream.avail_out;
        if (status == Z_BUF_ERROR && stream.avail_in == 0) break;  // the data ends early; the decoder says so
    }
    inflateEnd(&stream);
    return total <= limit;
}

}  // namespace

std::string imageDataProblem(const std::string& png, std::size_t width, std::size_t height)
{
    // Each row holds a filter byte and 3 bytes a pixel; the passes of an
    // interlaced picture add fewer than 2 filter bytes a row in all.
    const std::size_t rowData = height * (1 + 3 * width) + 2 * height;
    // Deflate adds at most 5 bytes per 16 KB stored block to what it compresses.
    const std::size_t longestData = rowData + rowData / 1024 + 4096;
    std::string data;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = pngNumberAt(png, at);
        if (length > png.size() - at - 12) return "a chunk runs past the end of the file";
        if (png.compare(at + 4, 4, "IDAT") == 0) {
            if (data.size() + length > longestData) return "it holds more image data than its picture needs";
            data.append(png, at + 8, length);
        }
        if (png.compare(at + 4, 4, "IEND") == 0) break;
        at += length + 12;
    }
    if (!inflatesWithin(data, rowData)) return "its image data inflates to more than its picture needs";
    return "";
}

}  // namespace velto
