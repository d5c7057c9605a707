#pragma once

#include "render/canvas.h"
#include "render/changed_blocks.h"

#include <cstdint>
#include <vector>

namespace velto {

// What a pass changed in the colour planes, compactly: the wrapping
// difference of every value, with runs of unchanged values collapsed. A pass
// mostly leaves values alone or moves them by less than 64, so a step
// costs far less than a copy of the planes.
class PlaneDelta {
public:
    PlaneDelta() = default;
    // The planes' difference, read only in the blocks a pass may have
    // changed: they are taken to be equal everywhere else.
    static PlaneDelta between(const ColorPlanes& before, const ColorPlanes& after, const ChangedBlocks& changed);

    // planes from before to after, and back.
    void apply(ColorPlanes& planes) const { replay(planes, +1); }
    void revert(ColorPlanes& planes) const { replay(planes, -1); }

    std::size_t bytes() const { return encoded_.capacity(); }

    using Bytes = std::vector<std::uint8_t>;

private:
    void replay(ColorPlanes& planes, int direction) const;
    Bytes encoded_;
};

}  // namespace velto
