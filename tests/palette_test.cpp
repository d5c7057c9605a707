/*
 * Follows palettes from their files to the drawn picture and back into stored settings. Palette
 * files are read, refused and written back; median cut picks colours out of pixels; then draws
 * with a palette are compared with draws without one, which must use the random generator alike.
 * The last tests send a palette through settings slots and saved pictures and check its name on
 * the way. Expected values rest on fixed seeds, so a change in how many random numbers are drawn,
 * or in which order, shows up as a failure.
 */
#include "document/picture_document.h"
#include "history/record_file.h"
#include "history/text_hash.h"
#include "palettes/builtin_palettes.h"
#include "palettes/median_cut.h"
#include "palettes/palette_files.h"
#include "params/ini_file.h"
#include "params/settings_slots.h"
#include "params/velto_error.h"
#include "render/no_screen.h"
#include "render/pass_preparation.h"
#include "variations/candidate_settings.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>

using namespace velto;

namespace {

const Palette coast{"Coast", *hexColours("#264653 #2a9d8f #e9c46a #f4a261 #e76f51")};

// All three channels must be close to the same palette colour; red near one colour and green near
// another does not count. The distance is taken per channel, not summed.
bool nearAPaletteColour(const Palette& palette, std::int32_t red, std::int32_t green, std::int32_t blue)
{
    for (const Color& c : palette.colours)
        if (std::abs(red - c.red) <= paletteDeviation && std::abs(green - c.green) <= paletteDeviation &&
            std::abs(blue - c.blue) <= paletteDeviation)
            return true;
    return false;
}

// Gives "(read)" when the file is accepted, so a case that should have failed shows up as a
// message lacking the expected words.
std::string errorOf(const std::string& path)
{
    try {
        readPaletteFile(path);
    } catch (const Error& error) {
        return error.message();
    }
    return "(read)";
}

// The braces build a string of exactly two characters, so a zero byte is kept: be16(2) is a zero
// byte and then a 2. The second cast drops the high bits.
std::string be16(unsigned v)
{
    return {static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string be32(std::uint32_t v)
{
    return be16(v >> 16) + be16(v & 0xFFFF);
}

// Copies the bit pattern instead of converting the value: 1.0f becomes the bytes 3F 80 00 00.
std::string beFloat(float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return be32(bits);
}

// An .ase file: a group around an RGB swatch, a CMYK one that is passed
// over, and another RGB swatch.
std::string aseFile(float lastRed = 1.0f)
{
    // The name "A" is stored with length 2, as the count includes its closing zero. The block
    // length covers the body only, not the type and length before it: an RGB body is 6 + 4 + 12 +
    // 2 = 24 bytes.
    const auto swatch = [](const std::string& model, std::vector<float> values) {
        std::string body = be16(2) + be16('A') + be16(0) + model;
        for (const float v : values) body += beFloat(v);
        body += be16(2);
        return be16(1) + be32(static_cast<std::uint32_t>(body.size())) + body;
    };
    const std::string groupStart = be16(0xC001) + be32(6) + be16(2) + be16('G') + be16(0);
    const std::string groupEnd = be16(0xC002) + be32(0);
    // The 5 counts blocks, not colours: group start, three swatches and group end. It has to
    // change whenever a block is added or removed.
    return "ASEF" + be16(1) + be16(0) + be32(5) + groupStart + swatch("RGB ", {0.0f, 0.5f, 1.0f}) +
           swatch("CMYK", {0, 0, 0, 1}) + swatch("RGB ", {lastRed, 0.2f, 0.0f}) + groupEnd;
}

}  // namespace

TEST(PaletteFiles, EachFormatReadsItsColoursAndName)
{
    TempDir folder;
    struct Case {
        std::string file, content, name;
        std::vector<Color> colours;
    };
    // Only the .gpl carries a name inside; the other palettes are named after their file without
    // its extension. The cases also cover CRLF line ends, blank lines, words after a colour, and
    // hex colours without # or parted by a comma. In the .ase, 0.5 x 255 = 127.5 reads as 128 and
    // 0.2 x 255 as 51.
    const std::vector<Case> cases{
        {"warm.gpl",
         "GIMP Palette\nName: Warm sun\nColumns: 4\n#\n255   0  10\tred\n 12 34 56 blue-ish\n",
         "Warm sun",
         {{255, 0, 10}, {12, 34, 56}}},
        {"fire.map", "0 0 0\r\n255 128 0 orange\r\n\r\n10 20 30\r\n", "fire", {{0, 0, 0}, {255, 128, 0}, {10, 20, 30}}},
        {"site.txt", "#264653 #2a9d8f, E9C46A\n", "site", {{0x26, 0x46, 0x53}, {0x2a, 0x9d, 0x8f}, {0xe9, 0xc4, 0x6a}}},
        {"swatches.ase", aseFile(), "swatches", {{0, 128, 255}, {255, 51, 0}}},
    };
    for (const Case& c : cases) {
        writeFile(folder.file(c.file), c.content);
        const Palette palette = readPaletteFile(folder.file(c.file));
        EXPECT_EQ(palette.name, c.name) << c.file;
        EXPECT_EQ(palette.colours, c.colours) << c.file;
    }
}

TEST(PaletteFiles, AMalformedFileIsOneLineNamingTheFileAndWhere)
{
    TempDir folder;
    std::string tooMany = "GIMP Palette\n";
    for (int k = 0; k < 257; ++k) tooMany += "1 2 3\n";
    const std::string ase = aseFile();
    const std::vector<std::pair<std::string, std::string>> cases{
        {"range.gpl", "GIMP Palette\nName: x\n1 2 3\n300 0 0\n"},
        {"header.gpl", "GIMP palette?\n1 2 3\n4 5 6\n"},
        {"short.map", "1 2 3\n4 5\n"},
        {"words.txt", "#264653\n#2a9d8f nope\n"},
        {"one.txt", "#264653\n"},
        {"many.gpl", tooMany},
        {"cut.ase", ase.substr(0, ase.size() - 9)},
        {"bright.ase", aseFile(1.5f)},
        {"empty.map", ""},
    };
    // Goes with cases by position: a case added or moved there needs the same change here.
    const std::vector<std::string> where{
        "line 4",         "line 1",         "line 2", "line 2", "holds 1 colour", "holds 257", "cut short at byte",
        "outside 0 to 1", "holds 0 colours"};
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const std::string path = folder.file(cases[k].first);
        writeFile(path, cases[k].second);
        const std::string message = errorOf(path);
        EXPECT_NE(message.find("\"" + path + "\""), std::string::npos) << message;
        EXPECT_NE(message.find(where[k]), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    // One byte over the limit is enough. The content is only spaces, so the message shows that
    // size is judged, not a missing colour.
    writeFile(folder.file("huge.txt"), std::string(maxPaletteFileBytes + 1, ' '));
    EXPECT_NE(errorOf(folder.file("huge.txt")).find("too large"), std::string::npos);
}

TEST(PaletteFiles, AGplWrittenReadsBackAsTheSamePalette)
{
    TempDir folder;
    for (const Palette& palette : builtinPalettes()) {
        const std::string path = folder.file(palette.name + ".gpl");
        writePaletteFile(path, palette);
        EXPECT_EQ(readPaletteFile(path), palette);
        // Writing the read palette again must give the very bytes of the file, so repeated saving
        // cannot drift.
        EXPECT_EQ(gplText(readPaletteFile(path)), readFile(path));
    }
}

TEST(MedianCut, GivesTheAskedNumberOfColoursFromThePictureTheSameEveryTime)
{
    // Four clusters of noisy colours.
    std::vector<Color> pixels;
    // The standard fixes this engine's sequence for a given seed, and a braced list is evaluated
    // from left to right, so the pixels come out the same on every run.
    std::mt19937 next(1);
    const std::vector<Color> centres{{200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {220, 220, 40}};
    for (int k = 0; k < 20000; ++k) {
        const Color& c = centres[next() % 4];
        // Adds -10 to +10. The centres' channels lie between 30 and 220, so results stay within 20
        // to 230 and never wrap around in the byte.
        const auto jitter = [&](std::uint8_t v) { return static_cast<std::uint8_t>(v + next() % 21 - 10); };
        pixels.push_back({jitter(c.red), jitter(c.green), jitter(c.blue)});
    }
    for (const int count : {2, 4, 8, 32}) {
        const std::vector<Color> colours = medianCutColours(pixels, count);
        ASSERT_EQ(colours.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(colours, medianCutColours(pixels, count));
        // Each colour must be one that occurs in the picture, not a mean. With two colours for
        // four clusters, averaging (200, 30, 30) and (30, 200, 30) would give (115, 115, 30),
        // which no pixel has.
        for (const Color& colour : colours)
            EXPECT_NE(std::find(pixels.begin(), pixels.end(), colour), pixels.end()) << "not the picture's";
    }
    // A picture of four flat colours gives those four, however many are asked.
    std::vector<Color> flat;
    for (int k = 0; k < 4000; ++k) flat.push_back(centres[static_cast<std::size_t>(k % 4)]);
    for (const int count : {4, 32}) {
        std::vector<Color> colours = medianCutColours(flat, count);
        // Sorted by red, then green, then blue, because only the set of colours is checked here
        // and not the order they come in.
        std::sort(colours.begin(), colours.end(), [](const Color& a, const Color& b) {
            return a.red < b.red || (a.red == b.red && a.green < b.green) ||
                   (a.red == b.red && a.green == b.green && a.blue < b.blue);
        });
        EXPECT_EQ(colours, (std::vector<Color>{{30, 30, 200}, {30, 200, 30}, {200, 30, 30}, {220, 220, 40}}));
    }
    // Duplicates count once: three pixels hold two different colours, so asking for 8 gives 2.
    EXPECT_EQ(medianCutColours({{1, 2, 3}, {1, 2, 3}, {9, 9, 9}}, 8).size(), 2u);
}

TEST(PaletteDraw, EveryDrawLandsWithinTheDeviationOfAColourAndEveryColourCanBeDrawn)
{
    for (const std::size_t n : {std::size_t{2}, std::size_t{5}, std::size_t{256}}) {
        Palette palette{"n", {}};
        // Spreads n greys evenly from 0 to 255; five of them are 0, 63, 127, 191 and 255. The
        // division by n - 1 needs at least two colours.
        for (std::size_t k = 0; k < n; ++k) palette.colours.push_back(Color::grey(static_cast<int>(k * 255 / (n - 1))));
        std::vector<bool> drawn(n);
        // Each draw runs from 0 to 254, which is 15 x 17 values: a quotient of 0 to 14 and a
        // remainder of 0 to 16. Red takes every value while green and blue go in steps, to keep
        // the number of draws down.
        for (std::int32_t r = 0; r < 255; r += 1)
            for (std::int32_t g = 0; g < 255; g += 7)
                for (std::int32_t b = 0; b < 255; b += 3) {
                    const auto c = colourFromPalette(palette, {r, g, b});
                    ASSERT_TRUE(nearAPaletteColour(palette, c[0], c[1], c[2]));
                    // The greys 0 and 255 are at the ends of the range, where a deviation could
                    // otherwise leave it.
                    for (const std::int32_t v : c) ASSERT_TRUE(v >= 0 && v <= 255);
                }
        // Without deviation (each draw's remainder 8), the colours come one by one.
        for (std::int32_t u = 0; u < 3375; ++u) {
            // Writes u as three base-15 digits, one per channel, so the 15 x 15 x 15 = 3375
            // combinations each come once. For u = 226 the digits are 1, 0, 1 and the draws 25, 8,
            // 25.
            const auto c = colourFromPalette(palette, {u / 225 * 17 + 8, u / 15 % 15 * 17 + 8, u % 15 * 17 + 8});
            const auto at = std::find(palette.colours.begin(), palette.colours.end(), Color::grey(c[0]));
            // The match must be exact here: a remainder that still shifted the colour would fail
            // for the smaller palettes, whose greys are far apart.
            ASSERT_NE(at, palette.colours.end());
            drawn[static_cast<std::size_t>(at - palette.colours.begin())] = true;
        }
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), true), static_cast<long>(n));
    }
}

// Without a palette, Random draws every picture as it did before palettes
// were: the canvas and record (but for the version that made it) of three
// Random passes of each style, as programs before palettes made them.
TEST(PaletteDraw, WithoutAPaletteRandomDrawsAsBefore)
{
    // One hash for each style, in style order. It covers canvas and record together, so a changed
    // pixel, random draw or record field alters it.
    const char* const expected[] = {"e2a218fc4d5fd3d4", "76cfdc232069d4a5", "d574fe3a18d898d8", "f512ad1f409a9dcb",
                                    "ab4a88bd58f5c647"};
    for (int style = 0; style < 5; ++style) {
        NoScreen screen;
        PictureDocument document(std::make_unique<SettingsInMemory>(), screen, 2);
        document.start(900);
        document.chooseStyle(style);
        // Sets the generator directly, so the three passes start from the same state for every
        // style, whatever the steps above have drawn.
        document.draw.generator.randomState = 900;
        for (int k = 0; k < 3; ++k) document.pass(PassKind::Random);
        TextHash hash;
        hash.add({reinterpret_cast<const char*>(document.draw.canvas.data()), Canvas::rowBytes * Canvas::size});
        // The record as it is, but for the version of the program that made it.
        std::string record = recordToJson(document.record());
        const std::size_t version = record.find("\"programVersion\"");
        ASSERT_NE(version, std::string::npos);
        // Removes the entry up to its line break but not the break itself. Left in, the version
        // would change the hash with every release.
        record.erase(version, record.find('\n', version) - version);
        hash.add(record);
        EXPECT_EQ(hash.hex(), expected[style]) << "style " << style;
    }
}

TEST(PaletteDraw, RandomTakesOnlyItsColoursFromThePaletteAndDrawsAsMany)
{
    for (const std::uint32_t seed : {1u, 77u, 123456u}) {
        ParameterSet plain, withPalette;
        withPalette.palette = coast;
        RandomGenerator a{seed}, b{seed};
        setRandomParameters(plain, a);
        setRandomParameters(withPalette, b);
        // Equal states after the draw show that a palette uses up as many random numbers as none
        // does, so everything drawn later stays the same.
        EXPECT_EQ(a.randomState, b.randomState);
        const std::vector<ValueLabel*> plainLabels = plain.labels(), paletteLabels = withPalette.labels();
        for (std::size_t k = 0; k < plainLabels.size(); ++k) {
            const ValueLabel* label = plainLabels[k];
            // The three colour labels are the only ones allowed to differ. They are told apart by
            // address, and labels() lists both sets in the same order, so k names the same label
            // in each.
            if (label == &plain.labelMaxRed || label == &plain.labelMaxGreen || label == &plain.labelMaxBlue) continue;
            EXPECT_EQ(label->text, paletteLabels[k]->text) << k;
        }
        EXPECT_EQ(plain.tbRange.position(), withPalette.tbRange.position());
        EXPECT_EQ(plain.tbRotate.position(), withPalette.tbRotate.position());
        EXPECT_TRUE(nearAPaletteColour(coast, std::stoi(withPalette.labelMaxRed.text),
                                       std::stoi(withPalette.labelMaxGreen.text),
                                       std::stoi(withPalette.labelMaxBlue.text)));
    }
}

TEST(PaletteDraw, VariationsDrawTheirColourGroupFromThePalette)
{
    ParameterSet panel;
    panel.palette = coast;
    for (const auto strength : {VariationStrength::Slight, VariationStrength::Wild}) {
        VariationChoice choice;
        choice.strength = strength;
        RandomGenerator source{5};
        for (int k = 0; k < 50; ++k) {
            const std::vector<CandidateSetting> settings = drawCandidateSettings(panel, choice, source);
            // The colour group has to come first, as the check below reads entries 0 to 2 as red,
            // green and blue.
            ASSERT_EQ(settings[0].slider, "tbMaxRed");
            ASSERT_EQ(settings[2].slider, "tbMaxBlue");
            EXPECT_TRUE(nearAPaletteColour(coast, settings[0].value, settings[1].value, settings[2].value));
        }
    }
}

TEST(PaletteSlots, ASlotKeepsItsPaletteAndASlotWithoutOneIsWrittenAsBefore)
{
    ParameterSet params;
    auto store = std::make_unique<SettingsInMemory>();
    // Taken before the store is moved into slots. Moving the pointer leaves the object where it
    // is, so the reference holds as long as slots lives.
    const SettingsInMemory& stored = *store;
    SettingsSlots slots(params, std::move(store));
    const std::string plain = slots.slotText("style1");
    EXPECT_EQ(plain.find("palette"), std::string::npos);

    params.palette = coast;
    const std::string withPalette = slots.slotText("style1");
    EXPECT_NE(withPalette.find("[palette]\nstyle1name=Coast\nstyle1colors=#264653 #2a9d8f"), std::string::npos)
        << withPalette;
    ParameterSet read;
    SettingsSlots readSlots(read, std::make_unique<SettingsInMemory>());
    // Read into a second parameter set that never had the palette, so it can only come from the
    // text.
    readSlots.readSlotFrom(IniFile::fromText(withPalette), "style1");
    EXPECT_EQ(read.palette, coast);

    // A slot whose palette was put away loads none, however it was stored.
    slots.WriteIniFile("style2", "");
    params.palette.reset();
    // Writes over a slot that has just been stored with a palette, so keys left from the first
    // write would bring it back.
    slots.WriteIniFile("style2", "");
    readSlots.readSlotFrom(stored.read(), "style2");
    // read still had the coast palette from the check above, so loading a slot without one must
    // clear it, not merely leave it alone.
    EXPECT_FALSE(read.palette);
    // A colour with five digits, a single colour, and digits that are not hex: each gives no
    // palette instead of an error.
    for (const char* colours : {"#12345", "#123456", "#zz0000 #000000"}) {
        readSlots.readSlotFrom(IniFile::fromText(std::string("[palette]\nstyle1colors=") + colours + "\n"), "style1");
        EXPECT_FALSE(read.palette) << colours;
    }
}

TEST(PaletteSlots, APictureWithAPaletteGoesOnWithItAfterItIsOpened)
{
    TempDir folder;
    NoScreen screen;
    PictureDocument saving(std::make_unique<SettingsInMemory>(), screen, 2);
    saving.start(41);
    saving.chooseStyle(2);
    saving.params.palette = coast;
    saving.pass(PassKind::Random);
    saving.pass(PassKind::Random);
    const std::string png = folder.file("p.png");
    saving.save(png, Placement::Replace);
    const std::string alone = folder.file("alone.png");
    // The copy has a new name and nothing beside it, so it can go on only from what the PNG itself
    // holds.
    std::filesystem::copy_file(png, alone);
    // Runs after saving, so this third pass is in neither file; each reopened picture must draw
    // the same one by itself.
    saving.pass(PassKind::Random);

    for (const std::string& path : {png, alone}) {
        PictureDocument opening(std::make_unique<SettingsInMemory>(), screen, 2);
        // A different seed from the saving document's 41: the canvases can match only if opening
        // restores the generator's state.
        opening.start(3);
        opening.open(path);
        EXPECT_EQ(opening.params.palette, coast) << path;
        opening.pass(PassKind::Random);
        EXPECT_EQ(std::memcmp(opening.draw.canvas.data(), saving.draw.canvas.data(), Canvas::rowBytes * Canvas::size),
                  0)
            << path;
        EXPECT_EQ(opening.params.labelMaxRed.text, saving.params.labelMaxRed.text) << path;
    }
}

TEST(PaletteNames, EveryPlaceKeepsTheSamePrintableBoundedName)
{
    const std::string long200(200, 'x');
    const std::string accented = std::string(99, 'a') + "\xC3\xA9";  // the é would end past the bound
    // Control characters become spaces and the ends are trimmed, so a lone DEL leaves an empty
    // name. Names with NUL bytes are given with their length, since a plain literal would stop at
    // the first one. A cut falls between characters, so the é goes whole.
    const std::vector<std::pair<std::string, std::string>> names{
        {"Coast", "Coast"},
        {std::string("Sea\0hidden", 10), "Sea hidden"},
        {"  Two\nlines\r\t ", "Two lines"},
        {"\x7f", ""},
        {long200, std::string(maxPaletteNameBytes, 'x')},
        {accented, std::string(99, 'a')},
        {"Bleu \xC3\xA9t\xC3\xA9", "Bleu \xC3\xA9t\xC3\xA9"},
    };
    for (const auto& [given, kept] : names) EXPECT_EQ(paletteName(given), kept) << given;

    // Whichever way a name with NUL bytes comes in, the settings, the PNG's
    // texts and a palette file keep the same name.
    TempDir dir;
    const std::string hostile = std::string("Sea\0\0Coast", 10);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is read.
    std::ofstream(dir.file("p.gpl")) << "GIMP Palette\nName: " << hostile << "\n1 2 3\n4 5 6\n";
    const Palette read = readPaletteFile(dir.file("p.gpl"));
    EXPECT_EQ(read.name, "Sea  Coast");
    ParameterSet params;
    // Sets the raw name directly, past the file reader, so the slot text has to clean it itself.
    // Two NULs become two spaces: runs are not joined.
    params.palette = Palette{hostile, read.colours};
    SettingsSlots slots(params, std::make_unique<SettingsInMemory>());
    const std::string text = slots.slotText("style1");
    EXPECT_NE(text.find("style1name=Sea  Coast\n"), std::string::npos) << text;
    ParameterSet back;
    SettingsSlots(back, std::make_unique<SettingsInMemory>()).readSlotFrom(IniFile::fromText(text), "style1");
    EXPECT_EQ(back.palette->name, "Sea  Coast");
}
