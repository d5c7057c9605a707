/*
 * Checks the saving of pictures from the file name down to the bytes on disk. Small helpers decode
 * a PNG with libpng and list its chunks, so the writer's output is judged apart from the writer
 * itself. One fixture saves a patterned canvas with a fixed clock, and the other saves through a
 * whole PictureDocument. The failure tests block one file of a save and then check that its
 * companions are gone as well.
 */
#include "export/png_writer.h"
#include "document/picture_document.h"
#include "export/snapshot.h"
#include "export/snapshot_name.h"
#include "params/velto_error.h"
#include "fake_host.h"
#include "fixed_clock.h"
#include "file_size_limit.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>

using namespace velto;

namespace {

struct DecodedPng {
    int width = 0, height = 0, depth = 0, colorType = 0, interlace = 0;
    std::vector<std::uint8_t> rgb;
};

// Reads the rows without asking libpng for any conversion, so the header fields and bytes are
// those stored in the file.
DecodedPng decode(const std::string& path)
{
    DecodedPng out;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here. The result is then an empty image of width 0,
    // which fails the size checks in the calling test.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return {};
    }
    png_init_io(png, file);
    png_read_info(png, info);
    out.width = static_cast<int>(png_get_image_width(png, info));
    out.height = static_cast<int>(png_get_image_height(png, info));
    out.depth = png_get_bit_depth(png, info);
    out.colorType = png_get_color_type(png, info);
    out.interlace = png_get_interlace_type(png, info);
    // Three bytes per pixel and a single pass over the rows fit an 8-bit RGB file without
    // interlacing, which is the format the PNG writer test expects.
    out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
    for (int r = 0; r < out.height; ++r) png_read_row(png, out.rgb.data() + r * out.width * 3, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return out;
}

std::vector<std::string> chunkTypes(const std::string& path)
{
    const std::string bytes = readFile(path);
    std::vector<std::string> types;
    // Chunks start after the 8-byte signature. Each has a 4-byte big-endian length, a 4-byte type,
    // the data and a 4-byte checksum, hence the step of 12 + length: IHDR with 13 data bytes at 8
    // leads to the next chunk at 33.
    for (std::size_t at = 8; at + 8 <= bytes.size();) {
        const auto length =
            (std::uint32_t(std::uint8_t(bytes[at])) << 24) | (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16) |
            (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) | std::uint32_t(std::uint8_t(bytes[at + 3]));
        const std::string type = bytes.substr(at + 4, 4);
        // Neighbouring chunks of one type are listed once, so the result does not depend on how
        // many IDAT chunks the image data is split into.
        if (types.empty() || types.back() != type) types.push_back(type);
        at += 12 + length;
    }
    return types;
}

Canvas patternedCanvas()
{
    Canvas canvas;
    canvas.CanvasSpaz();
    for (int j = 0; j < 700; ++j)
        for (int i = 0; i < 700; ++i) {
            std::uint8_t* pixel = canvas.scanRows[j] + 3 * i;
            // Blue follows the column, green the row and red mixes both, so swapped channels or
            // flipped rows change the bytes. Values wrap at 256: column 300 gives 44.
            pixel[0] = static_cast<std::uint8_t>(i);      // blue
            pixel[1] = static_cast<std::uint8_t>(j);      // green
            pixel[2] = static_cast<std::uint8_t>(i ^ j);  // red
        }
    return canvas;
}

struct SnapshotFixture : ::testing::Test {
    TempDir dir;
    ParameterSet params;
    SettingsSlots slots{params, dir.file("velto022.ini")};
    FakeHost host;
    FixedClock clock{{2024, 1, 31, 9, 5, 7, 42}};
    // The name is spelled out rather than built, so it checks the clock's formatting; it must
    // match the time given to the clock above.
    const std::string png = dir.file("velto02220240131_09_05_07__042.png");

