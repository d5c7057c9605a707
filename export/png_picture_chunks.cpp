#include "export/png_picture_chunks.h"

#include <array>
#include <cmath>
#include <utility>

namespace velto {

void addPictureChunks(png_structp png, png_infop info, const PictureTexts& texts, int dotsPerInch)
{
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    const auto perMetre = static_cast<png_uint_32>(std::lround(dotsPerInch / 0.0254));
    png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    std::array<png_text, 2> chunks{};
    int count = 0;
    for (const auto& [keyword, text] :
         {std::pair{settingsKeyword, &texts.settings}, std::pair{recordKeyword, &texts.record}}) {
        if (text->empty()) continue;
        png_text& chunk = chunks[count++];
        chunk.compression = PNG_ITXT_COMPRESSION_zTXt;
        chunk.key = const_cast<char*>(keyword);
        chunk.text = const_cast<char*>(text->c_str());
        chunk.itxt_length = text->size();
    }
    png_set_text(png, info, chunks.data(), count);
}

}  // namespace velto
