#pragma once

#include "render/pass_values.h"
#include "render/window_host.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace velto {

// The warp bases of each pixel. A cursor-following pass that is drawn live
// reads the cursor for every pixel on the calling thread, which shares the
// latest reading with the helper thread, so the window is only ever asked
// from its own thread; every pixel notes the reading it used, so the pass can
// be recorded. A replayed pass takes each pixel's reading from that record.
class WarpBases {
public:
    // Live: readings receives one reading per pixel of a cursor-following pass.
    WarpBases(const PassValues& values, WindowHost& host, CursorPoint* readings)
        : values_(values), host_(&host), readings_(readings)
    {
        if (followsCursor()) publish(host.cursorOverPicture());
    }
    // Replay: readings holds one reading per pixel of a cursor-following pass.
    WarpBases(const PassValues& values, CursorPoint* readings) : values_(values), host_(nullptr), readings_(readings) {}
    // Replay of a cursor-following pass whose cursor kept still: one reading
    // for every pixel, spread over none.
    WarpBases(const PassValues& values, CursorPoint steady)
        : values_(values), host_(nullptr), readings_(nullptr), steady_(true), owned_(steady)
    {
    }

    bool followsCursor() const { return values_.style == 4; }
    // Whether every pixel has the same bases (all but a cursor-following
    // pass drawn live or with a moving cursor).
    bool shared() const { return !followsCursor() || steady_; }

    // The bases of a pixel visited for the first time, in a pass drawn in the
    // given warp style.
    template <int Style>
    void next(bool ownerThread, int pixel, std::int32_t& bx, std::int32_t& by)
    {
        if constexpr (Style != 4) {
            bx = values_.Bx;
            by = values_.By;
        } else if (steady_) {
            fromReading(owned_, bx, by);
        } else {
            if (host_) readings_[pixel] = ownerThread ? readCursor() : latestCursor();
            fromReading(readings_[pixel], bx, by);
        }
    }

    // The same for the count pixels from firstPixel on, a cursor-following
    // pass's readings first and their bases after, in loops of their own.
    void nextFollowingCursor(bool ownerThread, int firstPixel, int count, std::int32_t* bx, std::int32_t* by)
    {
        if (steady_) {
            std::int32_t x = 0, y = 0;
            fromReading(owned_, x, y);
            std::fill_n(bx, count, x);
            std::fill_n(by, count, y);
            return;
        }
        CursorPoint* readings = readings_ + firstPixel;
        if (host_ && ownerThread)
            for (int n = 0; n < count; ++n) readings[n] = readCursor();
        else if (host_)
            for (int n = 0; n < count; ++n) readings[n] = latestCursor();
        for (int n = 0; n < count; ++n) fromReading(readings[n], bx[n], by[n]);
    }

    // The bases a pixel already visited used.
    template <int Style>
    void again(int pixel, std::int32_t& bx, std::int32_t& by) const
    {
        if constexpr (Style != 4) {
            bx = values_.Bx;
            by = values_.By;
        } else {
            fromReading(steady_ ? owned_ : readings_[pixel], bx, by);
        }
    }

private:
    static void fromReading(CursorPoint point, std::int32_t& bx, std::int32_t& by)
    {
        bx = std::max(1, point.x);
        by = std::max(1, point.y);
    }

    CursorPoint readCursor()
    {
        const CursorPoint point = host_->cursorOverPicture();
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
        latest_.store((std::uint64_t{static_cast<std::uint32_t>(point.x)} << 32) | static_cast<std::uint32_t>(point.y),
                      std::memory_order_relaxed);
    }

    const PassValues& values_;
    WindowHost* host_;
    CursorPoint* readings_;
    bool steady_ = false;
    // The latest reading of a live pass; a steady pass's one reading.
    CursorPoint owned_;
    alignas(64) std::atomic<std::uint64_t> latest_{0};
};

}  // namespace velto
