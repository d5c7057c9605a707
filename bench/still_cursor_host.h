#pragma once

#include "render/window_host.h"

// A screen that shows nothing and whose cursor stands still over the picture.
class StillCursorHost : public velto::WindowHost {
public:
    void beginBusy() override {}
    void endBusy() override {}
    void setWaitCursor(bool) override {}
    void repaintPicture() override {}
    velto::CursorPoint cursorOverPicture() override { return {200, 300}; }
};
