/*
 * Runs SettingsSlots against a settings file in a temporary directory and checks what a load
 * leaves in the ParameterSet's labels and sliders, or which bytes a save leaves on disk. A load
 * carries one slot's values from the file into the parameters, and a save carries the parameters'
 * current state back. The tests that save therefore load first, so that the defaults are what gets
 * written. Tests that need particular stored values write the file by hand before loading.
 */
#include "params/settings_slots.h"
#include "params/velto_error.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

using velto::ParameterSet;
using velto::SettingsSlots;

namespace {

// The member order matters: the slots are built from params and from a path inside dir, so both
// must exist first. GoogleTest builds a new fixture for each test, so no file or parameter carries
// over from one test to the next.
struct SlotsFixture : ::testing::Test {
    TempDir dir;
    ParameterSet params;
    SettingsSlots slots{params, dir.file("velto022.ini")};
    std::string settingsPath() const { return dir.file("velto022.ini"); }

    std::vector<std::string> labelTexts()
    {
        std::vector<std::string> texts;
        // The expected list in the defaults test depends on this order. Strength and range are not
        // in the list, so that test reads their sliders instead.
        for (auto* label : {&params.labelFadeMin, &params.labelFadeRange, &params.labelMaxRed, &params.labelMaxGreen,
                            &params.labelMaxBlue, &params.labelSpazMin, &params.labelSpazRange, &params.labelWidth,
                            &params.labelXM1, &params.labelXM2, &params.labelYM1, &params.labelYM2, &params.labelXRand,
                            &params.labelYRand, &params.labelXOffset, &params.labelYOffset, &params.labelRotate})
            texts.push_back(label->text);
        return texts;
    }
};

// The saved file is compared with this text as a whole, so the order of sections and keys, the
// absence of blank lines and the lack of spaces around the equals sign all count.
const char* const firstSave = "[fade]\nstyle1min=40\nstyle1range=99\n"
                              "[colors]\nstyle1maxred=200\nstyle1maxgreen=200\nstyle1maxblue=200\n"
                              "[spaz]\nstyle1min=100\nstyle1range=300\n"
                              "[width]\nstyle1width=500\n"
                              "[multi]\nstyle1xm1=1\nstyle1xm2=1\nstyle1ym1=1\nstyle1ym2=1\n"
                              "[xyrand]\nstyle1xrand=1\nstyle1yrand=1\n"
                              "[strength]\nstyle1strength=100\n"
                              "[offset]\nstyle1xoffset=0\nstyle1yoffset=0\n"
                              "[range]\nstyle1range=700\n"
                              "[rotate]\nstyle1rotate=0\n";

}  // namespace

TEST(SettingsPaths, ReplaceOrAppendTheExtension)
{
    // The dot in the folder name my.tools does not start an extension, so .ini is appended here,
    // while .bin below is replaced.
    EXPECT_EQ(velto::settingsPathFor("/opt/my.tools/velto022"), "/opt/my.tools/velto022.ini");
    EXPECT_EQ(velto::settingsPathFor("/opt/tools/velto022.bin"), "/opt/tools/velto022.ini");
    EXPECT_EQ(velto::slotName(-1), "style-1");
}

TEST_F(SlotsFixture, MissingFileLoadsTheDefaultsWithoutCreatingIt)
{
    slots.ReadIniFile("style1");
    // In the order of labelTexts: fade 40 and 99, three colours of 200, spaz 100 and 300, width
    // 500, six ones for the multipliers and the random steps, then zero for both offsets and the
    // rotation.
    EXPECT_EQ(labelTexts(), (std::vector<std::string>{"40", "99", "200", "200", "200", "100", "300", "500", "1", "1",
                                                      "1", "1", "1", "1", "0", "0", "0"}));
    EXPECT_EQ(params.tbStrength.position(), 100);
    EXPECT_EQ(params.tbRange.position(), 700);
    EXPECT_EQ(params.tbXrand.position(), 1);
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));
}

TEST_F(SlotsFixture, FirstSaveLaysOutSectionsAndKeysInOrderAndLaterSlotsLandInPlace)
{
    slots.ReadIniFile("style1");
    slots.WriteIniFile("style1", "");
    EXPECT_EQ(readFile(settingsPath()), firstSave);

    // A label's text is saved as it stands, without a check that it is a number.
    params.labelWidth.text = "not a number";
    params.tbRotate.setPosition(-45);
    slots.WriteIniFile("style2", "");
    const std::string content = readFile(settingsPath());
    // The second slot's key lands between the first slot's key and the next header, so a later
    // save inserts into the existing section rather than appending at the end of the file.
    EXPECT_NE(content.find("[width]\nstyle1width=500\nstyle2width=not a number\n[multi]"), std::string::npos);
    EXPECT_NE(content.find("[rotate]\nstyle1rotate=0\nstyle2rotate=-45\n"), std::string::npos);
    // The first and last match are at the same place, so the section header was not written twice.
    EXPECT_EQ(content.find("[fade]"), content.rfind("[fade]"));
}

