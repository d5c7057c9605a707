#include "render/frame_renderer.h"

#include "params/velto_error.h"
#include "render/color_accumulation.h"
#include "render/column_kernel.h"
#include "render/cursor_runs.h"
#include "render/floating_point.h"
#include "render/trig.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace velto {
namespace {

constexpr int rowsPerTask = 4;

// The points of one frame row that a pass draws, gathered: their offsets
// from the pass's origin, warp bases and colour planes.
struct Gathered {
    std::vector<int> column;
    std::vector<double> dx, dy;
    std::vector<std::int32_t> bx, by, band, red, green, blue;
    void resize(std::size_t n)
    {
        for (auto* v : {&bx, &by, &band, &red, &green, &blue}) v->resize(n);
        column.resize(n);
        dx.resize(n);
        dy.resize(n);
    }
    // Warp bases all count points share, written once for the passes that
    // share them.
    void shareBases(std::int32_t x, std::int32_t y, int count)
    {
        if (shared == std::pair{x, y} && count <= sharedCount) return;
        std::fill_n(bx.begin(), count, x);
        std::fill_n(by.begin(), count, y);
        shared = std::pair{x, y};
        sharedCount = count;
    }
    // Each point's own bases.
    void setBases(int n, CursorPoint bases)
    {
        shared.reset();
        bx[static_cast<std::size_t>(n)] = bases.x;
        by[static_cast<std::size_t>(n)] = bases.y;
    }

private:
    std::optional<std::pair<std::int32_t, std::int32_t>> shared;
    int sharedCount = 0;
};

// About 48 MB of kept points at most: a 1024 x 1024 frame.
constexpr long keptPointsLimit = 1L << 20;

}  // namespace

// A frame row's points, the canvas pixels they fall in, and their offsets
// from the origin of the last pass that drew them all: passes keep their
// origin until it is moved, so the offsets (each a difference in extended
// precision rounded to a double) are made once for the passes that share it.
struct FrameRenderer::RowPoints {
    std::vector<CameraPoint> points;
    std::int32_t firstPixel = 0, lastPixel = 0;
    std::vector<double> dx, dy;
    std::optional<std::pair<std::int32_t, std::int32_t>> origin;
    // Taken through the frame's camera (kept rows are taken again, in the
    // memory they have, when the camera moves).
    bool current = false;

    void take(const CameraView& view, int j, int width)
    {
        current = true;
        points.resize(static_cast<std::size_t>(width));
        view.row(j, width, points.data());
        const auto [lowest, highest] = std::minmax_element(
            points.begin(), points.end(), [](const CameraPoint& a, const CameraPoint& b) { return a.pixel < b.pixel; });
        firstPixel = lowest->pixel;
        lastPixel = highest->pixel;
        origin.reset();
    }
    void offsetsFrom(std::int32_t cx, std::int32_t cy)
    {
        if (origin == std::pair{cx, cy}) return;
        dx.resize(points.size());
        dy.resize(points.size());
        for (std::size_t n = 0; n < points.size(); ++n) {
            dx[n] = static_cast<double>(points[n].x - cx);
            dy[n] = static_cast<double>(points[n].y - cy);
        }
        origin = std::pair{cx, cy};
    }
};

namespace {

CursorPoint cursorAt(const PassRecord& record, const std::vector<std::int32_t>& ends, std::int32_t pixel)
{
    const auto run = std::upper_bound(ends.begin(), ends.end(), pixel) - ends.begin();
    return record.cursor[static_cast<std::size_t>(std::min<std::ptrdiff_t>(run, ends.size() - 1))].point;
}

template <int Style>
void drawPassOnRow(const FrameRenderer::DrawnPass& pass, FrameRenderer::RowPoints& row, std::int32_t from,
                   std::int32_t to, std::int32_t* planes, Gathered& g)
{
    const PassRecord& record = pass.record;
    const PassValues& v = record.values;
    const std::vector<CameraPoint>& points = row.points;
    const int width = static_cast<int>(points.size());
    to = std::min(to, record.outcome.stopPixel);
    g.resize(points.size());
    // A pass that draws every point of the row (most do) takes the row's
    // offsets and works on its planes where they are; else its points are
    // gathered, and put back after.
    const bool every = from <= row.firstPixel && row.lastPixel < to;
    int count = 0;
    const double* dx = g.dx.data();
    const double* dy = g.dy.data();
    if (every) {
        row.offsetsFrom(v.Cx, v.Cy);
        dx = row.dx.data();
        dy = row.dy.data();
        count = width;
    } else {
        for (int i = 0; i < width; ++i) {
            const CameraPoint& p = points[static_cast<std::size_t>(i)];
            if (p.pixel < from || p.pixel >= to) continue;
            g.column[count] = i;
            g.dx[count] = static_cast<double>(p.x - v.Cx);
            g.dy[count] = static_cast<double>(p.y - v.Cy);
            ++count;
        }
    }
    if (count == 0) return;
    if constexpr (Style == 4) {
        for (int n = 0; n < count; ++n) {
            const int i = every ? n : g.column[n];
            const CursorPoint reading = cursorAt(record, pass.cursorEnds, points[static_cast<std::size_t>(i)].pixel);
            g.setBases(n, {std::max(1, reading.x), std::max(1, reading.y)});
        }
    } else {
        g.shareBases(v.Bx, v.By, count);
    }
    std::int32_t* red = every ? planes : g.red.data();
    std::int32_t* green = every ? planes + width : g.green.data();
    std::int32_t* blue = every ? planes + 2 * width : g.blue.data();
    if (!every)
        for (int n = 0; n < count; ++n) {
            const int i = g.column[n];
            red[n] = planes[i];
            green[n] = planes[width + i];
            blue[n] = planes[2 * width + i];
        }
    const Field& field = pass.field;
    if (!pass.canFail && !v.drawn) {
        // Not drawn and unable to fail: every point takes the canvas colour.
        clearColumnPlanes(v, count, red, green, blue);
    } else if (!pass.canFail) {
        certifiedPointBands<Style>(field, *pass.certified, dx, dy, g.bx.data(), g.by.data(), g.band.data(), count);
        commitColumnPlanes(v, *pass.step, g.band.data(), count, red, green, blue);
    } else {
        // A point may fail where no canvas pixel did; it keeps its colour.
        for (int n = 0; n < count; ++n) {
            floating_point::clearErrors();
            const std::int32_t band = exactBand<Style, FastTrig>(field, dx[n], dy[n], g.bx[n], g.by[n]);
            if (floating_point::errorRaised()) continue;
            applyPassColour(v, band, [&](int c) -> std::int32_t& {
                return c == 0 ? red[n] : c == 1 ? green[n] : blue[n];
            });
        }
        floating_point::clearErrors();
    }
    if (!every)
        for (int n = 0; n < count; ++n) {
            const int i = g.column[n];
            planes[i] = red[n];
            planes[width + i] = green[n];
            planes[2 * width + i] = blue[n];
        }
}

}  // namespace

