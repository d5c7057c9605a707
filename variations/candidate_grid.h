#pragma once

#include "render/worker_pool.h"
#include "variations/candidate.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace velto {

// A grid of candidates that show something, and where the next grid's
// candidates start ("More").
struct CandidateGrid {
    std::vector<Candidate> tiles;
    std::uint32_t nextIndex = 0;
};

// How many candidates a tile may try before it settles for the best of them.
inline constexpr int triesPerTile = 8;

// Fills `tiles` tiles from candidate firstIndex on, skipping those that show
// nothing (a tile that finds none in its tries takes the one that changed
// most, and is left out when every pass of its tries failed). Stops early,
// with the tiles so far, once cancel is set.
CandidateGrid makeCandidateGrid(const VariationBase& base, const VariationChoice& choice, std::uint32_t firstIndex,
                                int tiles, WorkerPool& pool, const std::atomic<bool>* cancel = nullptr);

}  // namespace velto
