#pragma once

#include <cstdint>
#include <vector>

namespace velto {

// Anti-aliasing takes at most 4 x 4 points a pixel.
inline constexpr int maxAntiAlias = 4;

// antiAlias when it is 1 to maxAntiAlias; otherwise throws Error.
int checkedAntiAlias(int antiAlias);

// Anti-aliasing and motion blur: an output pixel is the mean of the
// factor x factor pixels of a finer image that fall in it, over every
// image added (one per moment of an open shutter). Each channel is
// rounded once, half up: (sum + n / 2) / n for n samples.
class SampleAverage {
public:
    // An output of width x height pixels from images of width * factor x
    // height * factor.
    SampleAverage(int width, int height, int factor);

    // A finer image, 8-bit RGB, rows from the top.
    void add(const std::uint8_t* fineRgb);
    // The mean of what was added, 8-bit RGB, rows from the top.
    void result(std::uint8_t* rgb) const;

private:
    int width_, height_, factor_;
    std::uint32_t samples_ = 0;
    std::vector<std::uint32_t> sums_;
};

}  // namespace velto
