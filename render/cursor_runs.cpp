/*
 * Run-length coding of per-pixel cursor readings: equal neighbours merge into one counted run, and
 * decoding expands the runs in order into the caller's buffer.
 */
#include "render/cursor_runs.h"

namespace velto {

std::vector<CursorRun> encodeCursorRuns(const CursorPoint* readings, int pixels)
{
    std::vector<CursorRun> runs;
    for (int k = 0; k < pixels; ++k) {
        const CursorPoint p = readings[k];
        if (!runs.empty() && runs.back().point.x == p.x && runs.back().point.y == p.y)
            ++runs.back().count;
        else
            runs.push_back({p, 1});
    }
    return runs;
}

bool decodeCursorRuns(const std::vector<CursorRun>& runs, int pixels, CursorPoint* readings)
{
    int at = 0;
    for (const CursorRun& run : runs) {
        // Comparing with the room left, before any write, keeps the run inside the buffer and
        // avoids overflowing a sum.
        if (run.count <= 0 || run.count > pixels - at) return false;
        for (int k = 0; k < run.count; ++k) readings[at + k] = run.point;
        at += run.count;
    }
    return at == pixels;
}

}  // namespace velto
