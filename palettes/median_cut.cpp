/*
 * Reduces a picture's pixels to a few of its own colours. Boxes are iterator ranges into the
 * single vector that medianCutColours() owns; splitting sorts a range in place and copies no
 * pixels, so that vector must not be resized while boxes exist. boxOf() measures a range, the main
 * loop splits the widest one, and colourOf() finally turns each box into one colour.
 */
#include "palettes/median_cut.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace velto {
namespace {

using Pixels = std::vector<Color>::iterator;

std::uint8_t channel(const Color& colour, int which)
{
    return which == 0 ? colour.red : which == 1 ? colour.green : colour.blue;
}

// A half-open range that owns nothing. The boxes never overlap, so sorting one leaves the others
// intact.
struct Box {
    Pixels begin, end;
    int widestChannel = 0;
    int width = 0;  // of the widest channel; 0: one colour, nothing to split
};

Box boxOf(Pixels begin, Pixels end)
{
    Box box{begin, end};
    for (int which = 0; which < 3; ++which) {
        // The range must not be empty, as both iterators are dereferenced; the split below keeps
        // both halves filled.
        const auto [low, high] = std::minmax_element(
            begin, end, [which](const Color& a, const Color& b) { return channel(a, which) < channel(b, which); });
        const int width = channel(*high, which) - channel(*low, which);
        // Strictly greater, so on a tie red wins over green and green over blue.
        if (width > box.width) box = {begin, end, which, width};
    }
    return box;
}

// The box's pixel nearest its pixels' mean: a colour the picture has.
Color colourOf(const Box& box)
{
    std::array<std::uint64_t, 3> sums{};
    for (Pixels p = box.begin; p != box.end; ++p)
        for (int which = 0; which < 3; ++which) sums[static_cast<std::size_t>(which)] += channel(*p, which);
    const auto n = static_cast<std::uint64_t>(box.end - box.begin);
    // Rounds half up in whole numbers: a sum of 5 over 2 pixels gives (10 + 2) / 4 = 3 for a mean
    // of 2.5.
    const auto mean = [&](std::size_t which) { return static_cast<std::uint8_t>((2 * sums[which] + n) / (2 * n)); };
    const Color centre{mean(0), mean(1), mean(2)};
    const auto distance = [&centre](const Color& c) {
        const auto d = [](int a, int b) { return (a - b) * (a - b); };
        return d(c.red, centre.red) + d(c.green, centre.green) + d(c.blue, centre.blue);
    };
    return *std::min_element(box.begin, box.end,
                             [&](const Color& a, const Color& b) { return distance(a) < distance(b); });
}

// Weights scaled by 1000 keep the order exact without floating point; the largest result, 255000,
// fits easily.
std::uint32_t brightness(const Color& c)
{
    return 299u * c.red + 587u * c.green + 114u * c.blue;
}

}  // namespace

std::vector<Color> medianCutColours(std::vector<Color> pixels, int count)
{
    if (pixels.empty() || count < 1) return {};
    std::vector<Box> boxes{boxOf(pixels.begin(), pixels.end())};
    while (static_cast<int>(boxes.size()) < count) {
        const auto widest =
            std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.width < b.width; });
        // If the widest box has a single colour, so do all the others.
        if (widest->width == 0) break;
        // A copy, because *widest is overwritten before box.end is used again, and push_back may
        // invalidate the iterator.
        const Box box = *widest;
        const int first = box.widestChannel;
        std::sort(box.begin, box.end, [first](const Color& a, const Color& b) {
            const auto key = [first](const Color& c) {
                return std::array<int, 4>{channel(c, first), c.red, c.green, c.blue};
            };
            return key(a) < key(b);
        });
        // The median, moved off a run of equal values so both halves differ.
        Pixels middle = box.begin + (box.end - box.begin) / 2;
        // Sorted values 1 5 5 5 9 have the median 5 and split before the first 5. For 5 5 5 9 that
        // would leave the first half empty, so the split moves behind the last 5. The box's width
        // is above zero, so a larger value always remains for the second half.
        const std::uint8_t at = channel(*middle, first);
        Pixels split = std::partition_point(box.begin, box.end, [&](const Color& c) { return channel(c, first) < at; });
        if (split == box.begin)
            split = std::partition_point(box.begin, box.end, [&](const Color& c) { return channel(c, first) <= at; });
        *widest = boxOf(box.begin, split);
        boxes.push_back(boxOf(split, box.end));
    }
    std::vector<Color> colours;
    for (const Box& box : boxes) colours.push_back(colourOf(box));
    std::sort(colours.begin(), colours.end(), [](const Color& a, const Color& b) {
        return std::array<std::uint32_t, 4>{brightness(a), a.red, a.green, a.blue} <
               std::array<std::uint32_t, 4>{brightness(b), b.red, b.green, b.blue};
    });
    return colours;
}

}  // namespace velto
