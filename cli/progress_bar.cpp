/*
 * Draws the progress line and works out rate and time left from the share done and the time since
 * construction.
 */
#include "cli/progress_bar.h"

#include <unistd.h>

#include <cstdio>

namespace velto::cli {

// lastDrawn_ copies start_, so start_ must stay declared before it. The first drawing thus waits
// 100 ms, and shorter work shows only its end.
ProgressBar::ProgressBar(std::string unit, double total)
    : unit_(std::move(unit)), total_(total), shown_(::isatty(STDERR_FILENO) == 1),
      start_(std::chrono::steady_clock::now()), lastDrawn_(start_)
{
}

ProgressBar::~ProgressBar()
{
    if (shown_) std::fputs("\n", stderr);
}

void ProgressBar::update(double fraction)
{
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    // A fraction of 1 skips the wait, so the finished state is drawn.
    if (fraction < 1 && now - lastDrawn_ < std::chrono::milliseconds(100)) return;
    lastDrawn_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? fraction * total_ / seconds : 0;
    // After 20 seconds at 0.25, 20 * 0.75 / 0.25 leaves 60 seconds, shown as 01:00.
    const double left = fraction > 0 ? seconds * (1 - fraction) / fraction : 0;
    constexpr int width = 30;
    // Half done fills 15 of 30 places. The fraction must lie between 0 and 1.
    const int filled = static_cast<int>(fraction * width);
    std::fprintf(stderr, "\r[%-*s] %3d%%  %.1f %s/s  %02d:%02d left ", width,
                 std::string(static_cast<std::size_t>(filled), '#').c_str(), static_cast<int>(fraction * 100), rate,
                 unit_.c_str(), static_cast<int>(left) / 60, static_cast<int>(left) % 60);
    std::fflush(stderr);
}

}  // namespace velto::cli
