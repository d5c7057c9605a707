#include "history/plane_delta.h"

namespace velto {
namespace {

// A token is either 0x00 and the length of a run of unchanged values, or a
// changed value's zig-zag difference; both as little-endian base-128
// numbers. A difference is never 0, so its first byte is never 0x00.
void putNumber(std::vector<std::uint8_t>& out, std::uint32_t n)
{
    while (n >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(n | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(n));
}

std::uint32_t takeNumber(const std::uint8_t*& at)
{
    std::uint32_t n = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t byte = *at++;
        n |= std::uint32_t{byte & 0x7Fu} << shift;
        if (!(byte & 0x80)) return n;
    }
}

std::uint32_t zigZag(std::uint32_t difference)
{
    return (difference << 1) ^ (0u - (difference >> 31));
}

std::uint32_t unZigZag(std::uint32_t n)
{
    return (n >> 1) ^ (0u - (n & 1));
}

}  // namespace

PlaneDelta PlaneDelta::between(const ColorPlanes& before, const ColorPlanes& after)
{
    PlaneDelta delta;
    std::vector<std::uint8_t>& out = delta.encoded_;
    const auto* a = reinterpret_cast<const std::uint32_t*>(before.data());
    const auto* b = reinterpret_cast<const std::uint32_t*>(after.data());
    const std::size_t count = ColorPlanes::valueCount;
    for (std::size_t k = 0; k < count;) {
        std::size_t same = k;
        while (same < count && a[same] == b[same]) ++same;
        if (same > k) {
            out.push_back(0);
            putNumber(out, static_cast<std::uint32_t>(same - k));
            k = same;
            continue;
        }
        putNumber(out, zigZag(b[k] - a[k]));
        ++k;
    }
    out.shrink_to_fit();
    return delta;
}

void PlaneDelta::replay(ColorPlanes& planes, int direction) const
{
    auto* values = reinterpret_cast<std::uint32_t*>(planes.data());
    const std::uint8_t* at = encoded_.data();
    const std::uint8_t* end = at + encoded_.size();
    std::size_t k = 0;
    while (at < end) {
        if (*at == 0) {
            ++at;
            k += takeNumber(at);
            continue;
        }
        const std::uint32_t difference = unZigZag(takeNumber(at));
        values[k++] += direction > 0 ? difference : 0u - difference;
    }
}

}  // namespace velto
