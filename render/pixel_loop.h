#pragma once

#include "render/canvas.h"
#include "render/changed_blocks.h"
#include "render/field.h"
#include "render/pass_record.h"
#include "render/vector_sets.h"
#include "render/window_host.h"
#include "render/worker_pool.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace velto {

// Fast: vector doubles, then x87 sines, where bounds prove them right;
// X87: the x87 sines alone; Plain: the C library's sine everywhere. All give
// the same picture.
enum class TrigKind { Fast, X87, Plain };

// How a pass computes; every choice gives the same picture.
struct PassOptions {
    TrigKind trig = TrigKind::Fast;
    int threads = 0;                      // at most this many; 0: every core
    VectorSet vectors = bestVectorSet();  // for the fast pass
};

// Whether any pixel of the pass can raise a floating-point error: a spaz
// value or a warp base of 0 that is divided by, or a ring distance that
// could leave the 64-bit range of its rounding. Any other value stays far
// inside the extended range. False is a promise; true may be cautious.
bool passCanFail(const PassValues& values);

// Visits every pixel as the columns left to right and rows bottom to top
// would: columns are handed out to a pool of threads, and where no pixel can
// fail each is drawn as soon as its field is known; where one can, the
// field comes first and only the pixels before the first failing one are
// drawn. The canvas given must show the planes' low bytes (paintCanvas), as
// every pass leaves it.
class PixelLoop {
public:
    // With a pool of threads of its own, or sharing one.
    PixelLoop();
    explicit PixelLoop(WorkerPool& pool);

    // A pass drawn live; a cursor-following one reads the cursor from host
    // and leaves each pixel's reading in readings().
    PassOutcome run(const Field& field, ColorPlanes& planes, Canvas& canvas, WindowHost& host, PassOptions options);
    // A pass replayed from its record; without a canvas (null), the planes
    // alone.
    PassOutcome replay(const PassRecord& record, ColorPlanes& planes, Canvas* canvas, PassOptions options);

    const CursorPoint* readings() const { return readings_.data(); }
    // Where the last pass may have changed the planes; it left the rest.
    const ChangedBlocks& changedBlocks() const { return changed_; }

private:
    CursorPoint* readingsFor(const PassValues& values);

    // Ring distance of each pixel inside the band, -1 outside; column-major.
    std::vector<std::int32_t> ring_;
    ChangedBlocks changed_;
    // The cursor reading of each pixel of a cursor-following pass.
    std::vector<CursorPoint> readings_;
    std::unique_ptr<WorkerPool> ownPool_;
    WorkerPool& pool_;
};

}  // namespace velto
