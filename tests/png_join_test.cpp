#include "document/picture_document.h"
#include "export/frame_png.h"
#include "export/png_join.h"
#include "export/scaled_png.h"
#include "history/record_file.h"
#include "params/velto_error.h"
#include "render/no_screen.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace velto;

namespace {

std::vector<PassRecord> picture(std::uint32_t seed)
{
    NoScreen screen;
    PictureDocument document(std::make_unique<SettingsInMemory>(), screen, 2);
    document.start(seed);
    document.pass(PassKind::Random);
    document.pass(PassKind::Random);
    return document.history.pictureRecords();
}

// Rows [first, end) of the picture at scale 2, labelled as a piece.
void renderPiece(const std::vector<PassRecord>& passes, int first, int end, const std::string& path, WorkerPool& pool)
{
    ScaledPngJob job;
    job.passes = passes;
    job.scale = 2;
    job.firstRow = first;
    job.endRow = end;
    job.piece = pieceText({passesHash(passes), 2, 1400, first, end});
    ASSERT_TRUE(writeScaledPng(job, path, pool));
}

struct Pieces : ::testing::Test {
    TempDir folder;
    WorkerPool pool{2};
    std::vector<PassRecord> passes = picture(31);
    std::vector<std::string> bands;

    Pieces()
    {
        for (int k = 0; k < 4; ++k) {
            bands.push_back(folder.file("band" + std::to_string(k) + ".png"));
            renderPiece(passes, 350 * k, 350 * (k + 1), bands.back(), pool);
        }
    }
};

}  // namespace

TEST_F(Pieces, JoinedBandsAreTheWholeRenderByEitherMethod)
{
    renderPiece(passes, 0, 1400, folder.file("whole.png"), pool);
    const RgbFrame whole = readFramePng(folder.file("whole.png"));
    for (JoinMethod method : {JoinMethod::Copy, JoinMethod::Reencode}) {
        const std::string joined = folder.file(method == JoinMethod::Copy ? "copied.png" : "reencoded.png");
        joinPieces({bands[2], bands[0], bands[3], bands[1]}, joined, method);
        const RgbFrame read = readFramePng(joined);
        EXPECT_EQ(read.width, 1400);
        EXPECT_EQ(read.height, 1400);
        EXPECT_TRUE(read.rgb == whole.rgb);
    }
}

TEST_F(Pieces, HostileJoinsAreOneLineNamingTheFileAndWriteNothing)
{
    renderPiece(picture(32), 350, 700, folder.file("other.png"), pool);
    renderPiece(passes, 300, 700, folder.file("overlap.png"), pool);
    {
        const std::string bytes = [&] {
            std::ifstream in(bands[1], std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();
        std::ofstream(folder.file("truncated.png"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    struct Case {
        std::vector<std::string> pieces;
        std::string message;
    };
    const Case cases[] = {
        {{bands[0], folder.file("other.png"), bands[2], bands[3]},
         "Cannot join \"" + folder.file("other.png") + "\": it is a piece of another picture than \"" + bands[0] +
             "\""},
        {{bands[0], bands[1], bands[3]},
         "Cannot join \"" + bands[3] + "\": rows 700 to 1049 before it are in no piece"},
        {{bands[0], bands[1], bands[2]},
         "Cannot join \"" + bands[2] + "\": rows 1050 to 1399 after it are in no piece"},
        {{bands[0], bands[1], folder.file("overlap.png"), bands[2], bands[3]},
         "Cannot join \"" + folder.file("overlap.png") + "\": its rows overlap another piece's"},
        {{bands[0], folder.file("truncated.png"), bands[2], bands[3]},
         "Cannot join \"" + folder.file("truncated.png") + "\": it ends in the middle of a chunk"},
    };
    for (const Case& c : cases) {
        try {
            joinPieces(c.pieces, folder.file("joined.png"));
            ADD_FAILURE() << "joined " << c.message;
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), c.message);
        }
        EXPECT_FALSE(std::filesystem::exists(folder.file("joined.png")));
    }
}
