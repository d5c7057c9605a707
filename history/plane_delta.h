#pragma once

#include "render/canvas.h"
#include "render/changed_blocks.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace velto {

// What a pass changed in the colour planes, compactly: the wrapping
// difference of every value, with runs of unchanged values collapsed. A pass
// mostly leaves values alone or moves them by less than 64, so a step
// costs far less than a copy of the planes.
class PlaneDelta {
public:
    // Bytes in a block of their own size: written into room for the most,
    // then the rest given back in place, which copies nothing.
    class Bytes {
    public:
        Bytes() = default;
        explicit Bytes(std::size_t room);
        Bytes(const Bytes& other);
        Bytes& operator=(const Bytes& other);
        Bytes(Bytes&&) = default;
        Bytes& operator=(Bytes&&) = default;

        std::uint8_t* data() const { return data_.get(); }
        std::size_t size() const { return size_; }
        void shrinkTo(std::size_t size);

    private:
        struct Free {
            void operator()(std::uint8_t* bytes) const;
        };
        std::unique_ptr<std::uint8_t, Free> data_;
        std::size_t size_ = 0;
    };

    PlaneDelta() = default;
    // The planes' difference, read only in the blocks a pass may have
    // changed: they are taken to be equal everywhere else.
    static PlaneDelta between(const ColorPlanes& before, const ColorPlanes& after, const ChangedBlocks& changed);

    // planes from before to after, and back.
    void apply(ColorPlanes& planes) const { replay(planes, +1); }
    void revert(ColorPlanes& planes) const { replay(planes, -1); }

    std::size_t bytes() const { return encoded_.size(); }

private:
    void replay(ColorPlanes& planes, int direction) const;
    Bytes encoded_;
};

}  // namespace velto
