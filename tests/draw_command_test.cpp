/*
 * Drives whole passes through DrawCommand::run against a fake window and inspects what they leave
 * behind: colour planes, canvas bytes, labels, sliders, host events and generator state. The tests
 * put values into the labels and sliders of a shared ParameterSet; run saves them to the chosen
 * style's slot before it draws from them. Random draws are checked by replaying a second generator
 * from the same seed. For failing input the tests check how far the pass got before it threw.
 */
#include "params/velto_error.h"
#include "render/draw_command.h"
#include "fake_host.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

// Declaration order matters: slots is built from params and dir, and draw from params, slots, host
// and pool, so those must be constructed first and destroyed last.
struct DrawFixture : ::testing::Test {
    TempDir dir;
    ParameterSet params;
    SettingsSlots slots{params, dir.file("velto022.ini")};
    FakeHost host;
    WorkerPool pool;
    DrawCommand draw{params, slots, host, pool};

    DrawFixture()
    {
        slots.ReadIniFile("style1");
        draw.CanvasSpaz();
    }

    void setLabels(std::initializer_list<std::pair<ValueLabel*, const char*>> texts)
    {
        for (const auto& [label, text] : texts) label->text = text;
    }

    // A ring of width 100 and fade value 10 around the centre, full strength.
    void setSimpleRing()
    {
        // The zero fade range leaves the fade at its minimum, and three unequal maxima make a
        // mix-up of colour channels visible.
        setLabels({{&params.labelWidth, "100"},
                   {&params.labelFadeMin, "10"},
                   {&params.labelFadeRange, "0"},
                   {&params.labelMaxRed, "200"},
                   {&params.labelMaxGreen, "100"},
                   {&params.labelMaxBlue, "50"}});
        params.tbStrength.setPosition(100);
    }

    std::int32_t plane(int c, int i, int j) const { return draw.colorPlanes.at(c, i, j); }
};

}  // namespace

TEST_F(DrawFixture, ClearPaintsEveryPlaneAndByteInTheCanvasColour)
{
    params.labelBGColor.text = "77";
    draw.run(PassKind::Clear, 3);
    EXPECT_TRUE(draw.canvasDrawn);
    for (int i = 0; i < 700; ++i)
        for (int j = 0; j < 700; ++j)
            for (int c = 0; c < 3; ++c) ASSERT_EQ(plane(c, i, j), 77);
    // A row is 2100 bytes, 700 pixels of three bytes, and the flat scan counts on the rows lying
    // back to back.
    const std::uint8_t* bytes = draw.canvas.data();
    EXPECT_TRUE(std::all_of(bytes, bytes + 700 * 2100, [](std::uint8_t b) { return b == 77; }));
}

TEST_F(DrawFixture, CanvasColourIsLimitedAndTheSliderFollows)
{
    for (const auto& [text, level] : {std::pair{"300", 255}, {"-4", 0}}) {
        params.labelBGColor.text = text;
        // 100 is neither limit, so a slider found at 255 or 0 was moved by the pass. The label is
        // written again afterwards in case moving the slider changes its text.
        params.tbBGColor.setPosition(100);
        params.labelBGColor.text = text;
        draw.run(PassKind::Clear, 0);
        EXPECT_EQ(plane(1, 5, 5), level);
        EXPECT_EQ(params.tbBGColor.position(), level);
    }
}

TEST_F(DrawFixture, DrawsAccumulateTowardTheMaximumAndNeverPast)
{
    draw.run(PassKind::Clear, 0);
    setSimpleRing();
    // Pixel 450, 350 lies exactly on the ring, so a pass adds 40% of what is missing to 200,
    // rounded: 80, 128, 157, 174, 184, 190, 194, 196, 198, 199. The last two of the twelve passes
    // change nothing.
    params.tbStrength.setPosition(40);
    std::int32_t previous = 0;
    for (int pass = 0; pass < 12; ++pass) {
        draw.run(PassKind::Draw, 0);
        const std::int32_t onRing = plane(0, 450, 350);
        EXPECT_GE(onRing, previous);
        EXPECT_LE(onRing, 200);
        previous = onRing;
    }
    EXPECT_EQ(previous, 199);  // 40% of the last step stays below a half
    params.tbStrength.setPosition(100);
    draw.run(PassKind::Draw, 0);
    EXPECT_EQ(plane(0, 450, 350), 200);
    EXPECT_EQ(plane(2, 450, 350), 50);
    EXPECT_EQ(plane(0, 350, 350), 0);  // far inside the ring: outside the band
    // The second plane index picks the row and the first the pixel within it; its bytes are stored
    // blue, green, red.
    const std::uint8_t* pixel = draw.canvas.scanRows[350] + 3 * 450;
    EXPECT_EQ(pixel[0], 50);
    EXPECT_EQ(pixel[1], 100);
    EXPECT_EQ(pixel[2], 200);
}

