#pragma once

#include "render/local_clock.h"

// A clock that always shows the time it was given.
struct FixedClock : velto::LocalClock {
    velto::LocalTime time;
    explicit FixedClock(velto::LocalTime shown) : time(shown) {}
    velto::LocalTime now() const override { return time; }
};
