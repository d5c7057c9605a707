/*
 * Drives a window model through draws, random draws, clears, failed passes, undo and redo, and
 * checks that the history can rebuild the same picture. The recorded passes are replayed into
 * fresh colour planes and a fresh canvas, and both are compared byte by byte with what the window
 * holds. The fixture starts the model before each test body, so history begins at the opening
 * picture. Two tests stand outside the fixture: one needs a smaller undo stack in place before
 * start-up, the other replays hand-made records without a window.
 */
#include "history/record_file.h"
#include "history/replay.h"
#include "params/velto_error.h"
#include "ui/model/main_window_model.h"
#include "fixed_clock.h"
#include "session_host.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace velto;

namespace {

bool samePlanes(const ColorPlanes& a, const ColorPlanes& b)
{
    return std::memcmp(a.data(), b.data(), ColorPlanes::valueCount * sizeof(std::int32_t)) == 0;
}

bool sameCanvas(const Canvas& a, const Canvas& b)
{
    return std::memcmp(a.data(), b.data(), Canvas::rowBytes * Canvas::size) == 0;
}

// Puts label texts and slider positions in one list, so a single comparison covers both. They are
// kept apart because a label can disagree with its slider, as failingPass arranges.
std::vector<std::string> labelTexts(ParameterSet& params)
{
    std::vector<std::string> texts;
    for (const ValueLabel* label : params.labels()) texts.push_back(label->text);
    for (const Slider* slider : params.sliders()) texts.push_back(std::to_string(slider->position()));
    return texts;
}

struct Session : ::testing::Test {
    TempDir dir;
    DriftingCursorHost host;
    FixedClock clock{{2025, 6, 7, 8, 9, 10, 321}};
    // Built from the folder, host and clock, which must therefore be declared above it: members
    // are initialised in declaration order and destroyed in reverse.
    MainWindowModel model{dir.file("velto022"), host, clock};
    // A fixed seed repeats the same actions on every run. Each test gets a new fixture, so the
    // sequence also starts over for each test.
    std::mt19937 dice{7};

    Session() { model.FormCreate(); }

    void chooseStyle(int style)
    {
        model.document.styleIndex = style;
        model.ComboBox1Change();
    }

    // A pass whose spaz value is 0 divides by it at the first pixel. The
    // push leaves a label alone when its slider already stands at the
    // clamped value.
    void failingPass()
    {
        chooseStyle(1);
        // The slider goes first to 1, where a label of 0 is clamped. The push then finds it
        // already there and leaves the "0" texts set next for the pass to read.
        model.document.params.tbSpazMin.setPosition(1);
        model.document.params.labelSpazMin.text = "0";
        model.document.params.labelSpazRange.text = "0";
        EXPECT_THROW(model.btnDrawClick("btnDraw"), Error);
        // Gives later passes a nonzero minimum again. Style 1 and the range of 0 stay, so a caller
        // that needs another style has to choose it.
        model.document.params.labelSpazMin.text = "100";
    }

    // Draws, Random draws, clears, style choices, undo and redo, mixed.
    void playMixedSession(int actions)
    {
        for (int k = 0; k < actions; ++k) {
            // Of nine outcomes, two are random draws and three (6, 7 and 8) plain draws. Undo and
            // redo also come up when there is nothing to undo or redo, which the model has to
            // bear.
            switch (dice() % 9) {
            case 0:
                chooseStyle(static_cast<int>(dice() % 5));
                break;
            case 1:
                model.btnDrawClick("btnClear");
                break;
            case 2:
                model.undo();
                break;
            case 3:
                model.redo();
                break;
            case 4:
            case 5:
                model.btnDrawClick("btnRandom");
                break;
            default:
                model.btnDrawClick("btnDraw");
            }
        }
    }

    // The replay gets no host or window, just the records, so whatever a pass depended on, such as
    // the cursor, must be in them.
    void expectReplayGivesTheWindowsPicture(const std::vector<PassRecord>& records)
    {
        ColorPlanes planes;
        Canvas canvas;
        replayPicture(records, planes, canvas);
        EXPECT_TRUE(samePlanes(planes, model.document.draw.colorPlanes));
        EXPECT_TRUE(sameCanvas(canvas, model.document.draw.canvas));
    }
};

}  // namespace

