#pragma once

#include "render/camera.h"
#include "render/certified_field.h"
#include "render/colour_step.h"
#include "render/field.h"
#include "render/pass_record.h"
#include "render/pixel_loop.h"
#include "render/worker_pool.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace velto {

// How much of a record a frame shows: the first `passes` passes whole (as
// far as each went) and, of the next, its canvas pixels before stopPixel
// (whole columns from the left when a multiple of 700).
struct RecordProgress {
    std::size_t passes = 0;
    int stopPixel = 0;
    friend bool operator==(const RecordProgress&, const RecordProgress&) = default;
};

// Frames of a picture seen through a camera, drawn from its passes by the
// pass kernel, as the large renderer draws its output pixels: a frame of
// the whole canvas grid at an integer zoom k equals the k-times render, and
// at zoom 1 the canvas. The frame's colour planes are kept between frames,
// so that a frame showing more of the record through the same camera draws
// only what it adds.
class FrameRenderer {
public:
    FrameRenderer(std::vector<PassRecord> passes, int width, int height, WorkerPool& pool, int maxThreads = 0);
    ~FrameRenderer();

    int width() const { return width_; }
    int height() const { return height_; }
    RecordProgress whole() const { return {passes_.size(), 0}; }

    // The frame as 8-bit RGB, rows from the top. False when cancel was set
    // before the end (the frame is then not whole).
    bool render(const Camera& camera, RecordProgress progress, std::uint8_t* rgb,
                const std::atomic<bool>* cancel = nullptr);

private:
    void drawRows(int firstRow, int endRow, RecordProgress from, RecordProgress to);

public:
    // What a pass needs for every row of every frame, made once.
    struct DrawnPass {
        explicit DrawnPass(PassRecord passRecord);
        PassRecord record;
        Field field;
        bool canFail;
        std::optional<CertifiedField> certified;  // a pass that cannot fail and is drawn
        std::optional<ColourStep> step;
        // Where each cursor run of a cursor-following pass ends, in canvas pixels.
        std::vector<std::int32_t> cursorEnds;
    };
    // A row's camera points and their offsets from a pass's origin.
    struct RowPoints;

private:
    std::vector<DrawnPass> passes_;
    int width_, height_;
    WorkerPool& pool_;
    int maxThreads_;
    Camera camera_;
    RecordProgress drawn_;
    std::vector<std::int32_t> planes_;  // [row][channel][column]
    // The rows' points while the camera stands still (a growth film), for
    // frames of up to about a million points; made when a row is first drawn.
    std::vector<std::unique_ptr<RowPoints>> keptRows_;
};

}  // namespace velto
