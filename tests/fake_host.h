#pragma once

#include "render/window_host.h"

#include <vector>

// Records what the core asks of the screen and serves a fixed cursor.
class FakeHost : public velto::WindowHost {
public:
    void beginBusy() override { events.push_back(Event::BusyOn); }
    void endBusy() override { events.push_back(Event::BusyOff); }
    void setWaitCursor(bool on) override { events.push_back(on ? Event::WaitOn : Event::WaitOff); }
    void repaintPicture() override { events.push_back(Event::Repaint); }
    velto::CursorPoint cursorOverPicture() override { return cursor; }

    enum class Event { BusyOn, BusyOff, WaitOn, WaitOff, Repaint };
    std::vector<Event> events;
    velto::CursorPoint cursor{350, 350};
};