FrameRenderer::DrawnPass::DrawnPass(PassRecord passRecord)
    : record(std::move(passRecord)), field(record.values), canFail(passCanFail(record.values))
{
    if (!canFail && record.values.drawn) {
        // A still cursor gives every point of a cursor-following pass its bases.
        certified.emplace(field, bestVectorSet(), steadyReading(record.cursor).has_value());
        step.emplace(record.values, bestVectorSet());
    }
    std::int32_t end = 0;
    for (const CursorRun& run : record.cursor) cursorEnds.push_back(end += run.count);
}

FrameRenderer::FrameRenderer(std::vector<PassRecord> passes, int width, int height, WorkerPool& pool, int maxThreads)
    : width_(width), height_(height), pool_(pool), maxThreads_(maxThreads)
{
    if (width < 1 || height < 1) throw Error("A frame needs at least one pixel each way");
    passes_.reserve(passes.size());
    for (PassRecord& record : passes) passes_.emplace_back(std::move(record));
    planes_.assign(std::size_t{3} * static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
}

FrameRenderer::~FrameRenderer() = default;

bool FrameRenderer::render(const Camera& camera, RecordProgress progress, std::uint8_t* rgb,
                           const std::atomic<bool>* cancel)
{
    progress.passes = std::min(progress.passes, passes_.size());
    const bool goesOn =
        camera == camera_ && (drawn_.passes < progress.passes ||
                              (drawn_.passes == progress.passes && drawn_.stopPixel <= progress.stopPixel));
    if (!goesOn) {
        std::fill(planes_.begin(), planes_.end(), 0);
        drawn_ = {};
        camera_ = camera;
        for (const std::unique_ptr<RowPoints>& row : keptRows_)
            if (row) row->current = false;
    }
    if (keptRows_.empty() && static_cast<long>(width_) * height_ <= keptPointsLimit)
        keptRows_.resize(static_cast<std::size_t>(height_));
    const RecordProgress from = drawn_;
    const int tasks = (height_ + rowsPerTask - 1) / rowsPerTask;
    std::atomic<bool> stopped{false};
    pool_.run(
        tasks,
        [&](int k) {
            if (cancel && cancel->load(std::memory_order_relaxed)) {
                stopped = true;
                return;
            }
            drawRows(k * rowsPerTask, std::min(height_, (k + 1) * rowsPerTask), from, progress);
        },
        maxThreads_);
    if (stopped) {
        // Some rows went on and others did not: the next frame starts afresh.
        camera_ = Camera{-1, -1, 0, 0};
        return false;
    }
    drawn_ = progress;
    const std::size_t rowValues = std::size_t{3} * static_cast<std::size_t>(width_);
    for (int j = 0; j < height_; ++j) {
        const std::int32_t* row = planes_.data() + rowValues * static_cast<std::size_t>(j);
        std::uint8_t* out = rgb + rowValues * static_cast<std::size_t>(j);
        for (int i = 0; i < width_; ++i)
            for (int c = 0; c < 3; ++c) out[3 * i + c] = static_cast<std::uint8_t>(row[c * width_ + i]);
    }
    return true;
}

void FrameRenderer::drawRows(int firstRow, int endRow, RecordProgress from, RecordProgress to)
{
    floating_point::setUp();
    const CameraView view(camera_, width_, height_);
    RowPoints own;
    Gathered gathered;
    const std::size_t rowValues = std::size_t{3} * static_cast<std::size_t>(width_);
    for (int j = firstRow; j < endRow; ++j) {
        // Each row is one task's: its kept points are its own.
        std::unique_ptr<RowPoints>* kept = keptRows_.empty() ? nullptr : &keptRows_[static_cast<std::size_t>(j)];
        if (kept && !*kept) *kept = std::make_unique<RowPoints>();
        RowPoints& row = kept ? **kept : own;
        if (!kept || !row.current) row.take(view, j, width_);
        std::int32_t* planes = planes_.data() + rowValues * static_cast<std::size_t>(j);
        for (std::size_t p = from.passes; p <= to.passes && p < passes_.size(); ++p) {
            const std::int32_t first = p == from.passes ? from.stopPixel : 0;
            const std::int32_t end = p == to.passes ? to.stopPixel : passPixelCount;
            if (first >= end) continue;
            withWarpStyle(passes_[p].record.values.style,
                          [&](auto style) { drawPassOnRow<style>(passes_[p], row, first, end, planes, gathered); });
        }
    }
    floating_point::clearErrors();
}

}  // namespace velto
