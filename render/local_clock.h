#pragma once

namespace velto {

struct LocalTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// The local wall clock, replaceable in tests.
class LocalClock {
public:
    virtual ~LocalClock() = default;
    virtual LocalTime now() const = 0;
};

// The system's local time.
class SystemClock : public LocalClock {
public:
    LocalTime now() const override;
};

}  // namespace velto
