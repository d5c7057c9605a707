/*
 * Drives the main window's model without a window, with a fake host for the cursor and events, a
 * fixed clock, and settings kept in a temporary folder. Most tests call FormCreate first, which
 * loads or writes the settings and seeds the generator, then change labels or the style as a user
 * would and call the handlers. Results are read from the document, from the settings file, or from
 * the files a save leaves.
 */
#include "ui/model/main_window_model.h"
#include "params/velto_error.h"
#include "fake_host.h"
#include "fixed_clock.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

// The model is built from the three members above it, so they must stay declared before it. The
// clock's last number, 321, is the milliseconds, which both seed the generator and end a
// snapshot's file name.
struct ModelFixture : ::testing::Test {
    TempDir dir;
    FakeHost host;
    FixedClock clock{{2025, 6, 7, 8, 9, 10, 321}};
    MainWindowModel model{dir.file("velto022"), host, clock};
    // Reads the file anew at each call, so it shows what has been written to disk, not what the
    // model holds.
    std::string settings() const { return readFile(dir.file("velto022.ini")); }
};

}  // namespace

TEST_F(ModelFixture, FirstStartOpensOnABlackCanvasAndWritesTheDefaults)
{
    model.FormCreate();
    const std::uint8_t* bytes = model.document.draw.canvas.data();
    // 700 rows of 2100 bytes, three for each of 700 pixels.
    EXPECT_TRUE(std::all_of(bytes, bytes + 700 * 2100, [](std::uint8_t b) { return b == 0; }));
    EXPECT_TRUE(model.document.draw.canvasDrawn);
    EXPECT_EQ(model.document.params.labelBGColor.text, "0");
    EXPECT_EQ(model.document.params.tbBGColor.position(), 0);
    // The search text spans several lines, so the order of the keys matters as well as their
    // values.
    EXPECT_NE(settings().find("[fade]\nstyle1min=40\nstyle1range=99\n"), std::string::npos);
    EXPECT_NE(settings().find("[xyrand]\nstyle1xrand=1\nstyle1yrand=1\n"), std::string::npos);
    EXPECT_EQ(model.btnDrawCaption(), "Draw");
}

TEST_F(ModelFixture, TheClockMillisecondsSeedTheGenerator)
{
    model.FormCreate();
    RandomGenerator replay{321};
    // The numbers are dropped; the calls serve to move the state on. One random number more or
    // fewer at start-up would make the states differ.
    for (int k = 0; k < 6; ++k) replay.Random(1);  // fade, spaz and style 1's warp bases
    EXPECT_EQ(model.document.draw.generator.randomState, replay.randomState);
}

TEST_F(ModelFixture, ABadFirstSlotIsReportedButTheCanvasExists)
{
    // Written before FormCreate, so the first start reads this width instead of writing the
    // defaults.
    writeFile(dir.file("velto022.ini"), "[width]\nstyle1width=wide\n");
    try {
        model.FormCreate();
        FAIL();
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "'wide' is not a valid integer value");
    }
    EXPECT_TRUE(model.document.draw.canvas.exists());
    // Still zero, so start-up ended before the clock's 321 was taken as the seed.
    EXPECT_EQ(model.document.draw.generator.randomState, 0u);
    EXPECT_THROW(model.DrawOnChange(), Error);  // the width still does not convert
    // Correcting the text is enough to go on; FormCreate is not run a second time.
    model.document.params.labelWidth.text = "300";
    EXPECT_NO_THROW(model.DrawOnChange());
    EXPECT_NO_THROW(model.btnSaveClick());
}

TEST_F(ModelFixture, ChoosingAStyleRecallsWhatADrawWithThatStyleSaved)
{
    model.FormCreate();
    model.document.styleIndex = 3;
    model.document.params.labelWidth.text = "333";
    // Drawing stores the panel under the selected style, so 333 belongs to style 3 and style 1
    // keeps its 500.
    model.DrawOnChange();
    model.document.styleIndex = 1;
    model.ComboBox1Change();
    EXPECT_EQ(model.document.params.labelWidth.text, "500");
    model.document.styleIndex = 3;
    model.ComboBox1Change();
    EXPECT_EQ(model.document.params.labelWidth.text, "333");
    // With no style selected the index goes into the key as it is, giving "style-1width". The draw
    // must neither fail nor write to another style's slot.
    model.document.styleIndex = -1;
    model.DrawOnChange();
    EXPECT_NE(settings().find("style-1width=333"), std::string::npos);
}

