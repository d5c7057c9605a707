#pragma once

#include "export/band_buffers.h"
#include "export/picture_texts.h"
#include "render/pass_record.h"
#include "render/worker_pool.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace velto {

// What a large render is asked to do.
struct ScaledPngJob {
    std::vector<PassRecord> passes;
    int scale = 1;
    // Each output pixel the mean of antiAlias x antiAlias points, the
    // centres of its sub-cells: the pixels of the render at scale *
    // antiAlias that fall in it (SampleAverage).
    int antiAlias = 1;
    // Output rows [firstRow, endRow), counted from the top; all by default.
    int firstRow = 0;
    int endRow = -1;
    int maxThreads = 0;  // 0: every thread of the pool
    // What the PNG carries besides its pixels, and the resolution it is for
    // (0: none said).
    PictureTexts texts;
    int dotsPerInch = 0;
    // A band of a picture rendered in pieces says which (pieceText).
    std::string piece;
    // Where bands' memory is kept between renders of the job's pieces.
    BandBuffers* buffers = nullptr;
};

// The rows a large render of width pixels renders and compresses at a time:
// about four million pixels, few enough rows to keep memory small, enough
// pixels to keep every thread busy.
int scaledPngBandRows(int width);

// The keyword of a piece's text chunk.
inline constexpr const char* pieceKeyword = "velto022.piece";

// Renders the picture at the job's scale band by band and writes the PNG's
// rows as each band is done (PngBandWriter), so memory stays small whatever
// the size. The
// file appears whole or not at all. progress receives the fraction done;
// cancel stops it, leaving no file, and returns false. Throws Error
// "Cannot create file "<full path>". <system text>" when it cannot be written.
bool writeScaledPng(const ScaledPngJob& job, const std::string& path, WorkerPool& pool,
                    const std::function<void(double)>& progress = {}, const std::atomic<bool>* cancel = nullptr);

}  // namespace velto