TEST_F(DrawFixture, EveryPassSavesTheSelectedStyleSlotFirst)
{
    params.labelWidth.text = "junk";
    EXPECT_THROW(draw.run(PassKind::Draw, 2), Error);
    // The file must already hold the bad text under the style2 prefix, because the slot is saved
    // before the labels are converted.
    const std::string saved = readFile(dir.file("velto022.ini"));
    EXPECT_NE(saved.find("style2width=junk"), std::string::npos);
    EXPECT_TRUE(host.events.empty());  // stopped in the push, before the busy state
}

TEST_F(DrawFixture, RandomPassConsumesTheGeneratorInTheStatedOrder)
{
    draw.generator.randomState = 4242;
    RandomGenerator replay{4242};
    draw.run(PassKind::Random, 2);

    // Later bounds come from earlier results and each call advances the state, so these lines
    // cannot be reordered. Initialisers within one declaration run left to right, which keeps
    // fadeMin ahead of fadeRange.
    const int fadeMin = replay.Random(500) + 20, fadeRange = replay.Random(2000);
    const int red = replay.Random(255), green = replay.Random(255), blue = replay.Random(255);
    const int spazMin = replay.Random(100) + 10, spazRange = replay.Random(1000);
    const int width = replay.Random(1000) + 10;
    const int xm1 = replay.Random(12) + 1, xm2 = replay.Random(xm1) + 1;
    // The Y pair is drawn the other way round from the X pair: ym2 first, then ym1 bounded by it.
    const int ym2 = replay.Random(12) + 1, ym1 = replay.Random(ym2) + 1;
    const int strength = replay.Random(100) + 1, zoom = replay.Random(2000) + 1;
    const int rotation = replay.Random(360) - 180;
    const int xrand = std::max(1, replay.Random(1000)), yrand = std::max(1, replay.Random(1000));
    const int fadeMax = fadeMin + replay.Random(fadeRange);
    const int spazMax = spazMin + replay.Random(spazRange);
    const int fade = fadeMin + replay.Random(fadeMax - fadeMin);
    const int spaz = spazMin + replay.Random(spazMax - spazMin);
    // These two results are compared with nothing, but without the calls the final generator
    // states would differ.
    replay.Random(xrand);
    replay.Random(yrand);

    const std::vector<std::string> expected{
        std::to_string(fadeMin), std::to_string(fadeRange), std::to_string(red),       std::to_string(green),
        std::to_string(blue),    std::to_string(spazMin),   std::to_string(spazRange), std::to_string(width),
        std::to_string(xm1),     std::to_string(xm2),       std::to_string(ym1),       std::to_string(ym2),
        std::to_string(fade),    std::to_string(spaz)};
    const std::vector<std::string> shown{
        params.labelFadeMin.text,   params.labelFadeRange.text, params.labelMaxRed.text,    params.labelMaxGreen.text,
        params.labelMaxBlue.text,   params.labelSpazMin.text,   params.labelSpazRange.text, params.labelWidth.text,
        params.labelXM1.text,       params.labelXM2.text,       params.labelYM1.text,       params.labelYM2.text,
        params.labelFadeValue.text, params.Label16.text};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(params.tbStrength.position(), strength);
    EXPECT_EQ(params.tbRange.position(), zoom);
    EXPECT_EQ(params.tbRotate.position(), rotation);
    EXPECT_EQ(params.tbXrand.position(), xrand);
    EXPECT_EQ(params.tbYRand.position(), yrand);
    EXPECT_EQ(draw.generator.randomState, replay.randomState);
}

