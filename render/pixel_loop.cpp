#include "render/pixel_loop.h"

#include "params/velto_error.h"
#include "render/axis_terms.h"
#include "render/certified_pass.h"
#include "render/column_kernel.h"
#include "render/cursor_runs.h"
#include "render/pixel_commit.h"
#include "render/trig.h"
#include "render/warp_bases.h"

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>

namespace velto {
namespace {

constexpr int side = Canvas::size;
constexpr int pixelCount = passPixelCount;

// Evaluates one column again step by step to find where it failed and why.
template <int Style, class Trig>
std::optional<PassOutcome> locateFailure(const Field& field, int i, const WarpBases& bases)
{
    for (int j = 0; j < side; ++j) {
        std::int32_t bx = 0, by = 0;
        bases.again<Style>(i * side + j, bx, by);
        floating_point::clearErrors();
        try {
            field.ringDistance<Style, Trig, Checked>(i, j, bx, by);
            floating_point::throwIfError();
        } catch (const Error& error) {
            return PassOutcome{i * side + j, error.what()};
        }
    }
    return std::nullopt;
}

// The row terms of a pass, computed once for all its columns. Every pixel
// computes its row's terms too, so a row that failed makes every column
// fail, where the checked search finds it.
struct RowTable {
    std::array<AxisTerms, side> rows;
    bool failed = false;
};

template <int Style>
void fillRowTable(const Field& field, RowTable& table)
{
    floating_point::clearErrors();
    for (int j = 0; j < side; ++j) table.rows[j] = axisTerms<Style, true>(field, j);
    table.failed = floating_point::errorRaised();
}

// Styles 1, 2 and 4 without rotation: what depends on X alone is computed
// once a column, what depends on Y alone once a row (style 4's Q follows
// the cursor in both). Same operations, same bits as pixel by pixel.
template <int Style, class Trig>
PassOutcome evaluateSeparableColumns(const Field& field, int firstColumn, int endColumn, WarpBases& bases, bool owner,
                                     const RowTable& table, std::int32_t* ring)
{
    const PassValues& v = field.values();
    const std::array<AxisTerms, side>& rows = table.rows;
    const bool rowsFailed = table.failed;
    for (int i = firstColumn; i < endColumn; ++i) {
        floating_point::clearErrors();
        const AxisTerms column = axisTerms<Style, false>(field, i);
        std::int32_t* distances = ring + i * side;
        // Style 4: the column's sine of X / Bx, for the base it was taken
        // with (bases are at least 1, so 0 means none yet).
        long double sine = 0;
        std::int32_t sineBase = 0;
        for (int j = 0; j < side; ++j) {
            std::int32_t bx = 0, by = 0;
            bases.next<Style>(owner, i * side + j, bx, by);
            const AxisTerms& row = rows[j];
            double p = column.offset, q = row.offset;
            if constexpr (Style == 1) {
                const long double Bx = bx, By = by;
                p = Unchecked::store(Bx + column.sine * (row.sine * Bx));
                q = Unchecked::store(By - column.cosine * (row.cosine * By));
            } else if constexpr (Style == 4) {
                if (bx != sineBase) {
                    sine = field.style4Sine<PlainTrig, Unchecked>(column.coordinate, bx);
                    sineBase = bx;
                }
                const long double Bx = bx;
                p = Unchecked::store(sine * (sine * Bx));
                if constexpr (std::is_same_v<Trig, FastTrig>) {
                    // Q follows the cursor pixel by pixel: the x87 sine where
                    // its error cannot change the result, else the reference.
                    MeasuredTrig::largestArgument = 0;
                    long double s2, c2;
                    MeasuredTrig::sinCos(Unchecked::step(static_cast<long double>(row.coordinate) / by), s2, c2);
                    q = Unchecked::store(s2 * (c2 * Bx));
                    const long double dQ = Field::productDifference(fabsl(Bx), q, MeasuredTrig::largestArgument);
                    distances[j] =
                        field.settleBand<4>(field.decideBand<4>(column.coordinate, row.coordinate, p, q, 0, dQ),
                                            static_cast<double>(std::int64_t{i} - v.Cx),
                                            static_cast<double>(std::int64_t{j} - v.Cy), bx, by);
                    continue;
                } else {
                    long double s2, c2;
                    Trig::sinCos(Unchecked::step(static_cast<long double>(row.coordinate) / by), s2, c2);
                    q = Unchecked::store(s2 * (c2 * Bx));
                }
            }
            distances[j] = field.toBand(field.distanceFrom<Style, Unchecked>(column.coordinate, row.coordinate, p, q));
        }
        if (rowsFailed || floating_point::errorRaised()) {
            if (auto failure = locateFailure<Style, Trig>(field, i, bases)) return *failure;
        }
    }
    floating_point::clearErrors();
    return {};
}

template <int Style, class Trig>
PassOutcome evaluateColumnsOfStyle(const Field& field, int firstColumn, int endColumn, WarpBases& bases, bool owner,
                                   const RowTable& table, std::int32_t* ring)
{
    floating_point::setUp();
    if constexpr (Style == 1 || Style == 2 || Style == 4) {
        if (field.separable())
            return evaluateSeparableColumns<Style, Trig>(field, firstColumn, endColumn, bases, owner, table, ring);
    }
    for (int i = firstColumn; i < endColumn; ++i) {
        floating_point::clearErrors();
        std::int32_t* column = ring + i * side;
        for (int j = 0; j < side; ++j) {
            std::int32_t bx = 0, by = 0;
            bases.next<Style>(owner, i * side + j, bx, by);
            column[j] = exactBand<Style, Trig>(field, static_cast<double>(std::int64_t{i} - field.values().Cx),
                                               static_cast<double>(std::int64_t{j} - field.values().Cy), bx, by);
        }
        if (floating_point::errorRaised()) {
            if (auto failure = locateFailure<Style, Trig>(field, i, bases)) return *failure;
        }
    }
    floating_point::clearErrors();
    return {};
}

// Columns are handed out to the pool's threads fifty at a time: few enough
// tasks that neighbouring tasks rarely share the cache lines of a canvas row.
constexpr int columnsPerTask = 50;
constexpr int taskCount = side / columnsPerTask;

template <class Trig>
struct PassRun {
    const Field& field;
    WarpBases& bases;
    std::thread::id owner;
    RowTable table;
    std::int32_t* ring;
    std::optional<CertifiedPass> certified;

