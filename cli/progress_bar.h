#pragma once

#include <chrono>
#include <string>

namespace velto::cli {

// A progress line on standard error, redrawn in place: percentage, rate and
// time left. Quiet unless standard error is a terminal.
class ProgressBar {
public:
    // unit names what the rate counts ("Mpx", "pictures"); total is how
    // many of it the whole work is.
    ProgressBar(std::string unit, double total);
    ~ProgressBar();
    void update(double fraction);

private:
    std::string unit_;
    double total_;
    bool shown_;
    std::chrono::steady_clock::time_point start_, lastDrawn_;
};

}  // namespace velto::cli
