#include "variations/candidate_grid.h"

#include <optional>

namespace velto {

CandidateGrid makeCandidateGrid(const VariationBase& base, const VariationChoice& choice, std::uint32_t firstIndex,
                                int tiles, WorkerPool& pool, const std::atomic<bool>* cancel)
{
    CandidateGrid grid;
    grid.nextIndex = firstIndex;
    CandidatePreviewer previewer(pool);
    for (int tile = 0; tile < tiles; ++tile) {
        std::optional<Candidate> best;
        for (int attempt = 0; attempt < triesPerTile; ++attempt) {
            if (cancel && cancel->load()) return grid;
            Candidate candidate = previewer.preview(base, choice, grid.nextIndex++);
            if (candidate.showsSomething()) {
                best = std::move(candidate);
                break;
            }
            if (candidate.pass.outcome.completed() && candidate.changesAPixel &&
                (!best || candidate.changedShare > best->changedShare))
                best = std::move(candidate);
        }
        // Every try failed or changed nothing: the tile is left out rather
        // than show a broken pass or the picture itself again.
        if (best) grid.tiles.push_back(std::move(*best));
    }
    return grid;
}

}  // namespace velto
