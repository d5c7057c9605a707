#pragma once

#include "document/picture_document.h"
#include "params/parameter_snapshot.h"
#include "render/canvas.h"
#include "render/pass_record.h"
#include "render/pixel_loop.h"
#include "variations/candidate_settings.h"
#include "variations/variation_choice.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace velto {

// A picture as its candidates start from: taken from the document at one
// moment, so that they can be made on another thread while it goes on.
struct VariationBase {
    ParameterSnapshot panel;
    ColorPlanes planes;
    std::vector<std::uint8_t> pixels;  // the canvas bytes, rows from the top
    int style = 1;
    bool drawn = false;
    std::uint32_t randomState = 0;
    std::size_t passCount = 0;
    std::uint64_t revision = 0;  // the document's, to know when it moved on
    PictureRecord record;        // what a candidate saved as a picture adds its pass to
};

VariationBase captureVariationBase(PictureDocument& document);

// One more pass on the picture, previewed: the values it gives the panel,
// where its own random numbers start, the pass as drawn and the canvas after it.
struct Candidate {
    std::uint32_t index = 0;
    std::vector<CandidateSetting> settings;
    std::uint32_t passState = 0;  // the generator its pass draws fade, spaz and warp bases from
    CursorPoint cursor;           // where the cursor stands for the cursor-following style
    PassRecord pass;
    // The canvas after the pass at half size (thumbnailBytes).
    std::vector<std::uint8_t> thumbnail;
    // Of a sample of the pixels: how many the pass changed, and how many
    // share the commonest colour afterwards (both 0 to 1).
    double changedShare = 0;
    double commonestShare = 0;
    // Whether the pass changed any pixel at all (every pixel compared).
    bool changesAPixel = false;

    // Whether the tile would show something: the pass completed, changed
    // more than a speck and did not leave the picture nearly one colour.
    bool showsSomething() const;
};

// Previews candidates one after another on a pool's threads, its planes and
// canvas reused from one to the next (fresh ones cost more than the pass).
class CandidatePreviewer {
public:
    explicit CandidatePreviewer(WorkerPool& pool) : loop_(pool) { canvas_.CanvasSpaz(); }
    // Candidate `index` of the base.
    Candidate preview(const VariationBase& base, const VariationChoice& choice, std::uint32_t index);

private:
    PixelLoop loop_;
    ColorPlanes planes_;
    Canvas canvas_;
};

// A canvas at half size, each pixel the rounded mean of four, in the
// canvas's byte order (blue, green, red), rows from the top.
inline constexpr int thumbnailSize = Canvas::size / 2;
inline constexpr int thumbnailRowBytes = 3 * thumbnailSize;
std::vector<std::uint8_t> thumbnailOf(const Canvas& canvas);

// The canvas after the candidate's pass, drawn again in full.
std::unique_ptr<Canvas> renderCandidate(const VariationBase& base, const Candidate& candidate, WorkerPool& pool);

// The panel a candidate's pass leaves, as its Draw would (the slot that
// pass saves is written from it).
void applyCandidatePanel(ParameterSet& panel, const VariationBase& base, const Candidate& candidate);

}  // namespace velto
