// Joining the four bands of an 8x render (5600 x 5600): copying their
// compressed data against decoding and encoding every pixel again.
#include "document/picture_document.h"
#include "export/png_join.h"
#include "export/scaled_png.h"
#include "history/record_file.h"
#include "render/floating_point.h"
#include "render/no_screen.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Four bands of a 20-pass picture, rendered once for every run and removed
// at the end.
struct Bands {
    // The process id in the name keeps two runs at the same time from writing to, and removing,
    // the same folder.
    fs::path folder = fs::temp_directory_path() / ("velto_join_bench_" + std::to_string(::getpid()));
    std::vector<std::string> paths;

    Bands()
    {
        velto::floating_point::setUp();
        velto::NoScreen host;
        velto::PictureDocument document(std::make_unique<velto::SettingsInMemory>(), host);
        document.start(99);
        for (int k = 0; k < 19; ++k) document.pass(velto::PassKind::Random);
        fs::create_directories(folder);
        for (int band = 0; band < 4; ++band) {
            velto::ScaledPngJob job;
            job.passes = document.history.pictureRecords();
            job.scale = 8;
            // The rows are half-open, so the bands meet without gap or overlap: band 1 covers 1400
            // up to but not including 2800, and band 3 ends at 5600, the full height.
            job.firstRow = 1400 * band;
            job.endRow = 1400 * (band + 1);
            job.piece = velto::pieceText({velto::passesHash(job.passes), 8, 5600, job.firstRow, job.endRow, {}});
            paths.push_back((folder / ("band" + std::to_string(band) + ".png")).string());
            velto::writeScaledPng(job, paths.back(), document.workers);
        }
    }
    // This takes the joined picture too, as JoinPieces writes it into the same folder.
    ~Bands() { fs::remove_all(folder); }
    // A copy's destructor would remove the folder while the other object still names files in it.
    Bands(const Bands&) = delete;
    Bands& operator=(const Bands&) = delete;
};

const std::vector<std::string>& bands()
{
    // Built on the first call and kept until the program exits, so both methods join the same
    // files.
    static const Bands made;
    return made.paths;
}

void JoinPieces(benchmark::State& state)
{
    const auto method = state.range(0) == 0 ? velto::JoinMethod::Copy : velto::JoinMethod::Reencode;
    // Fetched before the timed loop, so that rendering the bands on first use is not counted as
    // joining.
    const std::vector<std::string>& pieces = bands();
    const std::string joined = fs::path(pieces.front()).parent_path() / "joined.png";
    for (auto _ : state) velto::joinPieces(pieces, joined, method);
    state.SetLabel(method == velto::JoinMethod::Copy ? "copy" : "decode and encode");
}

}  // namespace

// 0: copy, 1: decode and encode.
BENCHMARK(JoinPieces)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