    // Joins the executable's base name and the timestamp as a real save would be named. Errors
    // from the writer pass through to the test.
    std::string save(const std::string& executable)
    {
        const std::string name = snapshotBaseName(executable) + snapshotTimestamp(clock.now()) + ".png";
        writeSnapshot(patternedCanvas(), slots, 1, name, nullptr, Placement::Replace, host);
        return name;
    }
};

}  // namespace

TEST(SnapshotName, PiecesOfTheName)
{
    // Month to second are padded to two digits and milliseconds to three, so 42 becomes 042.
    EXPECT_EQ(snapshotTimestamp({2024, 1, 31, 9, 5, 7, 42}), "20240131_09_05_07__042");
    EXPECT_EQ(snapshotTimestamp({2026, 12, 5, 23, 59, 0, 999}), "20261205_23_59_00__999");
    const std::pair<const char*, const char*> bases[] = {
        {"/opt/my.tools/velto022", "/opt/my.tools/velto022"},
        {"/opt/tools/velto022.exe", "/opt/tools/velto022"},
        {"/opt/tools/velto.0.22", "/opt/tools/velto.0"},
    };
    // The last dot of the file name starts the extension, so velto.0.22 loses just .22, and a dot
    // in a folder name is left alone.
    for (const auto& [path, base] : bases) EXPECT_EQ(snapshotBaseName(path), base);
}

TEST(PngWriter, DecodesToTheCanvasTopRowFirstWithOnlyTheThreeChunks)
{
    TempDir dir;
    const Canvas canvas = patternedCanvas();
    const std::string path = dir.file("shot.png");
    writeCanvasPng(canvas, path);
    const DecodedPng png = decode(path);
    EXPECT_EQ(png.width, 700);
    EXPECT_EQ(png.height, 700);
    EXPECT_EQ(png.depth, 8);
    EXPECT_EQ(png.colorType, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(png.interlace, PNG_INTERLACE_NONE);
    // The canvas stores blue, green, red and the PNG red, green, blue, so the outer two bytes
    // trade places.
    for (int r = 0; r < 700; ++r)
        for (int x = 0; x < 700; ++x) {
            const std::uint8_t* bgr = canvas.rowFromTop(r) + 3 * x;
            const std::uint8_t* rgb = png.rgb.data() + (r * 700 + x) * 3;
            ASSERT_EQ(rgb[0], bgr[2]);
            ASSERT_EQ(rgb[1], bgr[1]);
            ASSERT_EQ(rgb[2], bgr[0]);
        }
    // Green holds the row number, so the first PNG row has 699 - 512 = 187.
    EXPECT_EQ(png.rgb[1], 699 % 256);  // the top row is row 699 from the bottom
    EXPECT_EQ(chunkTypes(path), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
}

TEST_F(SnapshotFixture, WritesThePngAndItsSidecarUnderTheTimestampedName)
{
    EXPECT_EQ(save(dir.file("velto022")), png);
    EXPECT_TRUE(std::filesystem::exists(png));
    // The settings go beside the picture, and the main settings file is not created by a snapshot.
    EXPECT_NE(readFile(png + ".ini").find("[fade]\nstyle1min="), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("velto022.ini")));
    using E = FakeHost::Event;
    EXPECT_EQ(host.events, (std::vector<E>{E::WaitOn, E::WaitOff}));
}

TEST_F(SnapshotFixture, UncreatablePngLeavesNoFilesAndRestoresTheCursor)
{
    try {
        // The folder does not exist, so the PNG cannot be opened.
        save(dir.file("missing/velto022"));
        FAIL();
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot create file \"" +
                                                 dir.file("missing/velto02220240131_09_05_07__042.png") +
                                                 "\". No such file or directory");
    }
    EXPECT_EQ(dir.entryCount(), 0);
    // The wait cursor must be switched off on the error path too.
    EXPECT_EQ(host.events.back(), FakeHost::Event::WaitOff);
}

