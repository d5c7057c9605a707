#include "render/scaled_renderer.h"
#include "render/color_accumulation.h"
#include "render/field.h"
#include "render/trig.h"
#include "document/picture_document.h"
#include "export/frame_png.h"
#include "export/scaled_png.h"
#include "temp_dir.h"
#include "session_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace velto;

namespace {

std::vector<std::uint8_t> render(const std::vector<PassRecord>& passes, int scale, int bandRows, int threads = 0)
{
    WorkerPool pool(threads);
    ScaledRenderer renderer(passes, scale, pool);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(renderer.size()) * renderer.size() * 3);
    for (int top = 0; top < renderer.size(); top += bandRows) {
        const int rows = std::min(bandRows, renderer.size() - top);
        EXPECT_TRUE(renderer.renderRows(top, rows, rgb.data() + static_cast<std::size_t>(top) * renderer.size() * 3));
    }
    return rgb;
}

bool equalsCanvas(const std::vector<std::uint8_t>& rgb, const Canvas& canvas)
{
    for (int row = 0; row < 700; ++row)
        for (int i = 0; i < 700; ++i)
            for (int c = 0; c < 3; ++c)
                if (rgb[(static_cast<std::size_t>(row) * 700 + i) * 3 + c] != canvas.rowFromTop(row)[3 * i + 2 - c])
                    return false;
    return true;
}

}  // namespace

TEST(ScaledRenderer, AtScaleOneItIsTheWindowsCanvas)
{
    DriftingCursorHost host;
    PictureDocument document(std::make_unique<SettingsInMemory>(), host);
    document.start(77);
    std::mt19937 dice(11);
    for (int round = 0; round < 4; ++round) {
        for (int k = 0; k < 6; ++k) {
            document.styleIndex = static_cast<int>(dice() % 5);
            document.pass(dice() % 3 ? PassKind::Random : PassKind::Draw);
        }
        // A failed pass: a spaz value of 0 divides at the first pixel.
        document.styleIndex = 2;
        document.params.tbSpazMin.setPosition(1);
        document.params.labelSpazMin.text = "0";
        document.params.labelSpazRange.text = "0";
        EXPECT_ANY_THROW(document.pass(PassKind::Draw));
        document.params.labelSpazMin.text = "50";
        document.styleIndex = 4;
        document.pass(PassKind::Draw);  // follows the drifting cursor
        EXPECT_TRUE(equalsCanvas(render(document.history.pictureRecords(), 1, 37 + round * 100), document.draw.canvas))
            << round;
    }
}

TEST(ScaledRenderer, AtScaleTwoARingCoversThePointsOfItsBand)
{
    PassRecord clear;
    clear.values.drawn = false;
    PassRecord ring;
    PassValues& v = ring.values;
    v.W = 100;
    v.F = 10;
    v.S = 100;
    v.Mr = v.Mg = v.Mb = 255;
    v.drawn = true;
    const std::vector<std::uint8_t> rgb = render({clear, ring}, 2, 64, 2);
    int checked = 0;
    for (int row = 0; row < 1400; ++row) {
        for (int I = 0; I < 1400; ++I) {
            const int J = 1399 - row;
            const long double x = (I + 0.5L) / 2 - 0.5L - 350, y = (J + 0.5L) / 2 - 0.5L - 350;
            const long double u = std::fabs(std::hypot(x, y) - 100);
            if (std::fabs(u - std::floor(u) - 0.5L) < 1e-9L) continue;  // a tie either way
            const long r = std::lround(u);
            const int expected = r < 10 ? static_cast<int>(std::nearbyint(25.5L * (10 - r))) : 0;
            ASSERT_EQ(rgb[(static_cast<std::size_t>(row) * 1400 + I) * 3], expected) << I << "," << J;
            ++checked;
        }
    }
    EXPECT_GT(checked, 1900000);
}

TEST(ScaledRenderer, APassThatStoppedEarlyDrawsOnlyWhereItsCanvasPixelsWere)
{
    PassRecord clear;
    clear.values.drawn = false;
    clear.values.BG = 200;
    clear.outcome.stopPixel = 350 * 700 + 100;  // column 350 up to row 99
    const std::vector<std::uint8_t> rgb = render({clear}, 3, 100);
    const auto at = [&rgb](int I, int J) { return rgb[(static_cast<std::size_t>(2099 - J) * 2100 + I) * 3]; };
    EXPECT_EQ(at(0, 0), 200);
    EXPECT_EQ(at(1049, 2099), 200);  // column 349
    EXPECT_EQ(at(1050, 299), 200);   // column 350, row 99
    EXPECT_EQ(at(1052, 299), 200);
    EXPECT_EQ(at(1050, 300), 0);  // column 350, row 100
    EXPECT_EQ(at(1053, 0), 0);    // column 351
}

