#pragma once

#include "render/pass_values.h"
#include "render/window_host.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velto {

inline constexpr int passPixelCount = 700 * 700;

// Where a pass ended: every pixel before stopPixel (column-major, bottom row
// first) was written; a pass that ended early carries its error's message.
struct PassOutcome {
    int stopPixel = passPixelCount;
    std::string message;

    bool completed() const { return stopPixel >= passPixelCount; }
    friend bool operator==(const PassOutcome&, const PassOutcome&) = default;
};

// One cursor reading used by `count` consecutive pixels.
struct CursorRun {
    CursorPoint point;
    std::int32_t count = 0;
    friend bool operator==(const CursorRun& a, const CursorRun& b)
    {
        return a.point.x == b.point.x && a.point.y == b.point.y && a.count == b.count;
    }
};

// Everything that decided a pass's pixels: replaying it on the planes it
// started from gives the same planes and canvas bytes.
struct PassRecord {
    PassValues values;
    PassOutcome outcome;
    // The cursor readings of a cursor-following pass, in pixel order, for
    // the pixels it wrote; empty for other passes.
    std::vector<CursorRun> cursor;
    friend bool operator==(const PassRecord&, const PassRecord&) = default;
};

}  // namespace velto
