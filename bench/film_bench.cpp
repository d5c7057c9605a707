// Frames of a 1280 x 720 flight over a fixed 20-pass picture: rendered
// alone, and rendered and encoded as H.264; the studio's 320 x 180 preview
// frame; anti-aliasing's cost, and how much less a slow zoom's frames
// change from one to the next with it.
#include "document/picture_document.h"
#include "export/video_encoder.h"
#include "film/film_plan.h"
#include "film/frame_sampler.h"
#include "render/floating_point.h"
#include "render/frame_renderer.h"
#include "render/hand_off.h"
#include "render/no_screen.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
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

// Frames of a flight at width x height, K x K points a pixel, every core.
void sampledFrames(benchmark::State& state, int width, int height, int antiAlias)
{
    velto::floating_point::setUp();
    const std::vector<velto::PassRecord> passes = twentyPasses();
    const std::vector<velto::FilmFrame> plan =
        velto::flightFrames(velto::CameraPath::zoomInto(300, 400, 50, width, height, 10), passes.size(), 30, 10);
    velto::WorkerPool pool;
    velto::FrameSampler sampler(passes, width, height, antiAlias, pool);
    std::vector<std::uint8_t> rgb(std::size_t{3} * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::size_t n = 0;
    for (auto _ : state) {
        sampler.render(plan[n], rgb.data());
        n = (n + 37) % plan.size();
    }
}

// The studio's preview of a frame: 320 x 180.
void PreviewFrame(benchmark::State& state)
{
    sampledFrames(state, 320, 180, 1);
}

// A 640 x 360 frame anti-aliased with K x K points a pixel (the argument).
void AntiAliasedFrame(benchmark::State& state)
{
    sampledFrames(state, 640, 360, static_cast<int>(state.range(0)));
}

// The mean absolute change of a channel from frame to frame over a second
// of a slow zoom (twice closer in 10 s) at 640 x 360, with K x K points a
// pixel: the shimmer of fine rings. Reported as the counter "change".
void SlowZoomChange(benchmark::State& state)
{
    velto::floating_point::setUp();
    const std::vector<velto::PassRecord> passes = twentyPasses();
    const std::vector<velto::FilmFrame> plan =
        velto::flightFrames(velto::CameraPath::zoomInto(300, 400, 2, 640, 360, 10), passes.size(), 30, 10);
    velto::WorkerPool pool;
    velto::FrameSampler sampler(passes, 640, 360, static_cast<int>(state.range(0)), pool);
    const std::size_t bytes = std::size_t{3} * 640 * 360;
    double change = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> before(bytes), after(bytes);
        std::uint64_t sum = 0;
        sampler.render(plan[150], before.data());
        for (std::size_t n = 151; n <= 180; ++n) {
            sampler.render(plan[n], after.data());
            for (std::size_t k = 0; k < bytes; ++k) sum += static_cast<std::uint64_t>(std::abs(after[k] - before[k]));
            before.swap(after);
        }
        change = static_cast<double>(sum) / (30.0 * static_cast<double>(bytes));
    }
    state.counters["change"] = change;
}

}  // namespace

BENCHMARK(PreviewFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(AntiAliasedFrame)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(3);
BENCHMARK(SlowZoomChange)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);

// 1 thread or every core.
BENCHMARK(FlightFrames)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(FlightFramesEncoded)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
