// Undo and redo of one step after a long session, the history's memory, and
// what recording adds to a draw.
#include "render/floating_point.h"
#include "ui/main_window_model.h"

#include "render/no_screen.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

struct FixedClock : velto::LocalClock {
    velto::LocalTime now() const override { return {2025, 1, 2, 3, 4, 5, 678}; }
};

// A session in a folder of its own, removed afterwards.
struct BenchSession {
    std::filesystem::path folder;
    velto::NoScreen host{{200, 300}};
    FixedClock clock;
    std::unique_ptr<velto::MainWindowModel> model;

    BenchSession()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velto_bench_XXXXXX").string();
        folder = mkdtemp(pattern.data());
        model = std::make_unique<velto::MainWindowModel>((folder / "velto022").string(), host, clock);
        model->FormCreate();
    }
    ~BenchSession()
    {
        model.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Ordinary drawing: mostly Draw, every fourth a Random draw.
    void draw(int passes)
    {
        for (int k = 0; k < passes; ++k) model->btnDrawClick(k % 4 == 3 ? "btnRandom" : "btnDraw");
    }
};

void UndoRedoStep(benchmark::State& state)
{
    velto::floating_point::setUp();
    BenchSession session;
    session.draw(200);
    state.counters["depth"] = static_cast<double>(session.model->history.depth());
    state.counters["historyMB"] = static_cast<double>(session.model->history.bytes()) / (1 << 20);
    bool undo = true;
    for (auto _ : state) {
        undo ? session.model->undo() : session.model->redo();
        undo = !undo;
    }
}

void RecordedDraw(benchmark::State& state)
{
    velto::floating_point::setUp();
    BenchSession session;
    session.model->styleIndex = static_cast<int>(state.range(0));
    for (auto _ : state) session.model->btnDrawClick("btnDraw");
}

}  // namespace

BENCHMARK(UndoRedoStep)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(RecordedDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