TEST_F(DrawFixture, WarpBaseDrawsDependOnTheStyle)
{
    // Six equals the tail replayed above for style 2: two upper limits, the fade and spaz values,
    // and the draws bounded by xrand and yrand.
    const std::pair<int, int> drawsByStyle[] = {{0, 4}, {1, 6}, {2, 6}, {3, 6}, {4, 6}};
    for (const auto& [style, draws] : drawsByStyle) {
        draw.generator.randomState = 99;
        draw.run(PassKind::Draw, style);
        RandomGenerator replay{99};
        // The bound is arbitrary, since the state advances the same way whatever the argument;
        // only the number of calls counts.
        for (int k = 0; k < draws; ++k) replay.Random(1000);
        EXPECT_EQ(draw.generator.randomState, replay.randomState) << style;
    }
}

TEST_F(DrawFixture, ZeroSpazValueFailsForStylesOneToThreeAndRestoresTheBusyState)
{
    // A successful pass leaves canvasDrawn true, so the false found after the first failure is
    // that pass's doing.
    draw.run(PassKind::Clear, 0);
    params.tbSpazMin.setPosition(1);
    // With minimum and range both 0 the spaz value can only be 0, and styles 1 to 3 divide by it.
    setLabels({{&params.labelSpazMin, "0"}, {&params.labelSpazRange, "0"}});
    for (int style : {1, 2, 3}) {
        host.events.clear();
        try {
            draw.run(PassKind::Clear, style);
            FAIL() << style;
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), "Floating point division by zero");
        }
        EXPECT_FALSE(draw.canvasDrawn);
        EXPECT_FALSE(draw.busy());
        using E = FakeHost::Event;
        EXPECT_EQ(host.events, (std::vector<E>{E::BusyOn, E::Repaint, E::BusyOff}));
    }
    for (int style : {0, 4}) EXPECT_NO_THROW(draw.run(PassKind::Draw, style)) << style;
    EXPECT_TRUE(draw.canvasDrawn);
}

TEST_F(DrawFixture, OriginThatDoesNotConvertEndsThePassCleanly)
{
    // This is 2 to the power 32, which would wrap to a plausible 0 in 32 bits. Unlike the bad
    // width above, it is noticed only once the busy state has begun, so events has an entry for
    // back() to read.
    params.labelXorigin.text = "4294967296";
    EXPECT_THROW(draw.run(PassKind::Draw, 0), Error);
    EXPECT_FALSE(draw.busy());
    EXPECT_EQ(host.events.back(), FakeHost::Event::BusyOff);
}

TEST_F(DrawFixture, FastEvaluationDrawsTheSamePixelsAsThePlainOne)
{
    // The second command shares settings, host and pool but has its own generator, planes and
    // canvas, so the two pictures build up separately.
    DrawCommand plain{params, slots, host, pool};
    plain.CanvasSpaz();
    plain.setPassOptions({TrigKind::Plain, 1});
    setSimpleRing();
    setLabels({{&params.labelWidth, "300"}, {&params.labelFadeRange, "40"}, {&params.labelSpazRange, "60"}});
    params.tbStrength.setPosition(55);
    params.tbRotate.setPosition(17);
    params.tbRange.setPosition(900);
    // Style 4 follows the cursor; a fixed one gives both commands the same readings whatever the
    // timing of their threads.
    host.cursor = {120, 610};
    for (int style = 0; style <= 4; ++style) {
        for (DrawCommand* command : {&draw, &plain}) {
            // The fade and spaz ranges are not zero, so the random draws affect the picture and
            // both commands need the same seed.
            command->generator.randomState = 77;
            // Only style 0 clears. Later styles draw over what earlier ones left, so a difference
            // would carry on, and the assertion stops at the first style that shows one.
            command->run(style == 0 ? PassKind::Clear : PassKind::Draw, style);
            command->run(PassKind::Draw, style);
        }
        ASSERT_TRUE(std::equal(draw.canvas.data(), draw.canvas.data() + 700 * 2100, plain.canvas.data()))
            << "style " << style;
    }
}
