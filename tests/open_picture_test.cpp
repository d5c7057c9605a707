#include "export/png_writer.h"
#include "history/record_file.h"
#include "params/velto_error.h"
#include "document/opened_picture.h"
#include "ui/model/main_window_model.h"
#include "fixed_clock.h"
#include "session_host.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace velto;

namespace {

std::vector<std::string> panelTexts(MainWindowModel& model)
{
    std::vector<std::string> texts;
    for (const ValueLabel* label : model.document.params.labels()) texts.push_back(label->text);
    for (const Slider* slider : model.document.params.sliders()) {
        texts.push_back(std::to_string(slider->min()) + ".." + std::to_string(slider->max()) + ":" +
                        std::to_string(slider->position()));
    }
    texts.push_back(std::to_string(model.document.styleIndex));
    return texts;
}

bool sameCanvas(const MainWindowModel& a, const MainWindowModel& b)
{
    return std::memcmp(a.document.draw.canvas.data(), b.document.draw.canvas.data(), Canvas::rowBytes * Canvas::size) ==
           0;
}

// Two sessions in two folders: the first draws and saves, the second opens.
struct Reopen : ::testing::Test {
    TempDir first, second;
    DriftingCursorHost host;
    FixedClock clock{{2025, 6, 7, 8, 9, 10, 321}};
    FixedClock laterClock{{2025, 6, 8, 1, 2, 3, 999}};
    MainWindowModel saving{first.file("velto022"), host, clock};
    MainWindowModel opening{second.file("velto022"), host, laterClock};

    Reopen()
    {
        saving.FormCreate();
        opening.FormCreate();
    }

    std::string savedPng() const { return first.file("velto02220250607_08_09_10__321.png"); }
};

}  // namespace

TEST_F(Reopen, AnOpenedPictureGoesOnExactlyAsTheSessionThatSavedIt)
{
    saving.document.styleIndex = 3;
    saving.btnDrawClick("btnRandom");
    saving.document.styleIndex = 2;
    saving.btnDrawClick("btnRandom");
    saving.btnDrawClick("btnDraw");
    saving.undo();
    saving.document.params.labelBGColor.text = "40";  // the canvas colour of the last pass is taken
    saving.document.params.tbBGColor.setPosition(40);
    saving.btnDrawClick("btnRandom");
    saving.btnSaveClick();
    ASSERT_TRUE(std::filesystem::exists(savedPng() + ".json"));

    opening.openPicture(savedPng());
    EXPECT_TRUE(sameCanvas(opening, saving));
    const auto openedPanel = panelTexts(opening), savedPanel = panelTexts(saving);
    for (std::size_t k = 0; k < savedPanel.size(); ++k) EXPECT_EQ(openedPanel[k], savedPanel[k]) << k;
    EXPECT_EQ(opening.document.draw.generator.randomState, saving.document.draw.generator.randomState);
    EXPECT_EQ(opening.document.draw.canvasDrawn, saving.document.draw.canvasDrawn);

    for (const char* sender : {"btnDraw", "btnRandom", "btnDraw"}) {
        saving.btnDrawClick(sender);
        opening.btnDrawClick(sender);
        EXPECT_TRUE(sameCanvas(opening, saving)) << sender;
    }
    // The opened passes can be undone, down to the picture's first clear,
    // and then the opening itself.
    int undone = 0;
    while (opening.document.canUndo()) opening.undo(), ++undone;
    EXPECT_EQ(undone, 7);  // three drawn since, three opened passes after the first clear, the opening
}

TEST_F(Reopen, TheRecordOrTheSidecarNamesThePictureToo)
{
    saving.btnDrawClick("btnRandom");
    saving.btnSaveClick();
    for (const std::string& path : {savedPng() + ".json", savedPng() + ".ini"}) {
        opening.btnDrawClick("btnClear");
        opening.openPicture(path);
        EXPECT_TRUE(sameCanvas(opening, saving)) << path;
    }
}

// A saved PNG carries its record and settings: sent alone, it reopens and
// goes on exactly, Random included.
TEST_F(Reopen, APngAloneReopensFromWhatItCarries)
{
    saving.document.styleIndex = 3;
    saving.btnDrawClick("btnRandom");
    saving.btnDrawClick("btnRandom");
    saving.btnSaveClick();
    const std::string alone = second.file("mailed.png");
    std::filesystem::copy_file(savedPng(), alone);
    opening.openPicture(alone);
    EXPECT_TRUE(sameCanvas(opening, saving));
    EXPECT_EQ(panelTexts(opening), panelTexts(saving));
    EXPECT_EQ(opening.document.draw.generator.randomState, saving.document.draw.generator.randomState);
    for (const char* sender : {"btnDraw", "btnRandom"}) {
        saving.btnDrawClick(sender);
        opening.btnDrawClick(sender);
        EXPECT_TRUE(sameCanvas(opening, saving)) << sender;
    }
    EXPECT_TRUE(opening.document.canUndo());  // its passes came back as history
}

