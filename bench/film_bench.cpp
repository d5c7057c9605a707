// Frames of a 1280 x 720 flight over a fixed 20-pass picture: rendered
// alone, and rendered and encoded as H.264.
#include "document/picture_document.h"
#include "export/video_encoder.h"
#include "film/film_plan.h"
#include "render/floating_point.h"
#include "render/frame_renderer.h"
#include "render/hand_off.h"
#include "render/no_screen.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

std::vector<velto::PassRecord> twentyPasses()
{
    velto::NoScreen host;
    velto::PictureDocument document(std::make_unique<velto::SettingsInMemory>(), host);
    document.start(2024);
    for (int k = 0; k < 19; ++k) {
        document.styleIndex = k % 4 + 1;
        document.pass(velto::PassKind::Random);
    }
    return document.history.pictureRecords();
}

// A 10-second flight into a point, frame by frame from the start.
std::vector<velto::FilmFrame> flight(std::size_t passes)
{
    return velto::flightFrames(velto::CameraPath::zoomInto(300, 400, 50, 1280, 720, 10), passes, 30, 10);
}

void FlightFrames(benchmark::State& state)
{
    velto::floating_point::setUp();
    const std::vector<velto::PassRecord> passes = twentyPasses();
    const std::vector<velto::FilmFrame> plan = flight(passes.size());
    velto::WorkerPool pool(static_cast<int>(state.range(0)));
    velto::FrameRenderer renderer(passes, 1280, 720, pool);
    std::vector<std::uint8_t> rgb(std::size_t{3} * 1280 * 720);
    std::size_t n = 0;
    for (auto _ : state) {
        renderer.render(plan[n].camera, plan[n].progress, rgb.data());
        n = (n + 37) % plan.size();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void FlightFramesEncoded(benchmark::State& state)
{
    velto::floating_point::setUp();
    const std::vector<velto::PassRecord> passes = twentyPasses();
    const std::vector<velto::FilmFrame> plan = flight(passes.size());
    velto::WorkerPool pool(static_cast<int>(state.range(0)));
    velto::FrameRenderer renderer(passes, 1280, 720, pool);
    const std::string path = "/tmp/velto_film_bench_" + std::to_string(::getpid()) + ".mp4";
    velto::VideoEncoder encoder(path, 1280, 720, 30, velto::defaultQuality(velto::VideoFormat::H264));
    {
        velto::HandOff<std::vector<std::uint8_t>> queue(
            [&encoder](std::vector<std::uint8_t>& rgb) { encoder.addFrame(rgb.data()); });
        std::size_t n = 0;
        for (auto _ : state) {
            std::vector<std::uint8_t> rgb(std::size_t{3} * 1280 * 720);
            renderer.render(plan[n].camera, plan[n].progress, rgb.data());
            queue.give(std::move(rgb));
            n = (n + 1) % plan.size();
        }
        queue.drain();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

// 1 thread or every core.
BENCHMARK(FlightFrames)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(FlightFramesEncoded)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
