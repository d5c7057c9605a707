/*
 * Averages finer images into output pixels. Adding accumulates channel sums and a sample count;
 * reading the result divides them and resets neither, so more images can follow.
 */
#include "render/sample_average.h"

#include "params/velto_error.h"

#include <algorithm>
#include <string>

namespace velto {

int checkedAntiAlias(int antiAlias)
{
    if (antiAlias < 1 || antiAlias > maxAntiAlias)
        throw Error("Anti-aliasing must be 1 to " + std::to_string(maxAntiAlias));
    return antiAlias;
}

SampleAverage::SampleAverage(int width, int height, int factor)
    : width_(width), height_(height), factor_(factor),
      sums_(std::size_t{3} * static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0)
{
}

void SampleAverage::add(const std::uint8_t* fineRgb)
{
    const std::size_t fineRow = std::size_t{3} * static_cast<std::size_t>(width_) * factor_;
    for (int j = 0; j < height_; ++j) {
        std::uint32_t* sums = sums_.data() + std::size_t{3} * width_ * j;
        for (int b = 0; b < factor_; ++b) {
            const std::uint8_t* fine = fineRgb + fineRow * (static_cast<std::size_t>(j) * factor_ + b);
            // Output pixel i covers factor_ fine columns from i * factor_: with factor 2, pixel 3
            // sums columns 6 and 7.
            for (int i = 0; i < width_; ++i)
                for (int a = 0; a < factor_; ++a)
                    for (int c = 0; c < 3; ++c) sums[3 * i + c] += fine[3 * (i * factor_ + a) + c];
        }
    }
    samples_ += static_cast<std::uint32_t>(factor_ * factor_);
}

void SampleAverage::result(std::uint8_t* rgb) const
{
    // With nothing added, the 1 avoids a division by zero and the output is black. A sum of 5 over
    // 2 samples gives (5 + 1) / 2 = 3.
    const std::uint32_t n = std::max<std::uint32_t>(samples_, 1);
    std::transform(sums_.begin(), sums_.end(), rgb,
                   [n](std::uint32_t sum) { return static_cast<std::uint8_t>((sum + n / 2) / n); });
}

}  // namespace velto