TEST_F(Reopen, APngWithoutRecordOpensAsPlanesFromItsPixels)
{
    saving.btnDrawClick("btnRandom");
    saving.btnDrawClick("btnRandom");
    const std::string png = first.file("plain.png");
    writeCanvasPng(saving.document.draw.canvas, png);
    saving.document.settings.WriteIniFile(slotName(1), png);  // a sidecar, as Save writes it
    opening.openPicture(png);
    EXPECT_TRUE(sameCanvas(opening, saving));
    EXPECT_EQ(opening.document.params.labelWidth.text, saving.document.params.labelWidth.text);  // from the sidecar
    for (int c = 0; c < 3; ++c)
        for (int i : {0, 350, 699})
            for (int j : {0, 123, 699})
                EXPECT_EQ(opening.document.draw.colorPlanes.at(c, i, j), saving.document.draw.colorPlanes.at(c, i, j));
    EXPECT_TRUE(opening.document.draw.canvasDrawn);
    EXPECT_FALSE(opening.document.history.canUndo());  // only the opening itself can be undone
    // Colours within 0..255 make the planes exact: drawing goes on alike.
    saving.document.draw.generator.randomState = opening.document.draw.generator.randomState = 5;
    saving.btnDrawClick("btnDraw");
    opening.btnDrawClick("btnDraw");
    EXPECT_TRUE(sameCanvas(opening, saving));
}

TEST_F(Reopen, AFileThatIsNotAPictureIsNamedAndChangesNothing)
{
    opening.btnDrawClick("btnRandom");
    const auto panel = panelTexts(opening);
    MainWindowModel unchanged{second.file("copy"), host, laterClock};
    unchanged.document.draw.CanvasSpaz();
    std::memcpy(unchanged.document.draw.canvas.scanRows[699], opening.document.draw.canvas.data(),
                Canvas::rowBytes * Canvas::size);
    struct Case {
        const char* name;
        std::string content;
        const char* expected;
    };
    const Case cases[] = {
        {"notes.png", "hello", "it is not a PNG file"},
        {"broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + "garbage", "it cannot be decoded"},
        {"missing.png", "", "No such file or directory"},
        {"bad.png.json", "{\"format\": 3", "it is not valid JSON"},
    };
    for (const Case& c : cases) {
        const std::string path = second.file(c.name);
        if (!c.content.empty()) writeFile(path, c.content);
        try {
            opening.openPicture(path);
            ADD_FAILURE() << c.name;
        } catch (const Error& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.name), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
        EXPECT_EQ(panelTexts(opening), panel) << c.name;
        EXPECT_TRUE(sameCanvas(opening, unchanged)) << c.name;
    }
    // A sidecar whose text does not convert is a picture all the same: the
    // text is kept as it was (a record and sidecar without their PNG:
    // nothing overrides them).
    saving.btnDrawClick("btnDraw");
    saving.btnSaveClick();
    writeFile(second.file("alone.png.json"), readFile(savedPng() + ".json"));
    writeFile(second.file("alone.png.ini"), "[width]\nstyle1width=wide\n");
    opening.openPicture(second.file("alone.png.json"));
    EXPECT_EQ(opening.document.params.labelWidth.text, "wide");
}

// Reading a picture touches no document: it reports its replay pass by pass
// up to the whole, and a cancel gives nothing.
TEST_F(Reopen, ReadingAPictureReportsProgressAndCanBeCancelled)
{
    for (int k = 0; k < 3; ++k) saving.btnDrawClick("btnRandom");
    saving.btnSaveClick();
    const ParameterSnapshot panel = captureParameters(opening.document.params);
    std::vector<double> reported;
    const auto picture = readPicture(savedPng(), panel, 1, [&](double done) { reported.push_back(done); });
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(reported.size(), 4u);  // the start-up clear and three draws
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_EQ(reported.back(), 1.0);
    const std::atomic<bool> cancel{true};
    EXPECT_EQ(readPicture(savedPng(), panel, 1, {}, &cancel), nullptr);
    opening.document.adopt(*picture);
    EXPECT_TRUE(sameCanvas(saving, opening));
}

// Opening is a step of the history: Undo brings back the picture that was
// there, panel and all, byte for byte; Redo opens it again; a new draw drops
// the undone opening.
TEST_F(Reopen, UndoingAnOpeningBringsBackThePreviousPicture)
{
    saving.btnDrawClick("btnRandom");
    saving.btnSaveClick();
    opening.document.styleIndex = 2;
    opening.btnDrawClick("btnRandom");
    opening.btnDrawClick("btnRandom");
    const std::vector<std::uint8_t> before(opening.document.draw.canvas.data(),
                                           opening.document.draw.canvas.data() + Canvas::rowBytes * Canvas::size);
    const auto panelBefore = panelTexts(opening);
    opening.openPicture(savedPng());
    ASSERT_TRUE(sameCanvas(opening, saving));
    while (opening.document.history.canUndo()) opening.undo();
    ASSERT_TRUE(opening.document.undoLeavesOpenedPicture());
    opening.undo();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), opening.document.draw.canvas.data()));
    EXPECT_EQ(panelTexts(opening), panelBefore);
    EXPECT_TRUE(opening.document.canUndo());  // the earlier picture's own draws
    while (opening.document.canRedo()) opening.redo();
    EXPECT_TRUE(sameCanvas(opening, saving));
    opening.undo();
    opening.undo();
    opening.btnDrawClick("btnDraw");
    EXPECT_FALSE(opening.document.canRedo());
}

