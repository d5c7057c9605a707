/*
 * Writes text as a QR code, PNG or SVG. modulesOf() encodes it into a square grid, svgOf() or
 * pngOf() draws the grid in memory, and writeQrCode() writes the result only once it is complete.
 * Both drawings use the same border and module size, so they have equal sides.
 */
#include "ui/picture/picture_qr.h"

#include "params/atomic_file.h"
#include "params/velto_error.h"

#include <QBuffer>
#include <QImage>

#include <qrencode.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Counted in modules: the light margin a QR code needs around it to be found by readers.
constexpr int border = 4;
constexpr int pixelsPerModule = 8;

struct Modules {
    int width = 0;
    std::vector<bool> dark;
    // Modules lie row by row; x and y must be within 0 to width - 1, as nothing checks them.
    bool at(int x, int y) const { return dark[static_cast<std::size_t>(y * width + x)]; }
};

Modules modulesOf(const std::string& text)
{
    if (text.size() > maxQrCodeBytes)
        throw velto::Error("The picture's code is " + std::to_string(text.size()) +
                           " bytes, too long for a QR code (at most " + std::to_string(maxQrCodeBytes) +
                           "); copy the code as text instead");
    // Version 0 lets the library choose the smallest code that fits, and level L leaves the most
    // room for data. The pointer frees the code on every way out.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0,
                          QR_ECLEVEL_L),
        &QRcode_free);
    if (!code) throw velto::Error("Cannot make a QR code of the picture's code: " + std::string(std::strerror(errno)));
    Modules modules{code->width, {}};
    const auto count = static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width);
    // The lowest bit of each byte says dark; the others hold the library's own marks.
    for (std::size_t k = 0; k < count; ++k) modules.dark.push_back(code->data[k] & 1);
    return modules;
}

// Each row's runs of dark modules as one rectangle, eight units a module
// and no scaling, so that every renderer draws them edge to edge.
std::string svgOf(const Modules& modules)
{
    const auto units = [](int modules) { return std::to_string(modules * pixelsPerModule); };
    const std::string side = units(modules.width + 2 * border);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      side + "\" height=\"" + side + "\" viewBox=\"0 0 " + side + " " + side +
                      "\" shape-rendering=\"crispEdges\">\n<rect width=\"" + side + "\" height=\"" + side +
                      "\" fill=\"#fff\"/>\n";
    for (int y = 0; y < modules.width; ++y)
        for (int x = 0; x < modules.width;) {
            if (!modules.at(x, y)) {
                ++x;
                continue;
            }
            // The module at x is dark, so end moves at least one past it and the loop always
            // advances. A run of 7 from x = 0 becomes one rectangle at 32, 56 wide.
            int end = x;
            while (end < modules.width && modules.at(end, y)) ++end;
            svg += "<rect x=\"" + units(x + border) + "\" y=\"" + units(y + border) + "\" width=\"" + units(end - x) +
                   "\" height=\"" + units(1) + "\" fill=\"#000\"/>\n";
            x = end;
        }
    return svg + "</svg>\n";
}

std::string pngOf(const Modules& modules)
{
    const int side = (modules.width + 2 * border) * pixelsPerModule;
    // One byte a pixel, so memset() below can count in pixels. Module (0, 0) fills columns and
    // rows 32 to 39.
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < modules.width; ++y)
        for (int x = 0; x < modules.width; ++x)
            if (modules.at(x, y))
                for (int dy = 0; dy < pixelsPerModule; ++dy) {
                    uchar* line = image.scanLine((y + border) * pixelsPerModule + dy);
                    std::memset(line + (x + border) * pixelsPerModule, 0, pixelsPerModule);
                }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

}  // namespace

void writeQrCode(const std::string& text, const std::string& path)
{
    const Modules modules = modulesOf(text);
    // The length is checked first, as a shorter path would make the start position wrap round. Any
    // ending but a lower-case .svg gives a PNG.
    const bool svg = path.size() >= 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
    if (const int error = velto::replaceFileWhole(path, svg ? svgOf(modules) : pngOf(modules)))
        throw velto::Error("Cannot write \"" + path + "\": " + std::strerror(error));
}
