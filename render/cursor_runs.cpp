/*
 * Run-length coding of per-pixel cursor readings, where decoding writes without bounds and so
 * relies on the counts having been checked first.
 */
#include "render/cursor_runs.h"

#include <algorithm>

namespace velto {

std::vector<CursorRun> encodeCursorRuns(const CursorPoint* readings, int pixels)
{
    std::vector<CursorRun> runs;
    for (int k = 0; k < pixels; ++k) {
        const CursorPoint p = readings[k];
        // Only neighbours merge: readings A A B A give counts 2, 1, 1.
        if (!runs.empty() && runs.back().point.x == p.x && runs.back().point.y == p.y)
            ++runs.back().count;
        else
            runs.push_back({p, 1});
    }
    return runs;
}

bool cursorRunsCover(const std::vector<CursorRun>& runs, int pixels)
{
    int at = 0;
    for (const CursorRun& run : runs) {
        // Comparing with the pixels left keeps the sum from overflowing; for 10 pixels, runs of 6
        // and 5 fail as 5 > 4.
        if (run.count <= 0 || run.count > pixels - at) return false;
        at += run.count;
    }
    return at == pixels;
}

void decodeCursorRuns(const std::vector<CursorRun>& runs, CursorPoint* readings)
{
    // fill_n returns the end of its output, where the next run starts.
    for (const CursorRun& run : runs) readings = std::fill_n(readings, run.count, run.point);
}

std::optional<CursorPoint> steadyReading(const std::vector<CursorRun>& runs)
{
    if (runs.empty()) return std::nullopt;
    const CursorPoint first = runs.front().point;
    // Comparing points, not counting runs, also accepts split runs of one reading.
    for (const CursorRun& run : runs)
        if (run.point.x != first.x || run.point.y != first.y) return std::nullopt;
    return first;
}

}  // namespace velto