// The files beside a PNG are another picture's: the PNG's own record and
// settings win, whichever of the files is named, and the note says which
// were ignored. Beside a PNG that carries nothing, they are the picture.
TEST_F(Reopen, APngsOwnRecordWinsOverStaleFilesBesideIt)
{
    saving.btnDrawClick("btnRandom");
    const std::string a = saving.btnSaveClick();
    saving.btnDrawClick("btnRandom");
    saving.document.params.labelWidth.text = "123";
    const std::string b = saving.btnSaveClick();
    const std::string mix = second.file("mix.png");
    std::filesystem::copy_file(b, mix);
    std::filesystem::copy_file(a + ".json", mix + ".json");
    std::filesystem::copy_file(a + ".ini", mix + ".ini");
    for (const std::string& named : {mix, mix + ".json", mix + ".ini"}) {
        const auto picture = readPicture(named, captureParameters(opening.document.params), 1);
        ASSERT_NE(picture, nullptr);
        const auto own = readPicture(b, captureParameters(opening.document.params), 1);
        EXPECT_EQ(std::memcmp(picture->planes.data(), own->planes.data(), ColorPlanes::valueCount * 4), 0) << named;
        EXPECT_EQ(picture->history.depth(), own->history.depth()) << named;
        EXPECT_EQ(picture->notice, "\"mix.png.json\" and \"mix.png.ini\" beside \"" + mix +
                                       "\" were ignored: the picture carries its own, which differ");
    }
    // The same files beside a PNG of the picture's own: nothing to say.
    EXPECT_EQ(readPicture(b, captureParameters(opening.document.params), 1)->notice, "");
}

// A panel may hold a value text that does not convert ("1e3", an empty
// label): the picture saves, reopens with the texts as they were, PNG alone
// or with its files, and its next Draw fails as it would have in the session
// that saved it.
TEST_F(Reopen, APictureWithTextsThatDoNotConvertReopensAsItWas)
{
    saving.btnDrawClick("btnRandom");
    saving.document.params.labelMaxRed.text = "1e3";
    saving.document.params.labelWidth.text = "";
    saving.btnSaveClick();
    std::string failure;
    try {
        saving.btnDrawClick("btnDraw");
    } catch (const Error& error) {
        failure = error.what();
    }
    ASSERT_FALSE(failure.empty());
    const std::string alone = second.file("alone.png");
    std::filesystem::copy_file(savedPng(), alone);
    for (const std::string& path : {savedPng(), alone}) {
        opening.openPicture(path);
        EXPECT_TRUE(sameCanvas(opening, saving)) << path;
        EXPECT_EQ(opening.document.params.labelMaxRed.text, "1e3") << path;
        EXPECT_EQ(opening.document.params.labelWidth.text, "") << path;
        try {
            opening.btnDrawClick("btnDraw");
            ADD_FAILURE() << "a Draw went on from " << path;
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), failure) << path;
        }
    }
}
