#include "render/scaled_renderer.h"

#include "params/velto_error.h"
#include "render/color_accumulation.h"
#include "render/column_kernel.h"
#include "render/cursor_runs.h"
#include "render/pixel_loop.h"
#include "render/trig.h"

#include <algorithm>
#include <optional>
#include <string>

namespace velto {
namespace {

constexpr int side = 700;
constexpr int pieceColumns = 32;

// The point of the canvas's grid that output index n stands for, from the
// origin o, computed in extended precision and stored as a double.
double gridOffset(int n, int scale, std::int32_t origin)
{
    return static_cast<double>((static_cast<long double>(n) + 0.5L) / scale - 0.5L - origin);
}

// The cursor reading of canvas pixels in order, for a cursor-following pass.
class ReadingCursor {
public:
    explicit ReadingCursor(const std::vector<CursorRun>& runs) : runs_(runs) {}
    // Readings must be asked for in increasing pixel order after a seek.
    void seek(int pixel)
    {
        run_ = 0;
        end_ = runs_.empty() ? 0 : runs_[0].count;
        advanceTo(pixel);
    }
    CursorPoint at(int pixel)
    {
        advanceTo(pixel);
        return runs_[run_].point;
    }

private:
    void advanceTo(int pixel)
    {
        while (pixel >= end_ && run_ + 1 < runs_.size()) end_ += runs_[++run_].count;
    }
    const std::vector<CursorRun>& runs_;
    std::size_t run_ = 0;
    int end_ = 0;
};

// A piece of the output: its colour planes, [channel][column][row], rows
// counted from the bottom of the piece.
struct Piece {
    int firstColumn, columns, bottomRow, rows;
    std::vector<std::int32_t> planes;
    std::int32_t& at(int c, int column, int row)
    {
        return planes[(static_cast<std::size_t>(c) * columns + column) * rows + row];
    }
};

// The warp bases every point of the pass shares, if it does: style 4's are
// the cursor's readings, the same for all only if the cursor kept still.
std::optional<CursorPoint> sharedBases(const PassRecord& record)
{
    if (Field::warpStyle(record.values.style) != 4) return CursorPoint{record.values.Bx, record.values.By};
    const std::optional<CursorPoint> steady = steadyReading(record.cursor);
    if (!steady) return std::nullopt;
    return CursorPoint{std::max(1, steady->x), std::max(1, steady->y)};
}

// Whether the pass is proved to leave the whole piece as it is: drawn,
// its bases shared, and every point of the piece outside its band.
bool missesPiece(const PassValues& v, const std::optional<CursorPoint>& bases, const CertifiedField& certified,
                 int scale, const Piece& piece, const std::vector<double>& dy)
{
    if (!v.drawn || !bases) return false;
    return certified.boxOutside(gridOffset(piece.firstColumn, scale, v.Cx),
                                gridOffset(piece.firstColumn + piece.columns - 1, scale, v.Cx), dy.front(), dy.back(),
                                bases->x, bases->y);
}

template <int Style, class Trig>
void drawPass(const PassRecord& record, const std::optional<CursorPoint>& shared, int scale, Piece& piece,
              TrigKind trig)
{
    const PassValues& v = record.values;
    const Field field(v);
    ReadingCursor cursor(record.cursor);
    std::vector<double> dy(static_cast<std::size_t>(piece.rows));
    for (int row = 0; row < piece.rows; ++row) dy[row] = gridOffset(piece.bottomRow + row, scale, v.Cy);
    std::vector<std::int32_t> distance(static_cast<std::size_t>(piece.rows));  // in the band, or -1
    std::vector<CursorPoint> bases(Style == 4 ? static_cast<std::size_t>(piece.rows) : 0);
    // The fast reading of a pass that cannot fail goes through the doubles.
    std::optional<CertifiedField> certified;
    std::optional<ColourStep> step;
    std::vector<std::int32_t> bx, by;
    if (trig == TrigKind::Fast && !passCanFail(v)) {
        certified.emplace(field, bestVectorSet(), shared.has_value());
        if (missesPiece(v, shared, *certified, scale, piece, dy)) return;
        step.emplace(v, bestVectorSet());
        // Bases every point shares are written once for the pass.
        bx.assign(dy.size(), v.Bx);
        by.assign(dy.size(), v.By);
    }
    for (int column = 0; column < piece.columns; ++column) {
        const int I = piece.firstColumn + column;
        const int canvasColumn = I / scale;
        const double dx = gridOffset(I, scale, v.Cx);
        // A pass that stopped early drew only the canvas pixels before it:
        // in this column, the canvas rows below stop - column * 700, which
        // are the output rows below scale times that.
        const std::int64_t canvasRows = std::int64_t{record.outcome.stopPixel} - std::int64_t{canvasColumn} * side;
        const int rows = static_cast<int>(
            std::clamp<std::int64_t>(canvasRows * scale - piece.bottomRow, 0, std::int64_t{piece.rows}));
        if constexpr (Style == 4) {
            cursor.seek(canvasColumn * side + piece.bottomRow / scale);
            for (int row = 0; row < rows; ++row) {
                const CursorPoint reading = cursor.at(canvasColumn * side + (piece.bottomRow + row) / scale);
                bases[row] = {std::max(1, reading.x), std::max(1, reading.y)};
            }
        }
        if (certified) {
            // A pass that cannot fail and is not drawn paints every point in
            // the canvas colour, whatever its band.
            if (!v.drawn) {
                clearColumnPlanes(v, rows, &piece.at(0, column, 0), &piece.at(1, column, 0), &piece.at(2, column, 0));
                continue;
            }
            // A pass that cannot fail: the doubles first, as in the window.
            if constexpr (Style == 4)
                for (int row = 0; row < rows; ++row) {
                    bx[row] = bases[row].x;
                    by[row] = bases[row].y;
                }
            certifiedColumnBands<Style>(field, *certified, dx, dy.data(), bx.data(), by.data(), distance.data(), rows);
            commitColumnPlanes(v, *step, distance.data(), rows, &piece.at(0, column, 0), &piece.at(1, column, 0),
                               &piece.at(2, column, 0));
            continue;
        }
        const auto evaluate = [&](int row) -> std::int32_t {
            const std::int32_t bx = Style == 4 ? bases[row].x : v.Bx;
            const std::int32_t by = Style == 4 ? bases[row].y : v.By;
            return exactBand<Style, Trig>(field, dx, dy[row], bx, by);
        };
        floating_point::clearErrors();
        for (int row = 0; row < rows; ++row) distance[row] = evaluate(row);
        // A point between canvas pixels may fail where none of them did; it
        // keeps its colour. The flags are read per column, and per pixel
        // only in a column that raised one.
        const bool raised = floating_point::errorRaised();
        for (int row = 0; row < rows; ++row) {
            if (raised) {
                floating_point::clearErrors();
                distance[row] = evaluate(row);
                if (floating_point::errorRaised()) continue;
            }
            applyPassColour(v, distance[row], [&](int c) -> std::int32_t& { return piece.at(c, column, row); });
        }
    }
}

template <class Trig>
void drawPassOfStyle(const PassRecord& record, const std::optional<CursorPoint>& bases, int scale, Piece& piece,
                     TrigKind trig)
{
    withWarpStyle(record.values.style, [&](auto style) { drawPass<style, Trig>(record, bases, scale, piece, trig); });
}

}  // namespace

ScaledRenderer::ScaledRenderer(std::vector<PassRecord> passes, int scale, WorkerPool& pool, int maxThreads,
                               TrigKind trig)
    : passes_(std::move(passes)), scale_(scale), pool_(pool), maxThreads_(maxThreads), trig_(trig)
{
    if (scale < 1 || scale > maxScale) throw Error("The scale must be 1 to " + std::to_string(maxScale));
    for (const PassRecord& record : passes_) sharedBases_.push_back(sharedBases(record));
}

void ScaledRenderer::renderPiece(int top, int rows, int firstColumn, int endColumn, std::uint8_t* rgb)
{
    floating_point::setUp();
    Piece piece{firstColumn, endColumn - firstColumn, size() - top - rows, rows, {}};
    piece.planes.assign(std::size_t{3} * piece.columns * rows, 0);
    for (std::size_t p = 0; p < passes_.size(); ++p) {
        if (trig_ == TrigKind::Plain)
            drawPassOfStyle<PlainTrig>(passes_[p], sharedBases_[p], scale_, piece, trig_);
        else
            drawPassOfStyle<FastTrig>(passes_[p], sharedBases_[p], scale_, piece, trig_);
    }
    floating_point::clearErrors();
    const std::size_t channel = static_cast<std::size_t>(piece.columns) * rows;
    for (int line = 0; line < rows; ++line) {
        std::uint8_t* out = rgb + (static_cast<std::size_t>(line) * size() + firstColumn) * 3;
        // Output lines run from the top; a plane's column holds its rows from the bottom.
        const std::int32_t* red = piece.planes.data() + (rows - 1 - line);
        for (int column = 0; column < piece.columns; ++column, red += rows) {
            out[3 * column] = static_cast<std::uint8_t>(red[0]);
            out[3 * column + 1] = static_cast<std::uint8_t>(red[channel]);
            out[3 * column + 2] = static_cast<std::uint8_t>(red[2 * channel]);
        }
    }
}

bool ScaledRenderer::renderRows(int top, int rows, std::uint8_t* rgb, const std::atomic<bool>* cancel)
{
    const int pieces = (size() + pieceColumns - 1) / pieceColumns;
    pool_.run(
        pieces,
        [&](int k) {
            if (cancel && cancel->load(std::memory_order_relaxed)) return;
            renderPiece(top, rows, k * pieceColumns, std::min(size(), (k + 1) * pieceColumns), rgb);
        },
        maxThreads_);
    return !(cancel && cancel->load());
}

}  // namespace velto
