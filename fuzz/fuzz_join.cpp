// Any bytes as a piece to join, beside a real one: a clear message and no
// output, or a joined PNG.
#include "export/png_join.h"
#include "export/scaled_png.h"
#include "fuzz_files.h"
#include "history/record_file.h"
#include "params/velto_error.h"

#include <cstdlib>
#include <filesystem>

namespace {

// The lower half of a one-pass picture at scale 1, a real piece.
const std::string& realPiece()
{
    static const std::string path = [] {
        velto::PassRecord clear;
        clear.values.BG = 77;
        velto::ScaledPngJob job;
        job.passes = {clear};
        job.firstRow = 350;
        job.endRow = 700;
        job.piece = velto::pieceText({velto::passesHash(job.passes), 1, 700, 350, 700});
        const std::string file = fuzzFile("real.png");
        velto::WorkerPool pool(1);
        velto::writeScaledPng(job, file, pool);
        return file;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string piece = fuzzFile("piece.png"), joined = fuzzFile("joined.png");
    putFile(piece, std::string(reinterpret_cast<const char*>(data), size));
    for (velto::JoinMethod method : {velto::JoinMethod::Copy, velto::JoinMethod::Reencode}) {
        try {
            velto::joinPieces({piece, realPiece()}, joined, method);
        } catch (const velto::Error&) {
            if (std::filesystem::exists(joined)) std::abort();  // a refused join writes nothing
        }
        std::filesystem::remove(joined);
    }
    return 0;
}
