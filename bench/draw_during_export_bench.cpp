// A Draw in the window while a 32x export runs as a job behind it, against
// a Draw with nothing else running: the job's threads yield to the painting.
#include "document/picture_document.h"
#include "history/record_file.h"
#include "jobs/job_runner.h"
#include "render/floating_point.h"
#include "render/no_screen.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs the export over and over on a background pool until stopped.
class ExportBehind {
public:
    explicit ExportBehind(velto::Job job) : job_(std::move(job))
    {
        thread_ = std::thread([this] {
            velto::runInBackground();
            velto::WorkerPool pool(0, velto::ThreadPriority::Background);
            velto::JobRun run;
            run.pool = &pool;
            run.progress = [this](double) { return !stop_.load(); };
            while (!stop_) {
                velto::runJob(job_, run);
                velto::discardJobParts(job_);
            }
        });
    }
    ~ExportBehind()
    {
        stop_ = true;
        thread_.join();
        velto::discardJobParts(job_);
        std::error_code ignored;
        fs::remove(job_.output, ignored);
    }
    ExportBehind(const ExportBehind&) = delete;
    ExportBehind& operator=(const ExportBehind&) = delete;

private:
    velto::Job job_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void DrawDuringExport(benchmark::State& state)
{
    velto::floating_point::setUp();
    velto::NoScreen host;
    velto::PictureDocument document(std::make_unique<velto::SettingsInMemory>(), host);
    document.start(7);
    for (int k = 0; k < 4; ++k) document.pass(velto::PassKind::Random);
    const fs::path folder = fs::temp_directory_path() / ("velto_draw_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::optional<ExportBehind> export32;
    if (state.range(0) == 1) {
        const velto::PictureTexts texts{*velto::recordFileText(document.record()), ""};
        export32.emplace(velto::Job{texts, (folder / "export.png").string(), velto::LargeRenderWork{32, 72}});
    }
    for (auto _ : state) document.pass(velto::PassKind::Draw);
    export32.reset();
    fs::remove_all(folder);
}

}  // namespace

// 0: nothing else runs; 1: a 32x export runs as a job meanwhile.
BENCHMARK(DrawDuringExport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
