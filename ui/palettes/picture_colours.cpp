#include "ui/palettes/picture_colours.h"

#include "palettes/median_cut.h"
#include "params/palette.h"
#include "params/velto_error.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace {

// Pictures are cut down to this many pixels a side before their colours are
// taken: enough for their colours, quick for any size.
constexpr int sampleSide = 512;

}  // namespace

std::vector<velto::Color> pictureColours(const QString& path, int count)
{
    const std::string name = QFile::encodeName(path).toStdString();
    // A FIFO or a device would be waited on, not read.
    if (!QFileInfo(path).isFile())
        throw velto::Error("Cannot take colours from \"" + name + "\": it is not a regular file");
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        throw velto::Error("Cannot take colours from \"" + name + "\": " + reader.errorString().toStdString());
    if (image.width() > sampleSide || image.height() > sampleSide)
        image = image.scaled(sampleSide, sampleSide, Qt::KeepAspectRatio, Qt::FastTransformation);
    image = image.convertToFormat(QImage::Format_RGB32);
    std::vector<velto::Color> pixels;
    pixels.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            pixels.push_back({static_cast<std::uint8_t>(qRed(line[x])), static_cast<std::uint8_t>(qGreen(line[x])),
                              static_cast<std::uint8_t>(qBlue(line[x]))});
    }
    std::vector<velto::Color> colours = velto::medianCutColours(std::move(pixels), count);
    if (colours.size() < velto::minPaletteColours)
        throw velto::Error("Cannot take colours from \"" + name + "\": it has a single colour");
    return colours;
}
