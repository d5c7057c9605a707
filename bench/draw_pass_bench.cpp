// Timings of one full pixel pass per style, on a drawn canvas with the
// start-up view and the values a default slot gives.
#include "render/certified_field.h"
#include "render/floating_point.h"
#include "render/pixel_loop.h"

#include "render/no_screen.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

velto::PassValues defaultPass(int style)
{
    velto::PassValues v;
    v.style = style;
    v.F = 80;
    v.G = 250;
    v.W = 500;
    v.S = 100;
    v.Mr = v.Mg = v.Mb = 200;
    v.drawn = true;
    v.Bx = v.By = style == 1 ? 350 : 1;
    return v;
}

// The rotated view: 17 degrees, zoom 900, offsets 37 and -120, where no
// warp term can be shared by a column or a row.
velto::PassValues rotatedPass(int style)
{
    velto::PassValues v = defaultPass(style);
    v.rotation = 17;
    v.Z = 900;
    v.Ox = 37;
    v.Oy = -120;
    return v;
}

void runPasses(benchmark::State& state, velto::PassValues values, velto::PassOptions options)
{
    velto::floating_point::setUp();
    velto::Canvas canvas;
    canvas.CanvasSpaz();
    velto::ColorPlanes planes;
    velto::NoScreen host({200, 300});
    velto::PixelLoop loop;
    const velto::Field field(values);
    velto::exactFallbacks = 0;
    velto::undecidedPixels = 0;
    for (auto _ : state) loop.run(field, planes, canvas, host, options);
    // Pixels the doubles left to the exact evaluation, per pass.
    state.counters["undecidedRate"] =
        static_cast<double>(velto::undecidedPixels.load()) / (490000.0 * static_cast<double>(state.iterations()));
    // Pixels computed again with the C library's sine, per pass.
    state.counters["fallbackRate"] =
        static_cast<double>(velto::exactFallbacks.load()) / (490000.0 * static_cast<double>(state.iterations()));
}

// Every variant on each style. X87: the pass without the vector doubles
// (x87 sines with a bound, the library's where it falls short).
void registerPasses()
{
    struct Variant {
        const char* name;
        velto::PassValues (*view)(int style);
        velto::PassOptions options;
    };
    const Variant variants[] = {
        {"FastPass", defaultPass, {velto::TrigKind::Fast, 2}},
        {"FastPassRotated", rotatedPass, {velto::TrigKind::Fast, 2}},
        {"X87Pass", defaultPass, {velto::TrigKind::X87, 2}},
        {"X87PassRotated", rotatedPass, {velto::TrigKind::X87, 2}},
        {"FastPassOneThread", defaultPass, {velto::TrigKind::Fast, 1}},
        {"PlainSequentialPass", defaultPass, {velto::TrigKind::Plain, 1}},
    };
    for (int style = 0; style <= 4; ++style)
        for (const Variant& variant : variants)
            benchmark::RegisterBenchmark((std::string(variant.name) + "/style" + std::to_string(style)).c_str(),
                                         runPasses, variant.view(style), variant.options)
                ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv)
{
    registerPasses();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
