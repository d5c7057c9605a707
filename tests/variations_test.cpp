/*
 * Tests how variation candidates are drawn, gathered into grids, taken into a document and saved
 * as files. Most tests follow one path: a Picture gets a few seeded draws, captureVariationBase
 * freezes its state, makeCandidateGrid offers tiles from that base, and takeCandidate or
 * saveCandidate uses one tile. The base must be captured before the document changes, because a
 * candidate is tied to the picture it was offered for. Fixed seeds make each run draw the same
 * candidates, so results are compared exactly, down to pixels and slot text.
 */
#include "document/picture_document.h"
#include "params/velto_error.h"
#include "render/no_screen.h"
#include "variations/candidate_grid.h"
#include "variations/take_candidate.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

using namespace velto;

namespace {

// Compares the pixel buffers byte for byte, reading size rows of rowBytes each as one contiguous
// block. A difference of one step in one channel is enough to fail.
bool sameCanvas(const Canvas& a, const Canvas& b)
{
    return std::memcmp(a.data(), b.data(), Canvas::rowBytes * Canvas::size) == 0;
}

// Snapshots the slider positions by name, so that two panels, or one panel at two moments, compare
// with a single ==. The const_cast is there only to reach sliders(); nothing is written through
// it.
std::map<std::string, std::int32_t> positions(const ParameterSet& panel)
{
    std::map<std::string, std::int32_t> byName;
    for (const Slider* slider : const_cast<ParameterSet&>(panel).sliders()) byName[slider->name()] = slider->position();
    return byName;
}

// A picture of a few Random draws in the given style.
struct Picture {
    // Must stay declared before document: members are built in declaration order, and document's
    // constructor is handed this screen.
    NoScreen screen;
    PictureDocument document{std::make_unique<SettingsInMemory>(), screen, 2};

    // With draws at 0 the picture stays the canvas that start and chooseStyle leave. Equal
    // arguments are expected to give equal pictures, which is why the seed is fixed by default.
    explicit Picture(int style, int draws = 3, std::uint32_t seed = 77)
    {
        document.start(seed);
        document.chooseStyle(style);
        for (int k = 0; k < draws; ++k) document.pass(PassKind::Random);
    }
};

}  // namespace

TEST(CandidateSettings, LockedGroupsKeepThePanelAndEveryValueStaysInItsBandAndRange)
{
    Picture picture(1);
    const ParameterSet& panel = picture.document.params;
    const auto before = positions(panel);
    struct Case {
        VariationStrength strength;
        std::int64_t percent;  // of the slider's range either way; 100: anywhere
        // Indexed by the ParameterGroup value. The first two cases lock complementary groups, so
        // between them each of the four entries is tried both locked and open.
        std::array<bool, parameterGroupCount> locked;
    };
    for (const Case& c : {Case{VariationStrength::Slight, 10, {true, false, true, false}},
                          Case{VariationStrength::Medium, 30, {false, true, false, true}},
                          Case{VariationStrength::Wild, 100, {false, false, false, false}}}) {
        VariationChoice choice;
        choice.strength = c.strength;
        choice.locked = c.locked;
        // These maps outlive the settings of each index, so their string_view keys need slider
        // names whose storage does not belong to a setting.
        std::map<std::string_view, std::int32_t> seenLow, seenHigh;
        for (std::uint32_t index = 0; index < 300; ++index) {
            // Each index gets a generator of its own, so a candidate can be drawn again from its
            // index without drawing those before it.
            RandomGenerator source = candidateGenerator(5, 4, 0, index);
            const std::vector<CandidateSetting> settings = drawCandidateSettings(panel, choice, source);
            // Counts the sliders of the open groups. With the check that no locked slider appears,
            // an equal count shows that open sliders are not left out.
            std::size_t expected = 0;
            for (int group = 0; group < parameterGroupCount; ++group) {
                const std::vector<std::string_view> names = groupSliders(static_cast<ParameterGroup>(group));
                if (!c.locked[group]) expected += names.size();
                for (const CandidateSetting& setting : settings)
                    ASSERT_FALSE(c.locked[group] &&
                                 std::find(names.begin(), names.end(), setting.slider) != names.end())
                        << setting.slider << " of a locked group";
            }
            ASSERT_EQ(settings.size(), expected);
            for (const CandidateSetting& setting : settings) {
                const Slider& slider = *const_cast<ParameterSet&>(panel).slider(setting.slider);
                // The furthest a value may lie from the panel's position, rounded down. A span of
                // 2000 at 10 percent gives 200; at 100 percent it is the whole span, so only the
                // slider's own limits bind. The 64-bit arithmetic keeps the span and the product
                // from overflowing an int.
                const std::int64_t reach = (std::int64_t{slider.max()} - slider.min()) * c.percent / 100;
                ASSERT_GE(setting.value, slider.min()) << setting.slider;
                ASSERT_LE(setting.value, slider.max()) << setting.slider;
                ASSERT_LE(std::abs(std::int64_t{setting.value} - slider.position()), reach) << setting.slider;
                // try_emplace inserts only when the name is new and otherwise returns the existing
                // entry, so the first value seeds both extremes and later ones can only widen
                // them.
                auto [low, fresh] = seenLow.try_emplace(setting.slider, setting.value);
                if (!fresh) low->second = std::min(low->second, setting.value);
                auto [high, freshHigh] = seenHigh.try_emplace(setting.slider, setting.value);
                if (!freshHigh) high->second = std::max(high->second, setting.value);
            }
        }
        // The values spread over their band, not a point of it.
        for (const auto& [name, low] : seenLow) EXPECT_LT(low, seenHigh[name]) << name;
    }
    // The panel was handed over as a const reference, but the sliders are also reached through
    // const_cast here, so the snapshot is what proves that they stayed put.
    EXPECT_EQ(positions(panel), before) << "drawing candidates changed the panel";
}

