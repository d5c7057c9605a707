#pragma once

#include "export/band_buffers.h"
#include "export/sync_deflate.h"
#include "params/atomic_file.h"
#include "render/hand_off.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velto {

// An 8-bit RGB PNG written band of rows by band of rows: each band is
// filtered (each row from its own left neighbours only) and compressed on a
// thread of its own while the caller renders the next, its compressed data
// ending on a sync flush. So the image data of pieces of a picture written
// this way joins by concatenation. The file appears whole or not at all.
class PngBandWriter {
public:
    // header: the PNG's bytes up to its image data (pngHeader). Bands
    // written go back to buffers, where given.
    PngBandWriter(const std::string& path, std::string header, int width, BandBuffers* buffers = nullptr);
    ~PngBandWriter();
    PngBandWriter(const PngBandWriter&) = delete;
    PngBandWriter& operator=(const PngBandWriter&) = delete;

    // Rows of 8-bit RGB, left to right, from the top. Throws Error naming
    // the file when writing failed.
    void add(std::vector<std::uint8_t> rows);
    // Ends the image data and the file, and puts it in place.
    void finish();

private:
    void compress(std::vector<std::uint8_t>& band);
    void writeChunk(const char* type, const std::string& data);

    std::string path_;
    NewFile file_;
    int width_;
    BandBuffers* buffers_;
    SyncDeflate deflate_;
    std::uint32_t adler_;
    std::string pending_;  // bytes of image data not yet written: the zlib header at first
    std::vector<std::uint8_t> filtered_;
    HandOff<std::vector<std::uint8_t>> bands_;  // last: its thread uses the rest
};

// The bytes of a PNG before its image data: signature, header, the
// picture's chunks and, where given, a tEXt chunk of keyword and text.
struct PictureTexts;
std::string pngHeader(int width, int height, const PictureTexts& texts, int dotsPerInch,
                      const std::string& keyword = {}, const std::string& text = {});
// A chunk of that type: length, type, data and CRC.
std::string pngChunk(const char* type, const std::string& data);
// A whole PNG after its header, its rows (8-bit RGB from the top) packed as
// the band writer packs them.
std::string packedPng(std::string header, const std::uint8_t* rgb, int width, int height);

}  // namespace velto