namespace {

// A drawn pass of the given style with values that warp the ring visibly.
PassRecord variedPass(int style, int rotation)
{
    PassRecord pass;
    PassValues& v = pass.values;
    v.style = style;
    v.rotation = rotation;
    v.Cx = v.Cy = 350;
    v.Z = 700;
    v.G = 150 + 40 * style;
    v.Bx = v.By = 30 + style;
    v.XM1 = v.YM1 = 1;
    v.XM2 = v.YM2 = 1;
    v.W = 150 + 20 * style;
    v.F = 60;
    v.S = 60 + 10 * style;
    v.Mr = 250;
    v.Mg = 40 * style;
    v.Mb = 255 - 30 * style;
    v.drawn = true;
    if (style == 4) pass.cursor = {{{230, 410}, passPixelCount}};
    return pass;
}

// The red byte of output pixel (I, J) at scale 2, J from the bottom, after a
// clear to black and the pass: the point (I + 1/2) / 2 - 1/2 of the canvas's
// grid, evaluated on its own with the library sine, the pass stopping where
// its record says.
template <int Style>
int expectedRed(const PassRecord& pass, int I, int J)
{
    const PassValues& v = pass.values;
    if ((I / 2) * 700 + J / 2 >= pass.outcome.stopPixel) return 0;
    const Field field(v);
    const double dx = static_cast<double>((I + 0.5L) / 2 - 0.5L - v.Cx);
    const double dy = static_cast<double>((J + 0.5L) / 2 - 0.5L - v.Cy);
    const std::int32_t bx = Style == 4 ? pass.cursor.front().point.x : v.Bx;
    const std::int32_t by = Style == 4 ? pass.cursor.front().point.y : v.By;
    std::int32_t rgb[3] = {0, 0, 0};
    applyPassColour(v, field.toBand(field.ringDistanceAt<Style, PlainTrig, Unchecked>(dx, dy, bx, by)),
                    [&](int c) -> std::int32_t& { return rgb[c]; });
    return rgb[0];
}

int withWarpStyleForTest(int style, const PassRecord& pass, int I, int J)
{
    switch (style) {
    case 1:
        return expectedRed<1>(pass, I, J);
    case 2:
        return expectedRed<2>(pass, I, J);
    case 3:
        return expectedRed<3>(pass, I, J);
    case 4:
        return expectedRed<4>(pass, I, J);
    default:
        return expectedRed<0>(pass, I, J);
    }
}

}  // namespace

// Every style, unrotated and rotated, complete and stopped part way (as a
// failed pass is recorded): each output pixel of a band of rows at scale 2
// is its own point of the canvas's grid.
TEST(ScaledRenderer, AtScaleTwoEveryStyleDrawsThePointsOfTheFinerGrid)
{
    PassRecord clear;
    clear.values.drawn = false;
    WorkerPool pool(2);
    for (int style = 0; style <= 4; ++style)
        for (int rotation : {0, style * 37 - 65})
            for (int stop : {passPixelCount, 350 * 700 + 300}) {
                PassRecord pass = variedPass(style, rotation);
                pass.outcome = {stop, stop < passPixelCount ? "Division by zero" : ""};
                ScaledRenderer renderer({clear, pass}, 2, pool);
                const int top = 760, rows = 64;  // output rows J = 575 to 639, across the stop
                std::vector<std::uint8_t> rgb(static_cast<std::size_t>(rows) * 1400 * 3);
                ASSERT_TRUE(renderer.renderRows(top, rows, rgb.data()));
                int coloured = 0;
                for (int line = 0; line < rows; ++line)
                    for (int I = 0; I < 1400; ++I) {
                        const int J = 1399 - top - line;
                        const int expected = withWarpStyleForTest(style, pass, I, J);
                        ASSERT_EQ(rgb[(static_cast<std::size_t>(line) * 1400 + I) * 3], expected)
                            << "style " << style << ", rotation " << rotation << ", stop " << stop << " at " << I << ","
                            << J;
                        coloured += expected != 0;
                    }
                EXPECT_GT(coloured, 1000) << "style " << style << ": the band misses the ring";
            }
}