TEST_F(SnapshotFixture, PngThatRunsOutOfSpaceLeavesNoPartialFile)
{
    {
        // The limit lets the file be created but stops it part way through writing. The inner
        // block ends the limit before the directory is counted.
        const FileSizeLimit full(2048);
        try {
            save(dir.file("velto022"));
            FAIL();
        } catch (const Error& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + png + "\". File too large");
        }
    }
    EXPECT_EQ(dir.entryCount(), 0);
}

// A PNG never stands without its sidecar.
TEST_F(SnapshotFixture, UnwritableSidecarLeavesNoPng)
{
    std::filesystem::create_directory(png + ".ini");  // the sidecar's name is taken by a folder
    try {
        save(dir.file("velto022"));
        FAIL();
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to write to " + png + ".ini");
    }
    EXPECT_FALSE(std::filesystem::exists(png));
    EXPECT_EQ(host.events.back(), FakeHost::Event::WaitOff);
    // The one entry left is the folder made by this test.
    EXPECT_EQ(dir.entryCount(), 1);
}

namespace {

// The document is given the host, so the host is declared first. Each test begins with a document
// already started from the same number.
struct DocumentSaves : ::testing::Test {
    TempDir dir;
    FakeHost host;
    PictureDocument document{std::make_unique<SettingsInMemory>(), host};
    DocumentSaves() { document.start(5); }
};

}  // namespace

// Two saves of one name, or a name left taken by an interrupted save, never
// replace a file: the later save takes the next free name.
TEST_F(DocumentSaves, ASaveNeverReplacesAFile)
{
    const std::string base = dir.file("picture");
    EXPECT_EQ(document.saveUnderNewName(base), base + ".png");
    const std::string first = readFile(base + ".png.json");
    document.pass(PassKind::Random);
    EXPECT_EQ(document.saveUnderNewName(base), base + "_2.png");
    // Just the record's name is taken here, with no PNG beside it, yet that is enough for the save
    // to skip the number 3 and use 4.
    writeFile(base + "_3.png.json", "left by a killed save");
    EXPECT_EQ(document.saveUnderNewName(base), base + "_4.png");
    EXPECT_EQ(readFile(base + ".png.json"), first);
    EXPECT_EQ(readFile(base + "_3.png.json"), "left by a killed save");
    EXPECT_FALSE(std::filesystem::exists(base + "_3.png.ini"));  // the taken name's unit was given up whole
    // Each successful save leaves three files: the picture, its settings and its record.
    for (const char* png : {"picture.png", "picture_2.png", "picture_4.png"})
        for (const char* end : {"", ".ini", ".json"})
            EXPECT_TRUE(std::filesystem::exists(dir.file(png) + end)) << png << end;
}

// A record that cannot be written takes its sidecar with it and leaves no PNG.
TEST_F(DocumentSaves, AFailingRecordLeavesNoneOfTheUnit)
{
    const std::string png = dir.file("picture.png");
    // A folder under the record's name makes that write fail, whatever rights the test runs with.
    std::filesystem::create_directory(png + ".json");
    EXPECT_THROW(document.save(png), Error);
    EXPECT_FALSE(std::filesystem::exists(png));
    EXPECT_FALSE(std::filesystem::exists(png + ".ini"));
}

// A saved PNG carries its settings and record, and says how to show it.
TEST_F(DocumentSaves, APngCarriesItsSettingsAndRecord)
{
    const std::string png = dir.file("picture.png");
    document.save(png);
    // (runs of one type are listed once: the two iTXt chunks, the IDAT chunks)
    EXPECT_EQ(chunkTypes(png), (std::vector<std::string>{"IHDR", "sRGB", "pHYs", "iTXt", "IDAT", "IEND"}));
    // The texts inside the PNG must equal the files beside it byte for byte, so either source
    // gives the same settings and record.
    const PictureTexts texts = readPictureTexts(readFile(png));
    EXPECT_EQ(texts.record, readFile(png + ".json"));
    EXPECT_EQ(texts.settings, readFile(png + ".ini"));
}
