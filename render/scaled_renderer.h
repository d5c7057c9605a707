#pragma once

#include "render/pass_record.h"
#include "render/pixel_loop.h"
#include "render/worker_pool.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace velto {

// A picture drawn again from its passes on a finer grid: at scale k it is
// 700k x 700k, and output pixel (I, J) (column, row from the bottom) stands
// for the point ((I + 1/2) / k - 1/2, (J + 1/2) / k - 1/2) of the canvas's
// pixel grid. Every output pixel depends only on its position and the
// passes, so the picture is drawn in bands of rows, column pieces on the
// pool's threads. At scale 1 it is the canvas, byte for byte.
class ScaledRenderer {
public:
    // The finest grid: the largest scale, anti-aliased 4 x 4.
    static constexpr int maxScale = 128;

    ScaledRenderer(std::vector<PassRecord> passes, int scale, WorkerPool& pool, int maxThreads = 0,
                   TrigKind trig = TrigKind::Fast);

    int size() const { return 700 * scale_; }

    // Output rows [top, top + rows), counted from the top, as 8-bit RGB:
    // size() pixels a row. False when cancel was set before the end.
    bool renderRows(int top, int rows, std::uint8_t* rgb, const std::atomic<bool>* cancel = nullptr);

private:
    void renderPiece(int top, int rows, int firstColumn, int endColumn, std::uint8_t* rgb);

    std::vector<PassRecord> passes_;
    // Each pass's warp bases, where all its points share them: found once,
    // for the proofs that a pass misses a whole piece.
    std::vector<std::optional<CursorPoint>> sharedBases_;
    int scale_;
    WorkerPool& pool_;
    int maxThreads_;
    TrigKind trig_;
};

}  // namespace velto
