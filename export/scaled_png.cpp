/*
 * Renders a range of a large picture's rows into a PNG, band by band. Each band is rendered
 * directly or, with anti-aliasing, averaged down from a finer grid in smaller steps, then handed
 * to the PngBandWriter. Cancelling returns before finish is called.
 */
#include "export/scaled_png.h"

#include "export/png_band_writer.h"
#include "params/velto_error.h"
#include "render/sample_average.h"
#include "render/scaled_renderer.h"

#include <algorithm>

namespace velto {

// 4 << 20 is 4194304 pixels: width 700 would give 5991 rows, held to 256; width 70000 gives 59.
// The lower bound keeps extremely wide pictures at one row. Width must not be 0.
int scaledPngBandRows(int width)
{
    return std::clamp((4 << 20) / width, 1, 256);
}

bool writeScaledPng(const ScaledPngJob& job, const std::string& path, WorkerPool& pool,
                    const std::function<void(double)>& progress, const std::atomic<bool>* cancel)
{
    const int factor = checkedAntiAlias(job.antiAlias);
    ScaledRenderer renderer(job.passes, job.scale * factor, pool, job.maxThreads);
    const int width = renderer.size() / factor;
    // The picture is square, so its width is also its row count.
    const int endRow = job.endRow < 0 ? width : job.endRow;
    if (job.firstRow < 0 || job.firstRow >= endRow || endRow > width)
        throw Error("The rows " + std::to_string(job.firstRow) + ":" + std::to_string(endRow) +
                    " are not within the picture's " + std::to_string(width));
    BandBuffers ownBuffers;
    // ownBuffers is declared before png so that it outlives the writer using it.
    BandBuffers& buffers = job.buffers ? *job.buffers : ownBuffers;
    PngBandWriter png(path,
                      pngHeader(width, endRow - job.firstRow, job.texts, job.dotsPerInch, pieceKeyword, job.piece),
                      width, &buffers);
    // A band's rows are rendered finely a few output rows at a time, so
    // that the finer grid takes no more memory than a band does.
    const int bandRows = scaledPngBandRows(width);
    // With a fine side of 14000 and factor 2, 256 fine rows make 128 output rows a step. Without
    // the minimum of 1, a large factor could give 0 and the loop would never advance.
    const int stepRows = std::max(1, scaledPngBandRows(renderer.size()) / factor);
    std::vector<std::uint8_t> fine(factor == 1 ? 0 : static_cast<std::size_t>(stepRows) * factor * renderer.size() * 3);
    for (int top = job.firstRow; top < endRow; top += bandRows) {
        const int rows = std::min(bandRows, endRow - top);
        std::vector<std::uint8_t> band = buffers.take(static_cast<std::size_t>(rows) * width * 3);
        for (int done = 0; done < rows; done += stepRows) {
            const int step = std::min(stepRows, rows - done);
            std::uint8_t* out = band.data() + static_cast<std::size_t>(done) * width * 3;
            if (factor == 1) {
                if (!renderer.renderRows(top + done, step, out, cancel)) return false;
                continue;
            }
            // Output row t covers fine rows from t * factor: rows 10 to 12 at factor 2 need fine
            // rows 20 to 25.
            if (!renderer.renderRows((top + done) * factor, step * factor, fine.data(), cancel)) return false;
            SampleAverage average(width, step, factor);
            average.add(fine.data());
            average.result(out);
        }
        png.add(std::move(band));
        // Measured against the requested rows, so a piece also ends at 1.
        if (progress) progress(static_cast<double>(top + rows - job.firstRow) / (endRow - job.firstRow));
    }
    png.finish();
    return true;
}

}  // namespace velto
