// Opening a long picture: the replay rate of a 5000-pass record (passes per
// second) and how soon the first progress report comes.
#include "document/opened_picture.h"
#include "document/picture_document.h"
#include "render/floating_point.h"
#include "render/no_screen.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace {

// The start-up clear and 19 Random draws of styles 0 to 4 in turn, the draws
// repeated up to the longest record a picture may have.
std::string longRecordFile()
{
    velto::NoScreen host({200, 300});
    velto::PictureDocument document(std::make_unique<velto::SettingsInMemory>(), host);
    document.start(678);
    for (int k = 0; k < 19; ++k) {
        document.styleIndex = k % 5;
        document.pass(velto::PassKind::Random);
    }
    velto::PictureRecord record = document.record();
    for (std::size_t k = 1; record.passes.size() < velto::maxRecordedPasses; ++k)
        record.passes.push_back(record.passes[k]);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("velto_bench_" + std::to_string(::getpid()) + ".png.json")).string();
    velto::writeRecordFile(record, path);
    return path;
}

void OpenLongRecord(benchmark::State& state)
{
    velto::floating_point::setUp();
    const std::string path = longRecordFile();
    velto::ParameterSet params;
    const velto::ParameterSnapshot panel = velto::captureParameters(params);
    double firstReport = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        firstReport = 0;
        const auto picture = velto::readPicture(path, panel, 1, [&](double) {
            if (firstReport == 0)
                firstReport = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        benchmark::DoNotOptimize(picture.get());
    }
    state.counters["passes_per_s"] = benchmark::Counter(static_cast<double>(velto::maxRecordedPasses),
                                                        benchmark::Counter::kIsIterationInvariantRate);
    state.counters["first_progress_ms"] = 1e3 * firstReport;
    std::filesystem::remove(path);
}

}  // namespace

BENCHMARK(OpenLongRecord)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
