// From More to a full grid of candidates on a picture of ten passes: the
// previews alone, without the window's thumbnails.
#include "document/picture_document.h"
#include "render/floating_point.h"
#include "render/no_screen.h"
#include "variations/candidate_grid.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void MoreCandidates(benchmark::State& state)
{
    velto::floating_point::setUp();
    velto::NoScreen host;
    velto::PictureDocument document(std::make_unique<velto::SettingsInMemory>(), host,
                                    static_cast<int>(state.range(1)));
    document.start(4321);
    document.chooseStyle(2);
    for (int k = 0; k < 10; ++k) document.pass(velto::PassKind::Random);
    const velto::VariationBase base = velto::captureVariationBase(document);
    const int tiles = static_cast<int>(state.range(0));
    std::uint32_t next = 0;
    std::int64_t tried = 0;
    for (auto _ : state) {
        const velto::CandidateGrid grid =
            velto::makeCandidateGrid(base, velto::VariationChoice{}, next, tiles, document.workers);
        tried += grid.nextIndex - next;
        next = grid.nextIndex;
    }
    state.counters["triesPerTile"] = static_cast<double>(tried) / (static_cast<double>(state.iterations()) * tiles);
}

}  // namespace

// Grid of 9 or 16; 1 thread or every core.
BENCHMARK(MoreCandidates)->Args({9, 1})->Args({9, 0})->Args({16, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