TEST_F(SlotsFixture, SidecarGoesToTheGivenNamePlusIni)
{
    slots.ReadIniFile("style1");
    const std::string png = dir.file("shot.png");
    // The extension is added to the whole name, giving shot.png.ini rather than shot.ini, and the
    // main settings file stays untouched.
    slots.WriteIniFile("style2", png);
    EXPECT_TRUE(std::filesystem::exists(png + ".ini"));
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));
}

TEST_F(SlotsFixture, StoredValuesLoadAsTextOrIntegerByKey)
{
    // Each entry takes a different path: 0x1F is read as hexadecimal 31, 200 is clamped to the
    // rotation limit of 180, and abc does not convert, so the range falls back to 700.
    writeFile(settingsPath(), "[offset]\nstyle3xoffset=250\n[strength]\nstyle3strength=0x1F\n"
                              "[rotate]\nstyle3rotate=200\n[range]\nstyle3range=abc\n");
    slots.ReadIniFile("style3");
    EXPECT_EQ(params.labelYOffset.text, "250");  // no Y key: the X text
    EXPECT_EQ(params.tbYOffset.position(), 250);
    EXPECT_EQ(params.tbStrength.position(), 31);
    EXPECT_EQ(params.tbRotate.position(), 180);
    EXPECT_EQ(params.labelRotate.text, "180");
    EXPECT_EQ(params.tbRange.position(), 700);
}

TEST_F(SlotsFixture, WideOffsetsWidenTheRangeFirst)
{
    writeFile(settingsPath(), "[offset]\nstyle1xoffset=3000\nstyle1yoffset=-20\n");
    slots.ReadIniFile("style1");
    // The limits become twice the stored value, 2 x 3000 = 6000 either way. They must widen before
    // the position is set, because a slider clamps to its current range and would stop short of
    // 3000.
    EXPECT_EQ(params.tbXOffset.min(), -6000);
    EXPECT_EQ(params.tbXOffset.max(), 6000);
    EXPECT_EQ(params.tbXOffset.position(), 3000);
    EXPECT_EQ(params.tbYOffset.position(), -20);
}

TEST_F(SlotsFixture, LoadEndsOnTheStoredOffsetsWhateverThePreviousSlotHeld)
{
    writeFile(settingsPath(), "[offset]\nstyle1xoffset=1200\nstyle1yoffset=-3000\nstyle2xoffset=0\nstyle2yoffset=7\n");
    // Loading the first slot leaves large offsets behind, so the second load has to replace both
    // the positions and the widened range.
    slots.ReadIniFile("style1");
    slots.ReadIniFile("style2");
    EXPECT_EQ(params.tbXOffset.position(), 0);
    EXPECT_EQ(params.labelXOffset.text, "0");
    EXPECT_EQ(params.tbYOffset.position(), 7);
    EXPECT_EQ(params.labelYOffset.text, "7");
    // The small offset brings the limit back to 1000, so widening does not outlast the slot that
    // needed it.
    EXPECT_EQ(params.tbXOffset.max(), 1000);
}

TEST_F(SlotsFixture, AnOffsetThatDoesNotConvertEndsTheLoadBeforeTheRotation)
{
    writeFile(settingsPath(), "[offset]\nstyle1xoffset=12\nstyle1yoffset=left\n"
                              "[rotate]\nstyle1rotate=33\n");
    // A marker that no load would produce shows whether the rotation was reached.
    params.labelRotate.text = "before";
    try {
        slots.ReadIniFile("style1");
        FAIL();
    } catch (const velto::Error& error) {
        EXPECT_STREQ(error.what(), "'left' is not a valid integer value");
    }
    EXPECT_EQ(params.labelRotate.text, "before");
    // The X offset of 12 is valid, yet its slider has not moved: the failing Y text stops the load
    // before either offset takes effect there.
    EXPECT_EQ(params.tbXOffset.position(), 0);
}

TEST_F(SlotsFixture, GarbageFileLoadsDefaultsAndIsNeverRewritten)
{
    // The explicit length keeps the bytes after the embedded null, where a plain C string would
    // end.
    const std::string garbage("\x01\x02[fade\0]\xff\n=\n", 12);
    writeFile(settingsPath(), garbage);
    slots.ReadIniFile("style1");
    EXPECT_EQ(params.labelFadeMin.text, "40");
    EXPECT_EQ(readFile(settingsPath()), garbage);
}
