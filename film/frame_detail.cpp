/*
 * Scores an RGB frame by summing luma steps to the right and downwards, then averaging them.
 */
#include "film/frame_detail.h"

#include <cmath>
#include <cstddef>

namespace velto {

double frameDetail(const std::uint8_t* rgb, int width, int height)
{
    if (width < 2 || height < 2) return 0;
    const auto luma = [&](int i, int j) {
        const std::uint8_t* p = rgb + 3 * (static_cast<std::size_t>(j) * static_cast<std::size_t>(width) + i);
        return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
    };
    double sum = 0;
    for (int j = 0; j + 1 < height; ++j)
        for (int i = 0; i + 1 < width; ++i) {
            const double here = luma(i, j);
            sum += std::fabs(luma(i + 1, j) - here) + std::fabs(luma(i, j + 1) - here);
        }
    // Two differences per pixel visited; the last column and row serve only as neighbours, hence
    // the early return for sizes under 2.
    return sum / (2.0 * (width - 1) * (height - 1));
}

}  // namespace velto
