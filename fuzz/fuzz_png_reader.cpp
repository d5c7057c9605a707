// Any bytes as a picture to open: planes from a valid PNG (and the texts it
// carries), a clear message for anything else, never a crash; a PNG that
// opens reopens after Save with the same pixels.
#include "export/picture_texts.h"
#include "export/png_reader.h"
#include "export/png_writer.h"
#include "params/velto_error.h"
#include "fuzz_files.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzFile("picture.png");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    putFile(path, bytes);
    // The record and settings it may carry: never more in all than the bound.
    const velto::PictureTexts texts = velto::readPictureTexts(bytes);
    if (texts.record.size() + texts.settings.size() > velto::maxPictureTextBytes) std::abort();
    velto::ColorPlanes planes;
    try {
        velto::readCanvasPng(path, planes);
    } catch (const velto::Error&) {
        return 0;
    }
    velto::Canvas canvas;
    canvas.CanvasSpaz();
    velto::paintCanvas(planes, canvas);
    const std::string saved = fuzzFile("saved.png");
    velto::writeCanvasPng(canvas, saved);
    velto::ColorPlanes reopened;
    velto::readCanvasPng(saved, reopened);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 700; ++i)
            for (int j = 0; j < 700; ++j)
                if (reopened.at(c, i, j) != planes.at(c, i, j)) std::abort();
    return 0;
}