TEST_F(Session, ReplayingThePictureRecordsGivesTheSamePlanesAndCanvas)
{
    // The model is not reset between rounds, so each replay covers the passes of the earlier
    // rounds as well.
    for (int round = 0; round < 3; ++round) {
        playMixedSession(12);
        chooseStyle(4);
        model.btnDrawClick("btnDraw");  // follows the drifting cursor
        failingPass();
        // Draws on top of what the failed pass left, so a replay that stopped at another pixel
        // would show up here too.
        model.btnDrawClick("btnRandom");
        expectReplayGivesTheWindowsPicture(model.document.history.pictureRecords());
    }
}

TEST_F(Session, TheRecordFileCarriesEveryPassExactly)
{
    playMixedSession(10);
    chooseStyle(4);
    model.btnDrawClick("btnRandom");
    failingPass();
    const PictureRecord written{model.document.history.pictureRecords(), 12345u, 4};
    const PictureRecord read = recordFromJson(recordToJson(written), "picture.json");
    EXPECT_EQ(read.randomState, 12345u);
    EXPECT_EQ(read.styleIndex, 4);
    // An assertion, because the loop indexes the written passes by the number of passes read.
    ASSERT_EQ(read.passes.size(), written.passes.size());
    for (std::size_t k = 0; k < read.passes.size(); ++k) {
        EXPECT_TRUE(read.passes[k].values == written.passes[k].values);
        EXPECT_EQ(read.passes[k].outcome, written.passes[k].outcome);
        EXPECT_EQ(read.passes[k].cursor, written.passes[k].cursor);
    }
    expectReplayGivesTheWindowsPicture(read.passes);
}

TEST_F(Session, UndoAndRedoRestorePicturePanelAndDrawnFlag)
{
    model.btnDrawClick("btnDraw");
    const ColorPlanes planesBefore = model.document.draw.colorPlanes;
    const auto panelBefore = labelTexts(model.document.params);
    const std::string settingsBefore = readFile(dir.file("velto022.ini"));
    model.btnDrawClick("btnRandom");
    const ColorPlanes planesAfter = model.document.draw.colorPlanes;
    const auto panelAfter = labelTexts(model.document.params);
    const std::uint32_t generatorAfter = model.document.draw.generator.randomState;
    const std::string settingsAfter = readFile(dir.file("velto022.ini"));
    // If both files were equal, the check below that undo does not write the settings would prove
    // nothing.
    ASSERT_NE(settingsAfter, settingsBefore);

    model.undo();
    EXPECT_TRUE(samePlanes(model.document.draw.colorPlanes, planesBefore));
    EXPECT_EQ(labelTexts(model.document.params), panelBefore);
    EXPECT_EQ(model.document.draw.generator.randomState, generatorAfter);  // not rewound
    EXPECT_EQ(readFile(dir.file("velto022.ini")), settingsAfter);          // not written
    model.redo();
    EXPECT_TRUE(samePlanes(model.document.draw.colorPlanes, planesAfter));
    EXPECT_EQ(labelTexts(model.document.params), panelAfter);

    // Undo a Clear: the picture and drawn flag come back.
    model.btnDrawClick("btnClear");
    model.document.params.labelBGColor.text = "9";
    failingPass();  // a failed pass paints in the canvas colour only up to where it stopped
    // Two steps back: first the failed pass, then the Clear. The style chosen inside failingPass
    // must not count as a step of its own.
    model.undo();
    model.undo();
    EXPECT_TRUE(samePlanes(model.document.draw.colorPlanes, planesAfter));
    EXPECT_TRUE(model.document.draw.canvasDrawn);
    expectReplayGivesTheWindowsPicture(model.document.history.pictureRecords());
}

