#pragma once

#include "render/window_host.h"

// A screen whose cursor drifts across the picture, a step every few hundred
// readings, as a hand moves during a cursor-following pass.
class DriftingCursorHost : public velto::WindowHost {
public:
    void beginBusy() override {}
    void endBusy() override {}
    void setWaitCursor(bool) override {}
    void repaintPicture() override {}
    velto::CursorPoint cursorOverPicture() override
    {
        ++readings_;
        return {static_cast<int>(readings_ / 500 % 760) - 30, static_cast<int>(readings_ / 900 % 720) - 10};
    }

private:
    long readings_ = 0;
};