    template <int Style>
    void prepare()
    {
        if constexpr (Style == 1 || Style == 2 || Style == 4)
            if (field.separable()) fillRowTable<Style>(field, table);
    }
    // Where no pixel can fail, the fast pass evaluates in doubles.
    template <int Style>
    void certify(VectorSet vectors)
    {
        certified.emplace(field, vectors, Style, bases);
    }
    template <int Style>
    PassOutcome evaluate(int firstColumn, int endColumn)
    {
        if (certified) {
            certified->evaluate<Style>(firstColumn, endColumn, bases, std::this_thread::get_id() == owner, ring);
            return {};
        }
        return evaluateColumnsOfStyle<Style, Trig>(field, firstColumn, endColumn, bases,
                                                   std::this_thread::get_id() == owner, table, ring);
    }
};

template <class Trig, int Style>
PassOutcome drawPixelsOfStyle(const Field& field, WarpBases& bases, WorkerPool& pool, PassOptions options,
                              std::int32_t* ring, ColorPlanes& planes, Canvas* canvas, ChangedBlocks& changed)
{
    const int threads = options.threads;
    const PassValues& v = field.values();
    PassRun<Trig> run{field, bases, std::this_thread::get_id(), {}, ring, {}};
    if (!passCanFail(v)) {
        if (std::is_same_v<Trig, FastTrig> && options.trig == TrigKind::Fast)
            run.template certify<Style>(options.vectors);
        else
            run.template prepare<Style>();
        // No pixel can fail: each column is drawn the moment it is evaluated,
        // while its values are in the cache.
        pool.run(
            taskCount,
            [&](int task) {
                const int first = task * columnsPerTask, end = first + columnsPerTask;
                run.template evaluate<Style>(first, end);
                commitColumns(v, ring, first, end, pixelCount, planes, canvas, options.vectors, changed);
            },
            threads);
        return {};
    }
    run.template prepare<Style>();
    // A pixel may fail: everything is evaluated first, and only the pixels
    // before the first failing one are drawn, as in column order.
    std::array<PassOutcome, taskCount> outcomes;
    pool.run(
        taskCount,
        [&](int task) {
            outcomes[task] = run.template evaluate<Style>(task * columnsPerTask, (task + 1) * columnsPerTask);
        },
        threads);
    PassOutcome outcome;
    for (const PassOutcome& piece : outcomes)
        if (!piece.completed()) {
            outcome = piece;
            break;
        }
    pool.run(
        taskCount,
        [&](int task) {
            commitColumns(v, ring, task * columnsPerTask, (task + 1) * columnsPerTask, outcome.stopPixel, planes,
                          canvas, options.vectors, changed);
        },
        threads);
    return outcome;
}

template <class Trig>
PassOutcome drawPixels(const Field& field, WarpBases& bases, WorkerPool& pool, PassOptions options, std::int32_t* ring,
                       ColorPlanes& planes, Canvas* canvas, ChangedBlocks& changed)
{
    return withWarpStyle(field.values().style, [&](auto style) {
        return drawPixelsOfStyle<Trig, style>(field, bases, pool, options, ring, planes, canvas, changed);
    });
}

PassOutcome drawPixelsWith(const Field& field, WarpBases& bases, WorkerPool& pool, PassOptions options,
                           std::int32_t* ring, ColorPlanes& planes, Canvas* canvas, ChangedBlocks& changed)
{
    // Columns a pass never reaches (one that throws) count as changed.
    changed = ChangedBlocks::everywhere();
    return options.trig == TrigKind::Plain
               ? drawPixels<PlainTrig>(field, bases, pool, options, ring, planes, canvas, changed)
               : drawPixels<FastTrig>(field, bases, pool, options, ring, planes, canvas, changed);
}

}  // namespace

bool passCanFail(const PassValues& v)
{
    const int style = Field::warpStyle(v.style);
    if (style >= 1 && style <= 3 && v.G == 0) return true;
    if (style == 2 && (v.Bx == 0 || v.By == 0)) return true;
    const long double reach =
        1400.0L + std::fabs(static_cast<long double>(v.Cx)) + std::fabs(static_cast<long double>(v.Cy));
    const long double plane =
        v.Z / 700.0L * reach + std::fabs(static_cast<long double>(v.Ox)) + std::fabs(static_cast<long double>(v.Oy));
    const long double warp = 2 * 4294967296.0L;  // |P|, |Q| < 2^33 for any bases and G
    const long double bound =
        (std::fabs(static_cast<long double>(v.XM1)) + std::fabs(static_cast<long double>(v.YM1))) * plane +
        (std::fabs(static_cast<long double>(v.XM2)) + std::fabs(static_cast<long double>(v.YM2))) * warp +
        std::fabs(static_cast<long double>(v.W));
    return bound >= 1.0e18L;
}

PixelLoop::PixelLoop() : ring_(pixelCount), ownPool_(std::make_unique<WorkerPool>()), pool_(*ownPool_) {}

PixelLoop::PixelLoop(WorkerPool& pool) : ring_(pixelCount), pool_(pool) {}

CursorPoint* PixelLoop::readingsFor(const PassValues& values)
{
    // Only cursor-following passes need the readings; most sessions never
    // allocate them.
    if (values.style == 4 && readings_.empty()) readings_.resize(pixelCount);
    return readings_.data();
}

PassOutcome PixelLoop::run(const Field& field, ColorPlanes& planes, Canvas& canvas, WindowHost& host,
                           PassOptions options)
{
    WarpBases bases(field.values(), host, readingsFor(field.values()));
    return drawPixelsWith(field, bases, pool_, options, ring_.data(), planes, &canvas, changed_);
}

PassOutcome PixelLoop::replay(const PassRecord& record, ColorPlanes& planes, Canvas* canvas, PassOptions options)
{
    const Field field(record.values);
    const auto draw = [&](WarpBases bases) {
        return drawPixelsWith(field, bases, pool_, options, ring_.data(), planes, canvas, changed_);
    };
    if (record.values.style != 4) return draw(WarpBases(record.values, nullptr));
    if (!cursorRunsCover(record.cursor, record.outcome.stopPixel))
        return {0, "The cursor readings do not cover the pass"};
    // A cursor that kept still gives every pixel one reading: nothing to spread.
    if (const std::optional<CursorPoint> steady = steadyReading(record.cursor))
        return draw(WarpBases(record.values, *steady));
    CursorPoint* readings = readingsFor(record.values);
    decodeCursorRuns(record.cursor, readings);
    return draw(WarpBases(record.values, readings));
}

}  // namespace velto
