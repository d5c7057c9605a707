/*
 * Checks that bands of one picture, rendered as separate PNGs, join into the same pixels as a
 * single render, and that pieces which do not fit are refused with a message naming the file and
 * no joined file. The fixture renders one picture into four labelled bands, which the tests
 * reorder, replace or damage before calling joinPieces. Damaged pieces are split into chunks and
 * rebuilt with matching CRCs, so the refusal has to come from the compressed data. The last test
 * compares a restarted SyncDeflate with a new one, and a fast save with a default one.
 */
#include "document/picture_document.h"
#include "export/frame_png.h"
#include "export/png_join.h"
#include "export/png_reader.h"
#include "export/sync_deflate.h"
#include "export/scaled_png.h"
#include "history/record_file.h"
#include "params/velto_error.h"
#include "render/no_screen.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>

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
    // The label repeats the job's scale and rows. If the two differed, the piece's data would not
    // hold the rows its label names.
    job.piece = pieceText({passesHash(passes), 2, 1400, first, end, {}});
    // ASSERT_TRUE returns from this helper only, so after a failed render the caller still goes
    // on.
    ASSERT_TRUE(writeScaledPng(job, path, pool));
}

// A file that cannot be opened gives an empty string, not an error.
std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Length and CRC are not kept, because pngOf works them out again from type and data.
struct Chunk {
    std::string type, data;
};

// Starts after the 8-byte signature and steps by length + 12, for the length, type and CRC fields
// of 4 bytes each. CRCs are not checked, and data running past the end is cut short by substr.
std::vector<Chunk> chunksOf(const std::string& png)
{
    std::vector<Chunk> chunks;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        // Going through unsigned char keeps bytes from 0x80 up from turning negative: 00 00 02 BC
        // must give 700.
        const auto byte = [&](std::size_t k) { return static_cast<std::size_t>(static_cast<unsigned char>(png[k])); };
        const std::size_t length = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        chunks.push_back({png.substr(at + 4, 4), png.substr(at + 8, length)});
        at += length + 12;
    }
    return chunks;
}

// Chunks made into a PNG with right lengths and CRCs, whatever they hold.
std::string pngOf(const std::vector<Chunk>& chunks)
{
    std::string png = "\x89PNG\r\n\x1a\n";
    const auto number = [&](std::uint32_t n) {
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<char>(n >> shift));
    };
    for (const Chunk& chunk : chunks) {
        number(static_cast<std::uint32_t>(chunk.data.size()));
        const std::string typed = chunk.type + chunk.data;
        png += typed;
        // The CRC covers type and data but not the length, as PNG defines it.
        number(static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
    }
    return png;
}

// The piece's chunks with its image data as one IDAT holding data.
std::string withImageData(const std::string& piece, const std::string& data)
{
    std::vector<Chunk> chunks;
    // The label and the other chunks stay as they were, so only the image data can disagree with
    // them. IEND is dropped here and added again last, after the new IDAT.
    for (const Chunk& chunk : chunksOf(bytesOf(piece)))
        if (chunk.type != "IDAT" && chunk.type != "IEND") chunks.push_back(chunk);
    chunks.push_back({"IDAT", data});
    chunks.push_back({"IEND", ""});
    return pngOf(chunks);
}

// A PNG's IDAT chunks are parts of one zlib stream, so their data is joined in file order before
// it is cut or changed.
std::string imageDataOf(const std::string& piece)
{
    std::string data;
    for (const Chunk& chunk : chunksOf(bytesOf(piece)))
        if (chunk.type == "IDAT") data += chunk.data;
    return data;
}

// GoogleTest builds a new fixture for each test, so every test has its own folder and freshly
// rendered bands. The constructor uses folder, pool and passes, which are ready by then because
// members are initialised before its body runs.
struct Pieces : ::testing::Test {
    TempDir folder;
    WorkerPool pool{2};
    std::vector<PassRecord> passes = picture(31);
    std::vector<std::string> bands;

