#pragma once

#include "render/window_host.h"

namespace velto {

// A cursor that stands still, for a cursor-following pass previewed apart
// from the window and drawn again from its preview; nothing else to show.
class StillCursor : public WindowHost {
public:
    explicit StillCursor(CursorPoint point) : point_(point) {}
    void beginBusy() override {}
    void endBusy() override {}
    void setWaitCursor(bool) override {}
    void repaintPicture() override {}
    CursorPoint cursorOverPicture() override { return point_; }

private:
    CursorPoint point_;
};

}  // namespace velto
