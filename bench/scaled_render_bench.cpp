// The large render against the window's own pass, per output megapixel, on a
// fixed history of 20 passes of mixed styles; and its thread scaling.
#include "document/picture_document.h"
#include "history/replay.h"
#include "render/floating_point.h"
#include "render/no_screen.h"
#include "render/scaled_renderer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The start-up clear and 19 Random draws, styles 0 to 4 in turn.
const std::vector<velto::PassRecord>& fixedHistory()
{
    static const std::vector<velto::PassRecord> passes = [] {
        velto::NoScreen host({200, 300});
        velto::PictureDocument document(std::make_unique<velto::SettingsInMemory>(), host);
        document.start(678);
        document.draw.generator.randomState = 2024;
        for (int k = 0; k < 19; ++k) {
            document.styleIndex = k % 5;
            document.pass(velto::PassKind::Random);
        }
        return document.history.pictureRecords();
    }();
    return passes;
}

void perMegapixel(benchmark::State& state, double megapixels)
{
    state.counters["ms_per_Mpx"] = benchmark::Counter(1e3 * megapixels, benchmark::Counter::kIsIterationInvariantRate |
                                                                            benchmark::Counter::kInvert);
}

void WindowPassReplay(benchmark::State& state)
{
    velto::floating_point::setUp();
    fixedHistory();  // made once, outside the timing
    velto::ColorPlanes planes;
    velto::Canvas canvas;
    for (auto _ : state) velto::replayPicture(fixedHistory(), planes, canvas);
    perMegapixel(state, 0.49 * static_cast<double>(fixedHistory().size()));
}

// A band of 700 output rows at the given scale: every pass over 700k x 700 pixels.
void ScaledRenderBand(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    fixedHistory();
    velto::WorkerPool pool(threads);
    velto::ScaledRenderer renderer(fixedHistory(), scale, pool);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(renderer.size()) * 700 * 3);
    const int top = renderer.size() / 2 - 350;
    for (auto _ : state) renderer.renderRows(top, 700, rgb.data());
    perMegapixel(state, 0.49 * scale * static_cast<double>(fixedHistory().size()));
}

}  // namespace

BENCHMARK(WindowPassReplay)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ScaledRenderBand)->Args({1, 0})->Args({10, 0})->Args({10, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