TEST_F(ModelFixture, SaveNamesTheSidecarSlotAfterTheSelectedStyle)
{
    model.FormCreate();
    const std::pair<int, const char*> cases[] = {{1, "style1min="}, {4, "style4min="}, {0, "style0min="}};
    for (const auto& [style, key] : cases) {
        model.document.styleIndex = style;
        // The file name ends in the milliseconds, so each case saves to a file of its own: style 4
        // gives 104.
        clock.time.millisecond = 100 + style;
        model.btnSaveClick();
        const std::string sidecar =
            readFile(dir.file("velto02220250607_08_09_10__" + std::to_string(100 + style) + ".png.ini"));
        EXPECT_NE(sidecar.find(key), std::string::npos) << style;
    }
}

TEST_F(ModelFixture, RightClickUsesTheHostCursorAndDrawsNothing)
{
    model.FormCreate();
    const std::string before = settings();
    // Offsets count from the middle of the 700 pixel canvas: 0 - 350 = -350 across and 700 - 350 =
    // 350 down.
    host.cursor = {0, 700};
    // Start-up may have left events behind; only those of the click should count.
    host.events.clear();
    model.Image1ContextPopup();
    EXPECT_EQ(model.document.params.labelXOffset.text, "-350");
    EXPECT_EQ(model.document.params.labelYOffset.text, "350");
    EXPECT_TRUE(host.events.empty());
    EXPECT_EQ(settings(), before);
}

TEST_F(ModelFixture, SliderMovementRunsItsHandler)
{
    model.FormCreate();
    model.sliderMoved("tbWidth", 777);
    EXPECT_EQ(model.document.params.labelWidth.text, "777");
    model.document.params.labelWidth.text = "edited";
    // The slider has not moved since the last call, but its handler must run all the same and
    // replace the edited text.
    model.sliderMoved("tbWidth", 777);
    EXPECT_EQ(model.document.params.labelWidth.text, "777");
}

// Ctrl+S saves a picture with a name the user chose (Save As, or opened
// from its file) again, whole; without one, or after the Save button's
// snapshot, it writes a new snapshot.
TEST_F(ModelFixture, SaveAfterSaveAsSavesTheNamedPictureAgain)
{
    model.FormCreate();
    model.btnDrawClick("btnDraw");
    const std::string first = model.save();
    EXPECT_EQ(first.rfind(dir.file("velto022"), 0), 0u) << "no name was chosen: a snapshot";
    const std::string named = dir.file("mine.png");
    model.saveAs(named);
    model.btnDrawClick("btnDraw");
    // Counted after Save As has written its files, so saving again must reuse them all.
    const long before = dir.entryCount();
    EXPECT_EQ(model.save(), named);
    EXPECT_EQ(dir.entryCount(), before) << "Ctrl+S wrote another file";
    EXPECT_FALSE(model.unsaved());
    const std::string record = readFile(named + ".json");
    model.btnDrawClick("btnDraw");
    EXPECT_EQ(model.save(), named);
    // The draw in between added a pass, so an unchanged record would mean the file was not
    // written.
    EXPECT_NE(readFile(named + ".json"), record) << "the named picture was not saved again";
    // The Save button's snapshot takes its own name; Ctrl+S then goes on with snapshots.
    clock.time.millisecond = 500;
    const std::string snapshot = model.btnSaveClick();
    EXPECT_NE(snapshot, named);
    // Snapshot names come from the clock, so the time has to move on before a new snapshot can get
    // a name of its own.
    clock.time.millisecond = 501;
    EXPECT_NE(model.save(), snapshot);
    // Opened from its file, a picture is saved back to it.
    model.openPicture(named);
    model.btnDrawClick("btnDraw");
    EXPECT_EQ(model.save(), named);
}
