/*
 * Makes and judges candidates, each being one more pass drawn on a copy of the document's picture.
 * captureVariationBase takes that copy, and preview draws new slider values from it, runs the
 * pass, measures the result and shrinks it to a thumbnail. What preview records is enough to make
 * the pass again: renderCandidate replays it on a fresh canvas, and applyCandidatePanel rebuilds
 * the panel. Both share their preparation with preview, so a change to prepareCandidatePass or
 * copyPixels reaches the preview and the final picture alike.
 */
#include "variations/candidate.h"

#include "render/cursor_runs.h"
#include "render/pass_preparation.h"
#include "render/no_screen.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

namespace velto {
namespace {

// A pass that moves fewer pixels than this shows as the picture it started
// from; one that leaves more than this in one colour shows as a blank.
// Measured on random candidates: blanks sit at 0 to 0.2 % changed or above
// 98 % one colour; pictures worth a look well inside both.
constexpr double minChangedShare = 0.005;
constexpr double maxCommonestShare = 0.97;
// Every fifth pixel each way: 19,600 of the 490,000.
constexpr int sampleStep = 5;

// Takes the two shares from the sample alone, but changesAPixel from the whole canvas where the
// sample shows no change.
void measure(const std::vector<std::uint8_t>& before, const Canvas& after, Candidate& candidate)
{
    int samples = 0, changed = 0;
    // The key keeps the top five bits of each channel, so the values 200 and 207 both fall under
    // 25, while 208 falls under 26.
    std::unordered_map<std::uint32_t, int> colours;
    for (int row = 0; row < Canvas::size; row += sampleStep) {
        const std::uint8_t* was = before.data() + row * Canvas::rowBytes;
        const std::uint8_t* is = after.rowFromTop(row);
        for (int byte = 0; byte < Canvas::rowBytes; byte += 3 * sampleStep) {
            ++samples;
            if (std::memcmp(was + byte, is + byte, 3) != 0) ++changed;
            // Colours a step of 8 apart count as one.
            ++colours[(std::uint32_t{is[byte]} >> 3) | (std::uint32_t{is[byte + 1]} >> 3) << 5 |
                      (std::uint32_t{is[byte + 2]} >> 3) << 10];
        }
    }
    int commonest = 0;
    for (const auto& [colour, count] : colours) commonest = std::max(commonest, count);
    candidate.changedShare = double(changed) / samples;
    candidate.commonestShare = double(commonest) / samples;
    candidate.changesAPixel = changed > 0;
    // Runs only if no sampled pixel changed, and stops at the first row that differs. A pass that
    // touched only pixels between the samples is still found.
    for (int row = 0; row < Canvas::size && !candidate.changesAPixel; ++row)
        candidate.changesAPixel =
            std::memcmp(before.data() + row * Canvas::rowBytes, after.rowFromTop(row), Canvas::rowBytes) != 0;
}

void copyPixels(const VariationBase& base, Canvas& canvas)
{
    // scanRows counts from the bottom while the base holds its rows from the top, so row 0 goes to
    // the last scan row.
    for (int row = 0; row < Canvas::size; ++row)
        std::memcpy(canvas.scanRows[Canvas::size - 1 - row], base.pixels.data() + row * Canvas::rowBytes,
                    Canvas::rowBytes);
}

// The candidate's values in a panel restored from the base, and its pass's
// values drawn as its Draw draws them.
PassValues prepareCandidatePass(ParameterSet& panel, const VariationBase& base, const Candidate& candidate)
{
    // The order matters: the restore would wipe the settings if it came after them, and
    // preparePass needs the panel with both in place.
    restoreParameters(panel, base.panel);
    applyCandidateSettings(panel, candidate.settings);
    // Starting from the stored state gives the same random values on each call, so the panel
    // rebuilt later agrees with the preview.
    RandomGenerator source{candidate.passState};
    PassValues values = preparePass(panel, source, PassKind::Draw, base.style, [] {});
    readPlacement(panel, base.drawn, values);
    return values;
}

}  // namespace

VariationBase captureVariationBase(PictureDocument& document)
{
    VariationBase base;
    base.panel = captureParameters(document.params);
    base.planes = document.draw.colorPlanes;
    const Canvas& canvas = document.draw.canvas;
    base.pixels.assign(canvas.data(), canvas.data() + Canvas::size * Canvas::rowBytes);
    base.style = document.styleIndex;
    base.drawn = document.draw.canvasDrawn;
    base.randomState = document.draw.generator.randomState;
    base.record = document.record();
    // Counted from the record just copied, so the two agree. The count feeds candidateGenerator,
    // and so a picture with another pass gets other candidates.
    base.passCount = base.record.passes.size();
    base.revision = document.revision();
    return base;
}

bool Candidate::showsSomething() const
{
    // Both limits are inclusive. With 19,600 samples, at least 98 must have changed and at most
    // 19,012 may share the commonest colour.
    return pass.outcome.completed() && changedShare >= minChangedShare && commonestShare <= maxCommonestShare;
}

Candidate CandidatePreviewer::preview(const VariationBase& base, const VariationChoice& choice, std::uint32_t index)
{
    Candidate candidate;
    candidate.index = index;
    // All of the candidate's draws come from this one generator in a fixed order: settings,
    // cursor, then the state left for the pass. Reordering them would change what each index
    // yields.
    RandomGenerator source = candidateGenerator(base.randomState, base.passCount, choice.seed, index);
    {
        // This panel serves only to read the slider ranges and positions; the pass gets a fresh
        // one below.
        ParameterSet panel;
        restoreParameters(panel, base.panel);
        candidate.settings = drawCandidateSettings(panel, choice, source);
    }
    // Only style 4 draws a cursor position. For other styles no numbers are used up here and the
    // cursor keeps its default.
    if (base.style == 4) {
        candidate.cursor.x = source.Random(Canvas::size);
        candidate.cursor.y = source.Random(Canvas::size);
    }
    candidate.passState = source.randomState;

    ParameterSet panel;
    const PassValues values = prepareCandidatePass(panel, base, candidate);
    // The last candidate left its own planes and pixels in these members, so both are reset before
    // the pass runs on them.
    planes_ = base.planes;
    copyPixels(base, canvas_);
    NoScreen cursor(candidate.cursor);
    candidate.pass.values = values;
    candidate.pass.outcome = loop_.run(Field(values), planes_, canvas_, cursor, PassOptions{});
    // The readings belong to the run just made, so they must be encoded before loop_ runs again.
    if (values.style == 4) candidate.pass.cursor = encodeCursorRuns(loop_.readings(), candidate.pass.outcome.stopPixel);
    measure(base.pixels, canvas_, candidate);
    candidate.thumbnail = thumbnailOf(canvas_);
    return candidate;
}

std::vector<std::uint8_t> thumbnailOf(const Canvas& canvas)
{
    std::vector<std::uint8_t> thumbnail(std::size_t{thumbnailRowBytes} * thumbnailSize);
    std::uint8_t* out = thumbnail.data();
    for (int row = 0; row < thumbnailSize; ++row) {
        const std::uint8_t* upper = canvas.rowFromTop(2 * row);
        const std::uint8_t* lower = canvas.rowFromTop(2 * row + 1);
        for (int byte = 0; byte < thumbnailRowBytes; ++byte) {
            // Moves two source pixels for each one written, keeping the channel: byte 4 (green of
            // pixel 1) reads column 7, and column 10 for the neighbour.
            const int column = byte / 3 * 6 + byte % 3;
            *out++ = static_cast<std::uint8_t>(
                (upper[column] + upper[column + 3] + lower[column] + lower[column + 3] + 2) / 4);
        }
    }
    return thumbnail;
}

std::unique_ptr<Canvas> renderCandidate(const VariationBase& base, const Candidate& candidate, WorkerPool& pool)
{
    auto canvas = std::make_unique<Canvas>();
    canvas->CanvasSpaz();
    copyPixels(base, *canvas);
    // Copied because the replay works on the planes, and the base must stay as it is for other
    // candidates.
    ColorPlanes planes = base.planes;
    PixelLoop loop(pool);
    loop.replay(candidate.pass, planes, canvas.get(), PassOptions{});
    return canvas;
}

void applyCandidatePanel(ParameterSet& panel, const VariationBase& base, const Candidate& candidate)
{
    // The returned values are not needed; what counts is the state the preparation leaves in the
    // panel.
    prepareCandidatePass(panel, base, candidate);
}

}  // namespace velto
