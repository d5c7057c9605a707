#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace velto {

// Buffers of bands of rows handed back once written, for the next bands: a
// large render writes thousands of bands of megabytes, and fresh memory is
// cleared and costs a page fault every 4 KiB.
class BandBuffers {
public:
    // A buffer of that many bytes: one handed back, resized, or a new one.
    // Its bytes are not cleared: every one is written.
    std::vector<std::uint8_t> take(std::size_t bytes)
    {
        std::vector<std::uint8_t> buffer;
        {
            const std::lock_guard lock(mutex_);
            if (!kept_.empty()) {
                buffer = std::move(kept_.back());
                kept_.pop_back();
            }
        }
        buffer.resize(bytes);
        return buffer;
    }
    void giveBack(std::vector<std::uint8_t> buffer)
    {
        const std::lock_guard lock(mutex_);
        kept_.push_back(std::move(buffer));
    }

private:
    std::mutex mutex_;
    std::vector<std::vector<std::uint8_t>> kept_;
};

}  // namespace velto
