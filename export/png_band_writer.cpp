/*
 * Packs rows of 8-bit RGB into a PNG, either whole in memory or band by band into a new file.
 * libpng makes just the bytes before the image data; the IDAT and IEND chunks are put together by
 * hand from filtered rows, deflate data and a running Adler-32. In the band writer, add passes a
 * band to the hand-off, which runs compress on it, and compress writes the band as one IDAT chunk.
 * finish has to come last, since it closes the stream that the bands share.
 */
#include "export/png_band_writer.h"

#include "export/picture_texts.h"
#include "export/png_picture_chunks.h"
#include "params/file_errors.h"
#include "params/velto_error.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>

namespace velto {
namespace {

void appendToString(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void noFlush(png_structp) {}

// The only function that sees libpng's longjmp; false when it failed.
bool writeHeader(int width, int height, const PictureTexts& texts, int dotsPerInch, const std::string& keyword,
                 const std::string& text, std::string& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Without info, setjmp is not reached, so png is valid there. An error in a libpng call below
    // jumps back here with a nonzero result, and out may then hold part of a header.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendToString, noFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // With dotsPerInch at 0 or less, addPictureChunks is not called and texts goes unused.
    if (dotsPerInch > 0) addPictureChunks(png, info, texts, dotsPerInch);
    if (!keyword.empty()) {
        png_text chunk{};
        chunk.compression = PNG_TEXT_COMPRESSION_NONE;
        chunk.key = const_cast<char*>(keyword.c_str());
        chunk.text = const_cast<char*>(text.c_str());
        chunk.text_length = text.size();
        png_set_text(png, info, &chunk, 1);  // after the picture's texts, if any
    }
    // Once: writing the info again would repeat its pHYs chunk.
    png_write_info(png, info);
    // png_write_end is not called: the IDAT and IEND chunks are appended by the callers' own code.
    png_destroy_write_struct(&png, &info);
    return true;
}

// Each row's filter byte is Sub: a byte less the same colour's byte to its left.
void filterRows(const std::uint8_t* rgb, std::size_t rows, int width, std::vector<std::uint8_t>& out)
{
    const std::size_t rowBytes = std::size_t{3} * static_cast<std::size_t>(width);
    // One more byte a row for the filter type: 3 rows of width 2 take 3 * (6 + 1) = 21 bytes.
    out.resize(rows * (rowBytes + 1));
    std::uint8_t* to = out.data();
    for (std::size_t r = 0; r < rows; ++r) {
        const std::uint8_t* from = rgb + r * rowBytes;
        *to++ = 1;
        for (std::size_t k = 0; k < 3 && k < rowBytes; ++k) *to++ = from[k];
        // The difference wraps modulo 256: 10 after 250 is stored as 16, and a decoder's 250 + 16
        // wraps back to 10.
        for (std::size_t k = 3; k < rowBytes; ++k) *to++ = static_cast<std::uint8_t>(from[k] - from[k - 3]);
    }
}

}  // namespace

std::string pngChunk(const char* type, const std::string& data)
{
    std::string chunk;
    const auto length = static_cast<std::uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<char>(length >> shift));
    chunk.append(type, 4);
    chunk += data;
    // A chunk's CRC covers its type and data but not its length, hence the start at byte 4.
    const auto crc = static_cast<std::uint32_t>(crc32(
        crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(chunk.data() + 4), static_cast<uInt>(4 + data.size())));
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<char>(crc >> shift));
    return chunk;
}

std::string packedPng(std::string header, const std::uint8_t* rgb, int width, int height)
{
    // A batch's pictures, one after another on a thread, reuse its memory.
    thread_local std::vector<std::uint8_t> filtered;
    thread_local SyncDeflate deflate;
    filterRows(rgb, static_cast<std::size_t>(height), width, filtered);
    std::string data(std::begin(zlibHeader), std::end(zlibHeader));
    // The deflater is kept between calls, so it must forget the last picture before this one is
    // added.
    deflate.restart();
    deflate.add(filtered.data(), filtered.size(), data);
    data += zlibEnd(adler32Of(1, filtered.data(), filtered.size()));
    return header + pngChunk("IDAT", data) + pngChunk("IEND", {});
}

std::string pngHeader(int width, int height, const PictureTexts& texts, int dotsPerInch, const std::string& keyword,
                      const std::string& text)
{
    std::string header;
    if (!writeHeader(width, height, texts, dotsPerInch, keyword, text, header))
        throw Error("The PNG's header could not be made");
    return header;
}

PngBandWriter::PngBandWriter(const std::string& path, std::string header, int width, BandBuffers* buffers)
    : path_(path), file_(path), width_(width), buffers_(buffers), adler_(1),
      bands_([this](std::vector<std::uint8_t>& band) { compress(band); })
{
    if (file_.error() != 0) throwCannotCreate(path_, file_.error());
    // The zlib header goes out with the first band's data.
    pending_.assign(std::begin(zlibHeader), std::end(zlibHeader));
    if (const int error = file_.write(header)) throwCannotCreate(path_, error);
}

PngBandWriter::~PngBandWriter() = default;

void PngBandWriter::add(std::vector<std::uint8_t> rows)
{
    bands_.give(std::move(rows));
}

void PngBandWriter::finish()
{
    // compress uses pending_, adler_ and file_, so the bands must be done before these are
    // touched. If no band was added, pending_ still holds the zlib header and goes out with the
    // end.
    bands_.drain();
    writeChunk("IDAT", pending_ + zlibEnd(adler_));
    writeChunk("IEND", {});
    if (const int error = file_.commit()) throwCannotCreate(path_, error);
}

void PngBandWriter::writeChunk(const char* type, const std::string& data)
{
    if (const int error = file_.write(pngChunk(type, data))) throwCannotCreate(path_, error);
}

void PngBandWriter::compress(std::vector<std::uint8_t>& band)
{
    // A band must be whole rows: the division rounds down, so an incomplete last row would be left
    // out.
    filterRows(band.data(), band.size() / (std::size_t{3} * static_cast<std::size_t>(width_)), width_, filtered_);
    if (buffers_) buffers_->giveBack(std::move(band));
    // The checksum runs over the filtered bytes, filter types included, in the order of the bands.
    adler_ = adler32Of(adler_, filtered_.data(), filtered_.size());
    std::string data = std::move(pending_);
    pending_.clear();
    deflate_.add(filtered_.data(), filtered_.size(), data);
    writeChunk("IDAT", data);
}

}  // namespace velto
