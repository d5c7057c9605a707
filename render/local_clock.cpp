/*
 * Splits a single system clock reading into local calendar fields and the milliseconds within its
 * second.
 */
#include "render/local_clock.h"

#include <chrono>
#include <ctime>

namespace velto {

LocalTime SystemClock::now() const
{
    using namespace std::chrono;
    const auto moment = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(moment);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Keeps only the part below a second: 61234 ms since the epoch leaves 234.
    const auto millis = duration_cast<milliseconds>(moment.time_since_epoch()).count() % 1000;
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,           local.tm_hour,
            local.tm_min,         local.tm_sec,     static_cast<int>(millis)};
}

}  // namespace velto
