#pragma once

#include "render/canvas.h"

#include <array>
#include <cstdint>

namespace velto {

// Where a pass may have changed the colour planes: for each column, a bit
// for each block of 32 rows (bit b for rows 32b to 32b + 31). A drawn pass
// changes only its band's pixels, which cross most columns in a run or two,
// so what it changed is found without reading the rest.
struct ChangedBlocks {
    static constexpr int rowsPerBlock = 32;
    static constexpr int blocksPerColumn = (Canvas::size + rowsPerBlock - 1) / rowsPerBlock;
    static_assert(blocksPerColumn <= 32);

    // The blocks that hold the first `rows` rows of a column.
    static std::uint32_t firstRows(int rows)
    {
        const int blocks = (rows + rowsPerBlock - 1) / rowsPerBlock;
        return blocks >= 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << blocks) - 1;
    }

    // Every block of every column: nothing known.
    static ChangedBlocks everywhere()
    {
        ChangedBlocks all;
        all.columns.fill(~std::uint32_t{0});
        return all;
    }

    std::array<std::uint32_t, Canvas::size> columns;
};

}  // namespace velto
