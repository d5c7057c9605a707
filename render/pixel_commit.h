#pragma once

#include "render/canvas.h"
#include "render/changed_blocks.h"
#include "render/pass_values.h"
#include "render/vector_sets.h"

#include <cstdint>

namespace velto {

// Sets the planes of the columns' pixels from their ring distances (-1 outside
// the band) and writes their canvas bytes (unless canvas is null), for the
// pixels whose column-major index comes before end. The canvas must show the
// planes' low bytes already: a drawn pass rewrites only the bytes of its
// band's pixels.
// Marks in changed, for these columns, the blocks of rows it may have
// changed.
void commitColumns(const PassValues& v, const std::int32_t* ring, int firstColumn, int endColumn, int end,
                   ColorPlanes& planes, Canvas* canvas, VectorSet vectors, ChangedBlocks& changed);

}  // namespace velto
