#include "export/scaled_png.h"

#include "export/png_band_writer.h"
#include "params/velto_error.h"
#include "render/scaled_renderer.h"

#include <algorithm>

namespace velto {

int scaledPngBandRows(int width)
{
    return std::clamp((4 << 20) / width, 1, 256);
}

bool writeScaledPng(const ScaledPngJob& job, const std::string& path, WorkerPool& pool,
                    const std::function<void(double)>& progress, const std::atomic<bool>* cancel)
{
    ScaledRenderer renderer(job.passes, job.scale, pool, job.maxThreads);
    const int width = renderer.size();
    const int endRow = job.endRow < 0 ? width : job.endRow;
    if (job.firstRow < 0 || job.firstRow >= endRow || endRow > width)
        throw Error("The rows " + std::to_string(job.firstRow) + ":" + std::to_string(endRow) +
                    " are not within the picture's " + std::to_string(width));
    PngBandWriter png(
        path, pngHeader(width, endRow - job.firstRow, job.texts, job.dotsPerInch, pieceKeyword, job.piece), width);
    const int bandRows = scaledPngBandRows(width);
    for (int top = job.firstRow; top < endRow; top += bandRows) {
        const int rows = std::min(bandRows, endRow - top);
        std::vector<std::uint8_t> band(static_cast<std::size_t>(rows) * width * 3);
        if (!renderer.renderRows(top, rows, band.data(), cancel)) return false;
        png.add(std::move(band));
        if (progress) progress(static_cast<double>(top + rows - job.firstRow) / (endRow - job.firstRow));
    }
    png.finish();
    return true;
}

}  // namespace velto