// On a finer grid the fast reading (doubles, then x87 sines, where bounds
// prove them right) gives the bytes of the plain one with the library sine.
TEST(ScaledRenderer, TheFastReadingGivesThePlainReadingsBytes)
{
    std::vector<PassRecord> passes(1);
    passes[0].values.drawn = false;
    for (int style = 0; style <= 4; ++style) {
        PassRecord pass;
        PassValues& v = pass.values;
        v.style = style;
        v.rotation = style * 37 - 60;
        v.Z = 400 + 350 * style;
        v.Ox = 90 * style - 200;
        v.Oy = 1234 - 500 * style;
        v.G = 150 + 40 * style;
        v.Bx = v.By = style == 4 ? 1 : 280 + style;
        v.XM1 = v.YM1 = 1;
        v.XM2 = v.YM2 = style + 1;
        v.W = 300 + 40 * style;
        v.F = 120;
        v.S = 60 + 10 * style;
        v.Mr = 250;
        v.Mg = 40 * style;
        v.Mb = 255 - 30 * style;
        v.drawn = true;
        if (style == 4) {
            pass.cursor = {{{120, 40}, 200000}, {{-5, 700}, 290000}};
        }
        passes.push_back(pass);
    }
    WorkerPool pool(2);
    ScaledRenderer fast(passes, 3, pool), plain(passes, 3, pool, 0, TrigKind::Plain);
    const int rows = 160, top = 900;  // a band across the middle of the picture
    std::vector<std::uint8_t> fastRgb(static_cast<std::size_t>(rows) * 2100 * 3), plainRgb = fastRgb;
    ASSERT_TRUE(fast.renderRows(top, rows, fastRgb.data()));
    ASSERT_TRUE(plain.renderRows(top, rows, plainRgb.data()));
    EXPECT_TRUE(fastRgb == plainRgb);
    // The band is not a blank one.
    EXPECT_GT(std::count_if(fastRgb.begin(), fastRgb.end(), [](std::uint8_t b) { return b != 0; }), 50000);
}

// A large render carries the picture's record and settings, and the
// resolution it was made for.
TEST(ScaledPng, ALargeRenderCarriesItsTextsAndResolution)
{
    TempDir dir;
    PassRecord clear;
    clear.values.drawn = false;
    ScaledPngJob job;
    job.passes = {clear};
    job.scale = 2;
    job.texts = {"{\"record\": 1}", "[fade]\n"};
    job.dotsPerInch = 300;
    WorkerPool pool(1);
    ASSERT_TRUE(writeScaledPng(job, dir.file("print.png"), pool));
    const std::string png = readFile(dir.file("print.png"));
    const PictureTexts texts = readPictureTexts(png);
    EXPECT_EQ(texts.record, job.texts.record);
    EXPECT_EQ(texts.settings, job.texts.settings);
    const std::size_t pHYs = png.find("pHYs");
    ASSERT_NE(pHYs, std::string::npos);
    EXPECT_EQ(png.substr(pHYs + 4, 9), std::string("\x00\x00\x2e\x23\x00\x00\x2e\x23\x01", 9));  // 11811 per metre
}

// Anti-aliased, a pixel is the mean of its K x K sub-cells' centres, the
// points of the render K times finer, each channel rounded half up once.
TEST(ScaledPng, AnAntiAliasedPixelIsTheRoundedMeanOfTheFinerRendersPoints)
{
    DriftingCursorHost host;
    PictureDocument document(std::make_unique<SettingsInMemory>(), host);
    document.start(31);
    for (const int style : {1, 4, 2}) {
        document.styleIndex = style;
        document.pass(PassKind::Random);
    }
    const std::vector<PassRecord> passes = document.history.pictureRecords();
    TempDir dir;
    WorkerPool pool(2);
    for (const int k : {2, 3}) {
        const std::vector<std::uint8_t> fine = render(passes, k, 200);
        ScaledPngJob job;
        job.passes = passes;
        job.antiAlias = k;
        job.firstRow = 290;
        job.endRow = 410;
        ASSERT_TRUE(writeScaledPng(job, dir.file("aa.png"), pool));
        const RgbFrame out = readFramePng(dir.file("aa.png"));
        ASSERT_EQ(out.width, 700);
        ASSERT_EQ(out.height, 120);
        const std::size_t fineRow = std::size_t{700} * k * 3;
        for (int row = 0; row < 120; ++row)
            for (int i = 0; i < 700; ++i)
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int b = 0; b < k; ++b)
                        for (int a = 0; a < k; ++a) sum += fine[fineRow * ((290 + row) * k + b) + 3 * (i * k + a) + c];
                    ASSERT_EQ(out.rgb[(std::size_t{700} * row + i) * 3 + c], (sum + k * k / 2) / (k * k))
                        << "K " << k << " at " << i << "," << row;
                }
    }
}
