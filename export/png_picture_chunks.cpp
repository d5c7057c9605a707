/*
 * Attaches a picture's metadata to a PNG that libpng is about to write. Colour space and pixel
 * density go straight into the info struct. A text within maxReadableTextBytes becomes a
 * compressed iTXt chunk; a longer one is deflated whole and spread over private chunks, which only
 * give the text back when joined in order.
 */
#include "export/png_picture_chunks.h"

#include "params/velto_error.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace velto {

namespace {

// The text as one zlib stream cut into pieces of at most a MiB.
std::vector<std::string> compressedPieces(const std::string& text)
{
    // compress2 takes the buffer's capacity in size and leaves the stream's true length there,
    // hence the resize afterwards.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string stream(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(stream.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                  static_cast<uLong>(text.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw Error("The picture's texts could not be compressed");
    stream.resize(size);
    std::vector<std::string> pieces;
    // The cut ignores content: a stream of 2.5 limits gives two full pieces and a half one, and
    // only the first starts with the zlib header.
    for (std::size_t at = 0; at < stream.size(); at += maxReadableTextBytes)
        pieces.push_back(stream.substr(at, maxReadableTextBytes));
    return pieces;
}

}  // namespace

void addPictureChunks(png_structp png, png_infop info, const PictureTexts& texts, int dotsPerInch)
{
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    // PNG counts pixels per metre: 72 per inch is 72 / 0.0254 = 2834.6, rounded to 2835.
    const auto perMetre = static_cast<png_uint_32>(std::lround(dotsPerInch / 0.0254));
    png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    std::array<png_text, 2> chunks{};
    int count = 0;
    std::vector<std::string> pieces;
    std::vector<png_unknown_chunk> privateChunks;
    for (const auto& [keyword, name, text] : {std::tuple{settingsKeyword, settingsChunk, &texts.settings},
                                              std::tuple{recordKeyword, recordChunk, &texts.record}}) {
        if (text->empty()) continue;
        if (text->size() > maxReadableTextBytes) {
            for (std::string& piece : compressedPieces(*text)) {
                pieces.push_back(std::move(piece));
                // The data pointer stays null for now: pieces may still grow and move its strings,
                // so pointers are taken once it is complete.
                png_unknown_chunk chunk{};
                std::copy_n(name, 5, chunk.name);
                chunk.size = pieces.back().size();
                // Has libpng write the chunk soon after the header, ahead of the image data.
                chunk.location = PNG_HAVE_IHDR;
                privateChunks.push_back(chunk);
            }
            continue;
        }
        png_text& chunk = chunks[count++];
        chunk.compression = PNG_ITXT_COMPRESSION_zTXt;
        chunk.key = const_cast<char*>(keyword);
        chunk.text = const_cast<char*>(text->c_str());
        chunk.itxt_length = text->size();
    }
    png_set_text(png, info, chunks.data(), count);
    // libpng copies the chunks' data here; the pieces only need to last till then.
    std::size_t next = 0;
    for (png_unknown_chunk& chunk : privateChunks) chunk.data = reinterpret_cast<png_byte*>(pieces[next++].data());
    if (!privateChunks.empty())
        png_set_unknown_chunks(png, info, privateChunks.data(), static_cast<int>(privateChunks.size()));
}

}  // namespace velto
