#pragma once

#include "render/window_host.h"

namespace velto {

// The host of a run without a window: nothing to show, and a cursor that
// rests where it is put (cursor-following passes read it).
class NoScreen : public WindowHost {
public:
    explicit NoScreen(CursorPoint cursor = {350, 350}) : cursor_(cursor) {}
    void beginBusy() override {}
    void endBusy() override {}
    void setWaitCursor(bool) override {}
    void repaintPicture() override {}
    CursorPoint cursorOverPicture() override { return cursor_; }

private:
    CursorPoint cursor_;
};

}  // namespace velto
