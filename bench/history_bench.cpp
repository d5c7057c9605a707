// Undo and redo of one step after a long session, the history's memory, and
// what recording adds to a draw.
#include "document/picture_document.h"
#include "render/floating_point.h"
#include "render/no_screen.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A session whose settings stay in memory, as a draw's save of its slot
// is not what these measure.
struct BenchSession {
    velto::NoScreen host{{200, 300}};
    velto::PictureDocument document{std::make_unique<velto::SettingsInMemory>(), host};

    BenchSession() { document.start(678); }

    // Ordinary drawing: mostly Draw, every fourth a Random draw.
    void draw(int passes)
    {
        for (int k = 0; k < passes; ++k) document.pass(k % 4 == 3 ? velto::PassKind::Random : velto::PassKind::Draw);
    }
};

void UndoRedoStep(benchmark::State& state)
{
    velto::floating_point::setUp();
    BenchSession session;
    session.draw(200);
    state.counters["depth"] = static_cast<double>(session.document.history.depth());
    state.counters["historyMB"] = static_cast<double>(session.document.history.bytes()) / (1 << 20);
    bool undo = true;
    for (auto _ : state) {
        undo ? session.document.undo() : session.document.redo();
        undo = !undo;
    }
}

void RecordedDraw(benchmark::State& state)
{
    velto::floating_point::setUp();
    BenchSession session;
    session.document.styleIndex = static_cast<int>(state.range(0));
    for (auto _ : state) session.document.pass(velto::PassKind::Draw);
}

}  // namespace

BENCHMARK(UndoRedoStep)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(RecordedDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
