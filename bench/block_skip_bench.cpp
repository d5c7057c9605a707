// Skipping blocks proved outside the band: the window's pass over typical
// pictures of each style (eight random 20-pass pictures, replayed pass by
// pass) with and without it, and the share of blocks skipped.
#include "document/picture_document.h"
#include "history/replay.h"
#include "render/certified_field.h"
#include "render/floating_point.h"
#include "render/no_screen.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

std::vector<velto::PassRecord> typicalPasses(int style)
{
    velto::NoScreen host({200, 300});
    std::vector<velto::PassRecord> passes;
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        velto::PictureDocument document(std::make_unique<velto::SettingsInMemory>(), host, 2);
        document.start(seed * 7919);
        document.chooseStyle(style);
        for (int k = 0; k < 20; ++k) document.pass(velto::PassKind::Random);
        const std::vector<velto::PassRecord> record = document.record().passes;
        passes.insert(passes.end(), record.begin(), record.end());
    }
    return passes;
}

// Arguments: the style, and 1 with skipping, 0 without.
void TypicalPasses(benchmark::State& state)
{
    velto::floating_point::setUp();
    const std::vector<velto::PassRecord> passes = typicalPasses(static_cast<int>(state.range(0)));
    velto::skipOutsideBlocksOn = state.range(1) != 0;
    velto::PixelLoop loop;
    velto::Canvas canvas;
    canvas.CanvasSpaz();
    velto::countBlocks = true;
    velto::blocksSkipped = 0;
    velto::blocksSeen = 0;
    for (auto _ : state) {
        velto::ColorPlanes planes;
        for (const velto::PassRecord& pass : passes) velto::replayPass(pass, planes, &canvas, loop);
    }
    velto::skipOutsideBlocksOn = true;
    velto::countBlocks = false;
    state.counters["skipped"] = velto::blocksSeen.load() > 0 ? static_cast<double>(velto::blocksSkipped.load()) /
                                                                   static_cast<double>(velto::blocksSeen.load())
                                                             : 0.0;
    state.counters["passes"] = static_cast<double>(passes.size());
}
BENCHMARK(TypicalPasses)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->ArgNames({"style", "skip"})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
