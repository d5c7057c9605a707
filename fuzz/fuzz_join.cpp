// Any bytes as a piece to join, beside a real one: a clear message and no
// output, or a joined PNG; and a piece the copying join takes joins by
// decoding too, to the same pixels.
#include "export/frame_png.h"
#include "export/png_join.h"
#include "export/scaled_png.h"
#include "fuzz_files.h"
#include "history/record_file.h"
#include "params/velto_error.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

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

// The pixels of a join by method, or nothing when it is refused.
std::optional<velto::RgbFrame> joinedBy(velto::JoinMethod method, const std::string& piece)
{
    const std::string joined = fuzzFile("joined.png");
    try {
        velto::joinPieces({piece, realPiece()}, joined, method);
    } catch (const velto::Error&) {
        if (std::filesystem::exists(joined)) std::abort();  // a refused join writes nothing
        return std::nullopt;
    }
    velto::RgbFrame frame = velto::readFramePng(joined);
    std::filesystem::remove(joined);
    return frame;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string piece = fuzzFile("piece.png");
    putFile(piece, std::string(reinterpret_cast<const char*>(data), size));
    // A copy that joins holds what decoding every piece gives.
    const auto copied = joinedBy(velto::JoinMethod::Copy, piece);
    const auto decoded = joinedBy(velto::JoinMethod::Reencode, piece);
    if (copied && !(decoded && decoded->rgb == copied->rgb)) std::abort();
    return 0;
}
