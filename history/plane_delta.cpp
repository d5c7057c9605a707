#include "history/plane_delta.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace velto {
namespace {

// A token is either 0x00 and the length of a run of unchanged values, or a
// changed value's zig-zag difference; both as little-endian base-128
// numbers. A difference is never 0, so its first byte is never 0x00.
std::uint8_t* putNumber(std::uint8_t* out, std::uint32_t n)
{
    while (n >= 0x80) {
        *out++ = static_cast<std::uint8_t>(n | 0x80);
        n >>= 7;
    }
    *out++ = static_cast<std::uint8_t>(n);
    return out;
}

// At most five bytes a token, and a run's marker.
constexpr std::size_t largestToken = 6;

// Where the values first differ from k on. Changes come in runs of a few
// values where a band crosses, so the next few are looked at one by one;
// past them, sixteen at a time (most values of a step are unchanged).
std::size_t firstDifference(const std::uint32_t* a, const std::uint32_t* b, std::size_t k, std::size_t count)
{
    for (const std::size_t near = std::min(count, k + 4); k < near; ++k)
        if (a[k] != b[k]) return k;
    constexpr std::size_t lanes = 16;
    while (k + lanes <= count && std::memcmp(a + k, b + k, lanes * sizeof *a) == 0) k += lanes;
    while (k < count && a[k] == b[k]) ++k;
    return k;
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

// Writes the tokens of values in order, equal ones gathered into runs.
class DeltaWriter {
public:
    // Room for the longest delta; its pages are touched only as far as
    // deltas have reached.
    DeltaWriter()
    {
        thread_local const std::unique_ptr<std::uint8_t[]> room(
            new std::uint8_t[ColorPlanes::valueCount * largestToken]);
        start_ = out_ = room.get();
    }

    void same(std::size_t count) { run_ += count; }
    // Values from k to end compared.
    void compare(const std::uint32_t* a, const std::uint32_t* b, std::size_t k, std::size_t end)
    {
        while (k < end) {
            const std::size_t differs = firstDifference(a, b, k, end);
            same(differs - k);
            if (differs == end) return;
            endRun();
            out_ = putNumber(out_, zigZag(b[differs] - a[differs]));
            k = differs + 1;
        }
    }
    PlaneDelta::Bytes finish()
    {
        endRun();
        return PlaneDelta::Bytes(start_, out_);
    }

private:
    void endRun()
    {
        if (run_ == 0) return;
        *out_++ = 0;
        out_ = putNumber(out_, static_cast<std::uint32_t>(run_));
        run_ = 0;
    }

    std::uint8_t *start_, *out_;
    std::size_t run_ = 0;
};

const std::uint32_t* valuesOf(const ColorPlanes& planes)
{
    return reinterpret_cast<const std::uint32_t*>(planes.data());
}

}  // namespace

PlaneDelta PlaneDelta::between(const ColorPlanes& before, const ColorPlanes& after, const ChangedBlocks& changed)
{
    constexpr int extent = ColorPlanes::extent, side = Canvas::size, rows = ChangedBlocks::rowsPerBlock;
    const std::uint32_t *a = valuesOf(before), *b = valuesOf(after);
    DeltaWriter writer;
    for (int channel = 0; channel < 3; ++channel)
        for (int i = 0; i < extent; ++i) {
            const std::size_t column = (std::size_t(channel) * extent + std::size_t(i)) * extent;
            // The unused last column and row no pass writes are compared all
            // the same: they cost little.
            if (i == side) {
                writer.compare(a, b, column, column + extent);
                continue;
            }
            for (int block = 0, first = 0; first < side; ++block, first += rows) {
                const int n = std::min(rows, side - first);
                if (changed.columns[i] >> block & 1)
                    writer.compare(a, b, column + first, column + first + n);
                else
                    writer.same(n);
            }
            writer.compare(a, b, column + side, column + extent);
        }
    PlaneDelta delta;
    delta.encoded_ = writer.finish();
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