    Pieces()
    {
        // Band k holds rows 350k up to but not including 350(k + 1): band 1 is rows 350 to 699,
        // and band 3 ends at 1400.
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
        // The bands are given out of order, so the join has to place them by their rows and not by
        // their place in the list.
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
    // This piece starts at row 300, before band 0 ends at 350, so in row order it is the first to
    // overlap and the one to be named.
    renderPiece(passes, 300, 700, folder.file("overlap.png"), pool);
    {
        const std::string bytes = [&] {
            std::ifstream in(bands[1], std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();
        // The temporary stream is destroyed at the end of this statement, which closes the file
        // before any join reads it.
        std::ofstream(folder.file("truncated.png"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    struct Case {
        std::vector<std::string> pieces;
        std::string message;
    };
    // Rows in messages are inclusive: without band 2 the gap [700, 1050) reads "700 to 1049". A
    // gap is blamed on the piece after it, or on the last piece when nothing follows.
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

// Pieces whose chunks are whole (right CRCs) but whose compressed data does
// not hold the rows their labels name are refused by the copying join as by
// the decoding one; so is a FIFO in a piece's place, without waiting on it.
TEST_F(Pieces, PiecesWhoseDataBetraysTheirLabelAreRefused)
{
    const std::string data = imageDataOf(bands[1]);
    // Its data holds 400 rows from row 300, while band 1's label names 350 rows from row 350.
    renderPiece(passes, 300, 700, folder.file("taller.png"), pool);
    std::string changed = data;
    // Flips a single bit in the middle of the stream; withImageData then gives the chunk a CRC
    // that matches the changed bytes.
    changed[data.size() / 2] = static_cast<char>(changed[data.size() / 2] ^ 0x10);
    // In cut.png the middle is missing but the last 6 bytes remain, among them the zlib stream's
    // 4-byte Adler-32 checksum, so it still ends like a whole stream.
    const std::pair<std::string, std::string> hostile[] = {
        {"cut.png", withImageData(bands[1], data.substr(0, data.size() / 2) + data.substr(data.size() - 6))},
        {"moved.png", withImageData(bands[1], imageDataOf(folder.file("taller.png")))},
        {"changed.png", withImageData(bands[1], changed)},
    };
    for (const auto& [name, bytes] : hostile) {
        std::ofstream(folder.file(name), std::ios::binary) << bytes;
        for (JoinMethod method : {JoinMethod::Copy, JoinMethod::Reencode}) {
            try {
                joinPieces({bands[0], folder.file(name), bands[2], bands[3]}, folder.file("joined.png"), method);
                ADD_FAILURE() << name << " was joined";
            } catch (const Error& error) {
                const std::string message = error.message();
                // rfind from position 0 can only match at the start, so this tests the message's
                // prefix. The reason after it is left open, as it may differ between methods.
                EXPECT_EQ(message.rfind("Cannot join \"" + folder.file(name) + "\": ", 0), 0u) << message;
                EXPECT_EQ(message.find('\n'), std::string::npos) << message;
            }
            EXPECT_FALSE(std::filesystem::exists(folder.file("joined.png"))) << name;
        }
    }

    // No process writes to this FIFO, so an ordinary blocking open for reading would hang the
    // test.
    ASSERT_EQ(::mkfifo(folder.file("fifo.png").c_str(), 0600), 0);
    try {
        joinPieces({bands[0], folder.file("fifo.png"), bands[2], bands[3]}, folder.file("joined.png"));
        ADD_FAILURE() << "a FIFO was joined";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), "Cannot join \"" + folder.file("fifo.png") + "\": it is not a regular file");
    }
}

// A restarted deflate stream is the bytes of a new one, whatever it packed
// before; a batch's fast PNG reads back as the picture, texts and all.
TEST(FastPng, ARestartedStreamIsANewOneAndAPackedPictureReadsBack)
{
    // The two inputs differ in length and pattern (the second repeats 0, 1, 4, 9, 3, 12, 10, 10,
    // 12, 3, 9, 4, 1), so anything kept from the first could show in the reused output.
    std::vector<std::uint8_t> first(300000), second(200000);
    for (std::size_t k = 0; k < first.size(); ++k) first[k] = static_cast<std::uint8_t>(k * 7 % 251);
    for (std::size_t k = 0; k < second.size(); ++k) second[k] = static_cast<std::uint8_t>(k * k % 13);
    std::string fresh, reused, ignored;
    SyncDeflate().add(second.data(), second.size(), fresh);
    SyncDeflate deflate;
    deflate.add(first.data(), first.size(), ignored);
    deflate.restart();
    deflate.add(second.data(), second.size(), reused);
    EXPECT_EQ(reused, fresh);

    NoScreen screen;
    PictureDocument document(std::make_unique<SettingsInMemory>(), screen, 2);
    document.start(11);
    document.pass(PassKind::Random);
    TempDir folder;
    const std::string small = folder.file("small.png"), fast = folder.file("fast.png");
    document.save(small);
    document.save(fast, Placement::Replace, PngPacking::Fast);
    PictureDocument again(std::make_unique<SettingsInMemory>(), screen, 2);
    again.open(fast);
    EXPECT_EQ(again.record().passes, document.record().passes);
    ColorPlanes fromFast, fromSmall;
    readCanvasPng(fast, fromFast);
    readCanvasPng(small, fromSmall);
    EXPECT_TRUE(std::equal(fromFast.data(), fromFast.data() + ColorPlanes::valueCount, fromSmall.data()));
    // Fast packing may cost size, but less than half as much again: if small is 1000 bytes, fast
    // may have at most 1499.
    EXPECT_LT(readFile(fast).size(), readFile(small).size() * 3 / 2);
}