TEST(CandidateGrid, TheSamePictureOffersTheSameGridAndMoreOffersTheNext)
{
    Picture picture(2);
    const VariationBase base = captureVariationBase(picture.document);
    VariationChoice choice;
    const CandidateGrid first = makeCandidateGrid(base, choice, 0, 9, picture.document.workers);
    const CandidateGrid again = makeCandidateGrid(base, choice, 0, 9, picture.document.workers);
    ASSERT_EQ(first.tiles.size(), 9u);
    ASSERT_EQ(again.tiles.size(), 9u);
    // The grids are made on several threads' worth of shared workers, so index, settings, pass
    // values and thumbnail are all compared, not just the number of tiles.
    for (std::size_t k = 0; k < 9; ++k) {
        EXPECT_EQ(first.tiles[k].index, again.tiles[k].index);
        EXPECT_EQ(first.tiles[k].settings, again.tiles[k].settings);
        EXPECT_EQ(first.tiles[k].pass.values, again.tiles[k].pass.values);
        EXPECT_EQ(first.tiles[k].thumbnail, again.tiles[k].thumbnail);
        EXPECT_TRUE(first.tiles[k].showsSomething()) << "tile " << k;
    }
    // Passing nextIndex continues the stream where the first grid stopped. The first new tile may
    // have a higher index than that, since candidates that show nothing are passed over.
    const CandidateGrid more = makeCandidateGrid(base, choice, first.nextIndex, 9, picture.document.workers);
    ASSERT_FALSE(more.tiles.empty());
    EXPECT_GE(more.tiles.front().index, first.nextIndex);
    EXPECT_NE(more.tiles.front().settings, first.tiles.front().settings);
    // Another seed is another stream.
    choice.seed = 1;
    const CandidateGrid seeded = makeCandidateGrid(base, choice, 0, 1, picture.document.workers);
    EXPECT_NE(seeded.tiles.front().settings, first.tiles.front().settings);
}

TEST(CandidateGrid, WhereNoCandidateChangesAPixelNoTileIsOffered)
{
    // Black toward black: no pass can change a pixel of the cleared canvas.
    Picture picture(1, 0);
    ParameterSet& panel = picture.document.params;
    for (ValueLabel* label : {&panel.labelMaxRed, &panel.labelMaxGreen, &panel.labelMaxBlue}) label->text = "0";
    // The zeros were written to the label texts only; this call carries them over to the sliders,
    // from which the base is captured.
    panel.SetTrackBars();
    VariationChoice choice;
    // Without this lock a candidate could draw a colour other than black, and its pass would then
    // change pixels.
    choice.locked[static_cast<int>(ParameterGroup::Colour)] = true;
    const CandidateGrid grid =
        makeCandidateGrid(captureVariationBase(picture.document), choice, 0, 4, picture.document.workers);
    // Every try of every tile was made, and none is offered: it would be the
    // picture itself again.
    EXPECT_TRUE(grid.tiles.empty());
    // nextIndex counts the tries spent, not the tiles offered: four tiles of triesPerTile tries
    // each, though the grid is empty. A following grid therefore would not repeat them.
    EXPECT_EQ(grid.nextIndex, 4u * triesPerTile);
}

