#pragma once

#include "render/pass_values.h"
#include "render/window_host.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace velto {

// The warp bases of a pixel. A cursor-following pass reads the cursor for
// every pixel on the calling thread, which shares the latest reading with the
// helper thread, so the window is only ever asked from its own thread.
class WarpBases {
public:
    WarpBases(const PassValues& values, WindowHost& host) : values_(values), host_(host)
    {
        if (followsCursor()) publish(host_.cursorOverPicture());
    }

    bool followsCursor() const { return values_.style == 4; }

    // The bases for the next pixel of a pass drawn in the given warp style.
    template <int Style>
    void next(bool ownerThread, std::int32_t& bx, std::int32_t& by)
    {
        if constexpr (Style != 4) {
            bx = values_.Bx;
            by = values_.By;
        } else {
            const CursorPoint point = ownerThread ? readCursor() : latestCursor();
            bx = std::max(1, point.x);
            by = std::max(1, point.y);
        }
    }

private:
    CursorPoint readCursor()
    {
        const CursorPoint point = host_.cursorOverPicture();
        // Stores only on a change, so the helper's reads stay cheap.
        if (point.x != owned_.x || point.y != owned_.y) publish(point);
        return point;
    }

    CursorPoint latestCursor() const
    {
        const std::uint64_t packed = latest_.load(std::memory_order_relaxed);
        return {static_cast<std::int32_t>(packed >> 32), static_cast<std::int32_t>(packed)};
    }

    void publish(CursorPoint point)
    {
        owned_ = point;
        latest_.store((std::uint64_t{static_cast<std::uint32_t>(point.x)} << 32) |
                          static_cast<std::uint32_t>(point.y),
                      std::memory_order_relaxed);
    }

    const PassValues& values_;
    WindowHost& host_;
    CursorPoint owned_;
    alignas(64) std::atomic<std::uint64_t> latest_{0};
};

}  // namespace velto