TEST_F(Session, ANewPassAfterUndoDropsTheRedoBranchAndStartUpIsNotUndone)
{
    EXPECT_FALSE(model.document.canUndo());  // the opening picture is where history starts
    model.btnDrawClick("btnDraw");
    model.btnDrawClick("btnDraw");
    // Leaves one step to undo and one to redo. The random draw then replaces the redo step, so two
    // undos reach the opening picture.
    model.undo();
    EXPECT_TRUE(model.document.canRedo());
    model.btnDrawClick("btnRandom");
    EXPECT_FALSE(model.document.canRedo());
    model.undo();
    model.undo();
    EXPECT_FALSE(model.document.canUndo());
    const std::uint8_t* bytes = model.document.draw.canvas.data();
    EXPECT_TRUE(std::all_of(bytes, bytes + 700 * 2100, [](std::uint8_t b) { return b == 0; }));
}

TEST_F(Session, PassesThatChangeNoPixelAreNotSteps)
{
    // A width that is no number makes the draw throw before it changes a pixel.
    model.document.params.labelWidth.text = "wide";
    EXPECT_THROW(model.btnDrawClick("btnDraw"), Error);
    model.Image1ContextPopup();
    model.sliderMoved("tbMaxRed", 10);
    EXPECT_FALSE(model.document.canUndo());
}

TEST(UndoStackLimit, TheOldestStepsGoFirstAndThePictureKeepsItsRecords)
{
    TempDir dir;
    DriftingCursorHost host;
    FixedClock clock{{2025, 6, 7, 8, 9, 10, 1}};
    MainWindowModel model{dir.file("velto022"), host, clock};
    // Must come before FormCreate, or the opening picture would go into the stack being replaced.
    // The limit is 300 * 1024 = 307200 bytes.
    model.document.history = UndoStack(300 << 10);
    model.FormCreate();
    // Clears at k = 2 and 7, random draws otherwise: twelve steps, so a depth below 12 shows that
    // some were dropped.
    for (int k = 0; k < 12; ++k) model.btnDrawClick(k % 5 == 2 ? "btnClear" : "btnRandom");
    EXPECT_LE(model.document.history.bytes(), std::size_t{300} << 10);
    EXPECT_LT(model.document.history.depth(), 12u);
    EXPECT_GE(model.document.history.depth(), 1u);
    ColorPlanes planes;
    Canvas canvas;
    replayPicture(model.document.history.pictureRecords(), planes, canvas);
    EXPECT_TRUE(samePlanes(planes, model.document.draw.colorPlanes));
    while (model.document.canUndo()) model.undo();
    // With the oldest steps gone, undo ends at a later picture than the opening one, and the
    // records must still lead there. The planes hold the previous replay, so replayPicture has to
    // start afresh by itself.
    replayPicture(model.document.history.pictureRecords(), planes, canvas);
    EXPECT_TRUE(samePlanes(planes, model.document.draw.colorPlanes));
}

// A record whose pass does not end where (or as) its replay does is refused,
// and the message says what differs.
TEST(Replay, ARecordThatDoesNotMatchItsReplayIsRefusedSayingWhatDiffers)
{
    PassRecord clear;
    clear.values.drawn = false;
    PassRecord failing = clear;  // a spaz value of 0 divides at the first pixel
    failing.values.style = 1;
    failing.values.G = 0;
    failing.values.drawn = true;
    ColorPlanes planes;
    Canvas canvas;
    replayPicture({clear}, planes, canvas);
    PixelLoop loop;
    // Runs the pass once to learn where it really stops and with what message; the false claims
    // below are built from that.
    const PassOutcome real = loop.replay(failing, planes, &canvas, {});
    ASSERT_FALSE(real.completed());
    // Each case falsifies one half of the outcome: first the pixel with the right message, then
    // the message with the right pixel.
    const std::pair<PassOutcome, std::string> cases[] = {
        {{1234, real.message}, "ends at pixel " + std::to_string(real.stopPixel) + " instead of pixel 1234"},
        {{real.stopPixel, "Overflow"},
         "ends at pixel " + std::to_string(real.stopPixel) + " with \"" + real.message + "\" instead of \"Overflow\""},
    };
    for (const auto& [claimed, message] : cases) {
        PassRecord lying = failing;
        lying.outcome = claimed;
        try {
            replayPicture({clear, lying}, planes, canvas);
            ADD_FAILURE() << message;
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
    // The same record with its true outcome is accepted, so the refusals above came from the
    // outcome alone.
    failing.outcome = real;
    EXPECT_NO_THROW(replayPicture({clear, failing}, planes, canvas));
}
