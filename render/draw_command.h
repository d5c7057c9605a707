#pragma once

#include "params/parameter_set.h"
#include "params/settings_slots.h"
#include "render/canvas.h"
#include "render/pass_kind.h"
#include "render/pass_record.h"
#include "render/pixel_loop.h"
#include "render/random_generator.h"
#include "render/window_host.h"

#include <optional>

namespace velto {

// The one drawing operation: Draw, Random, Clear, a click on the picture and
// the opening picture all run a pass of it.
class DrawCommand {
public:
    // Passes run on the given pool of threads.
    DrawCommand(ParameterSet& params, SettingsSlots& slots, WindowHost& host, WorkerPool& pool);

    RandomGenerator generator;
    Canvas canvas;
    ColorPlanes colorPlanes;
    bool canvasDrawn = false;

    void CanvasSpaz() { canvas.CanvasSpaz(); }

    // One pass of the given kind with the given style.
    void run(PassKind kind, int styleIndex);
    // A Draw whose random numbers come from source instead of the picture's
    // generator and whose cursor, for the cursor-following style, stands
    // still at cursor: a pass previewed apart, drawn again exactly.
    void runWith(RandomGenerator& source, CursorPoint cursor, int styleIndex);

    bool busy() const { return busy_; }
    // The record of the last pass that reached its pixels, whether it
    // completed or failed; empty when the last pass stopped before them.
    const std::optional<PassRecord>& lastPass() const { return lastPass_; }
    // Where the last pass that reached its pixels may have changed the
    // planes; it left the rest.
    const ChangedBlocks& changedBlocks() const { return pixelLoop_.changedBlocks(); }
    // How long the last pass's pixels took, for estimates of larger renders.
    double lastPassSeconds() const { return lastPassSeconds_; }
    void setPassOptions(PassOptions options) { options_ = options; }

private:
    void runFrom(PassKind kind, int styleIndex, RandomGenerator& source, WindowHost& cursorSource);
    void drawPixels(PassValues values, WindowHost& cursorSource);

    ParameterSet& params_;
    SettingsSlots& slots_;
    WindowHost& host_;
    PixelLoop pixelLoop_;
    PassOptions options_;
    bool busy_ = false;
    std::optional<PassRecord> lastPass_;
    double lastPassSeconds_ = 0.05;
};

}  // namespace velto