TEST(TakeCandidate, DrawsThePreviewExactlyKeepsTheGeneratorAndReplaysFromItsSavedRecord)
{
    // The styles run from 0 to 4, and each round starts with a fresh document, so a slot or an
    // undo step of one style cannot help another to pass.
    for (int style = 0; style <= 4; ++style) {
        SCOPED_TRACE("style " + std::to_string(style));
        Picture picture(style);
        PictureDocument& document = picture.document;
        const VariationBase base = captureVariationBase(document);
        const CandidateGrid grid = makeCandidateGrid(base, VariationChoice{}, 0, 2, document.workers);
        ASSERT_EQ(grid.tiles.size(), 2u);
        const Candidate& candidate = grid.tiles[1];
        // Read before the take, to show that taking a candidate does not use up draws: the next
        // Random pass continues as if the candidate had never been taken.
        const std::uint32_t state = document.draw.generator.randomState;

        // Rendered from the base alone and before the take, so it is an independent expectation
        // for the document's canvas.
        const std::unique_ptr<Canvas> rendered = renderCandidate(base, candidate, document.workers);
        takeCandidate(document, base, candidate);
        EXPECT_TRUE(sameCanvas(document.draw.canvas, *rendered));
        EXPECT_EQ(thumbnailOf(document.draw.canvas), candidate.thumbnail);
        EXPECT_EQ(document.draw.generator.randomState, state);
        ASSERT_TRUE(document.draw.lastPass());
        EXPECT_EQ(document.draw.lastPass()->values, candidate.pass.values);
        for (const CandidateSetting& setting : candidate.settings)
            EXPECT_EQ(document.params.slider(setting.slider)->position(), setting.value) << setting.slider;
        // Its style's slot holds the values, as a Draw saves them.
        EXPECT_EQ(document.settings.slotText(slotName(style)), [&] {
            // Builds the expected slot text from scratch: a new panel gets the base and then the
            // candidate, and is written to a settings store held in memory. Comparing the texts
            // covers the whole slot, not only the sliders that the candidate set.
            ParameterSet panel;
            applyCandidatePanel(panel, base, candidate);
            SettingsSlots slots(panel, std::make_unique<SettingsInMemory>());
            slots.WriteIniFile(slotName(style), "");
            return slots.slotText(slotName(style));
        }());
        // A stale grid is refused rather than drawn on another picture.
        EXPECT_THROW(takeCandidate(document, base, candidate), Error);

        TempDir folder;
        document.save(folder.file("taken.png"));
        // Starts with another style, another seed and no draws, so that a match after open can
        // come only from what the file holds.
        Picture reopened(1, 0, 5);
        reopened.document.open(folder.file("taken.png"));
        EXPECT_TRUE(sameCanvas(reopened.document.draw.canvas, *rendered));

        // One undo must bring back the base's pixels, so the take counts as a single step.
        document.undo();
        EXPECT_TRUE(std::memcmp(document.draw.canvas.data(), base.pixels.data(), base.pixels.size()) == 0);
    }
}

TEST(TakeCandidate, AFavouriteIsSavedAsThePictureTheCandidateMakesAndLeavesTheDocument)
{
    Picture picture(3);
    const VariationBase base = captureVariationBase(picture.document);
    const CandidateGrid grid = makeCandidateGrid(base, VariationChoice{}, 0, 1, picture.document.workers);
    TempDir folder;
    const std::string png = folder.file("star.png");
    saveCandidate(picture.document, base, grid.tiles[0], png, Placement::NewName, picture.screen);
    // The same path a second time must throw, since NewName refuses a name that exists instead of
    // overwriting it.
    EXPECT_THROW(saveCandidate(picture.document, base, grid.tiles[0], png, Placement::NewName, picture.screen),
                 NameTaken);
    // An unchanged revision shows that saving a candidate is not an edit of the open document,
    // unlike taking it.
    EXPECT_EQ(picture.document.revision(), base.revision);
    Picture reopened(1, 0, 5);
    reopened.document.open(png);
    EXPECT_EQ(thumbnailOf(reopened.document.draw.canvas), grid.tiles[0].thumbnail);
    EXPECT_EQ(positions(reopened.document.params).at("tbMaxRed"), grid.tiles[0].pass.values.Mr);
}
