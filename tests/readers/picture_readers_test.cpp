// Saved pictures open in the image readers other programs use, with default
// settings, and show the program's pixels: Pillow, ImageMagick, libvips and
// gdk-pixbuf's thumbnailer (what file managers show), from Debian's
// packages. A reader that is not installed is skipped, saying so.
#include "document/picture_document.h"
#include "export/frame_png.h"
#include "export/picture_texts.h"
#include "history/record_file.h"
#include "render/no_screen.h"
#include "session_host.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using namespace velto;

namespace {

// A cursor that never rests: style 4 records a run for every pixel.
class RestlessCursorHost : public DriftingCursorHost {
public:
    CursorPoint cursorOverPicture() override
    {
        ++readings_;
        return {static_cast<int>(readings_ % 700), static_cast<int>(readings_ * 7 % 700)};
    }

private:
    long readings_ = 0;
};

// What a command printed, or nothing when it failed.
std::string output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[1 << 16];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
        if (pclose(pipe) != 0) out.clear();
    }
    return out;
}

struct Reader {
    const char* name;
    const char* program;
    // Prints the picture at %s as 8-bit RGB rows.
    std::string command;
};

struct SavedPicture {
    std::string png, rgb;  // rgb: as this program reads the PNG
};

// A picture drawn and saved: passes of style, now and then Random, the
// cursor moving over the picture at every pixel. On more threads than one,
// the helpers take the cursor as last read, so how many readings differ
// depends on how the threads were scheduled.
SavedPicture save(const TempDir& folder, const std::string& name, int style, int passes, int threads = 2)
{
    RestlessCursorHost host;
    PictureDocument document(std::make_unique<SettingsInMemory>(), host, threads);
    document.start(17);
    document.chooseStyle(style);
    for (int k = 0; k < passes; ++k) document.pass(k % 50 == 0 ? PassKind::Random : PassKind::Draw);
    const std::string png = folder.file(name);
    document.save(png);
    const RgbFrame pixels = readFramePng(png);
    return {png, std::string(pixels.rgb.begin(), pixels.rgb.end())};
}

}  // namespace

TEST(PictureReaders, SavedPicturesOpenEverywhereWithTheProgramsPixels)
{
    TempDir folder;
    const std::vector<SavedPicture> pictures{
        save(folder, "small.png", 1, 3), save(folder, "long.png", 1, static_cast<int>(maxRecordedPasses) - 1),
        save(folder, "following.png", 4, 2, 1),  // a reading of its own at every pixel, however busy the machine
    };
    // The two long records are past what a text chunk may hold for common
    // readers: they are carried aside, and read back whole.
    for (const SavedPicture& picture : pictures) {
        const PictureTexts texts = readPictureTexts(readFile(picture.png));
        EXPECT_EQ(texts.record, readFile(recordPathFor(picture.png))) << picture.png;
    }
    EXPECT_GT(readFile(recordPathFor(pictures[1].png)).size(), maxReadableTextBytes);
    EXPECT_GT(readFile(recordPathFor(pictures[2].png)).size(), maxReadableTextBytes);

    const std::string thumbnail = folder.file("thumbnail.png");
    const std::vector<Reader> readers{
        {"Pillow", "/usr/bin/python3",
         "/usr/bin/python3 -c \"import sys; from PIL import Image; "
         "sys.stdout.buffer.write(Image.open(sys.argv[1]).convert('RGB').tobytes())\" '%s'"},
        {"ImageMagick", "/usr/bin/convert", "/usr/bin/convert '%s' -depth 8 rgb:-"},
        {"libvips", "/usr/bin/vips", "/usr/bin/vips rawsave '%s' /dev/stdout"},
        {"gdk-pixbuf", "/usr/bin/gdk-pixbuf-thumbnailer", ""},
    };
    for (const Reader& reader : readers) {
        if (!std::filesystem::exists(reader.program)) {
            std::printf("%s is not installed: not checked\n", reader.name);
            continue;
        }
        if (std::string(reader.name) == "Pillow" && std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") != 0) {
            std::printf("Pillow is not installed: not checked\n");
            continue;
        }
        for (const SavedPicture& picture : pictures) {
            std::string rgb;
            if (std::string(reader.name) == "gdk-pixbuf") {
                std::filesystem::remove(thumbnail);
                const std::string command =
                    "/usr/bin/gdk-pixbuf-thumbnailer -s 700 '" + picture.png + "' '" + thumbnail + "'";
                ASSERT_EQ(std::system(command.c_str()), 0) << command;
                const RgbFrame frame = readFramePng(thumbnail);
                rgb.assign(frame.rgb.begin(), frame.rgb.end());
            } else {
                char command[1024];
                std::snprintf(command, sizeof command, reader.command.c_str(), picture.png.c_str());
                rgb = output(command);
            }
            EXPECT_TRUE(rgb == picture.rgb)
                << reader.name << " read " << picture.png << " as " << rgb.size() << " other bytes";
        }
    }
}
