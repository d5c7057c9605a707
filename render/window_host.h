#pragma once

#include <cstdint>

namespace velto {

struct CursorPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// What the core needs from the screen. The Qt window implements it; tests use a fake.
class WindowHost {
public:
    virtual ~WindowHost() = default;

    // The Draw button reads "Busy", the wait cursor shows and the window is
    // repainted at once; endBusy() undoes all of it.
    virtual void beginBusy() = 0;
    virtual void endBusy() = 0;
    // The wait cursor alone, for commands that do not draw.
    virtual void setWaitCursor(bool on) = 0;
    virtual void repaintPicture() = 0;
    // The cursor's offset from the picture's top-left pixel, right and down;
    // outside the picture it falls below 0 or above 699. Called once for
    // every pixel of a cursor-following pass, so it must be cheap.
    virtual CursorPoint cursorOverPicture() = 0;
};

}  // namespace velto
