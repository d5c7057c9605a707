/*
 * Checks FrameRenderer byte for byte against pictures obtained in other ways: the replayed canvas,
 * the large ScaledRenderer output, and single points worked out here in long double. The tests
 * share one recorded picture, whose passes are rendered through different cameras and up to
 * different points of the record. Both helpers that return pixels give RGB with the top row first,
 * so their buffers can be compared directly.
 */
#include "document/picture_document.h"
#include "history/replay.h"
#include "render/color_accumulation.h"
#include "render/column_kernel.h"
#include "render/floating_point.h"
#include "render/frame_renderer.h"
#include "render/scaled_renderer.h"
#include "render/trig.h"
#include "session_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace velto;

namespace {

// A picture of every style, a cursor-following pass and a failed one among them.
std::vector<PassRecord> mixedPicture()
{
    DriftingCursorHost host;
    PictureDocument document(std::make_unique<SettingsInMemory>(), host);
    document.start(91);
    // Style 4 takes its parameters from the recorded cursor, so it exercises the cursor runs.
    for (int style : {1, 4, 2, 0, 3}) {
        document.styleIndex = style;
        document.pass(PassKind::Random);
    }
    // The throwing pass comes last, and the records are read after it.
    document.styleIndex = 2;
    document.params.tbSpazMin.setPosition(1);  // so that the push keeps the label's 0
    document.params.labelSpazMin.text = "0";
    document.params.labelSpazRange.text = "0";
    EXPECT_ANY_THROW(document.pass(PassKind::Draw));
    return document.history.pictureRecords();
}

std::vector<std::uint8_t> frame(FrameRenderer& renderer, const Camera& camera, RecordProgress progress)
{
    std::vector<std::uint8_t> rgb(std::size_t{3} * renderer.width() * renderer.height());
    EXPECT_TRUE(renderer.render(camera, progress, rgb.data()));
    return rgb;
}

std::vector<std::uint8_t> canvasRgb(const std::vector<PassRecord>& passes)
{
    ColorPlanes planes;
    Canvas canvas;
    canvas.CanvasSpaz();
    replayPicture(passes, planes, canvas);
    std::vector<std::uint8_t> rgb;
    // The canvas stores blue first; 2 - c turns that into RGB, so c = 0 reads byte 2 of the pixel.
    for (int row = 0; row < 700; ++row)
        for (int i = 0; i < 700; ++i)
            for (int c = 0; c < 3; ++c) rgb.push_back(canvas.rowFromTop(row)[3 * i + 2 - c]);
    return rgb;
}

}  // namespace

TEST(FrameRenderer, TheWholeGridAtAnIntegerZoomIsTheLargeRenderAndAtZoomOneTheCanvas)
{
    const std::vector<PassRecord> passes = mixedPicture();
    WorkerPool pool;
    FrameRenderer one(passes, 700, 700, pool);
    EXPECT_EQ(frame(one, Camera{}, one.whole()), canvasRgb(passes));

    ScaledRenderer scaled(passes, 2, pool);
    std::vector<std::uint8_t> expected(std::size_t{3} * 1400 * 1400);
    ASSERT_TRUE(scaled.renderRows(0, 1400, expected.data()));
    FrameRenderer two(passes, 1400, 1400, pool);
    // At zoom 2 about the canvas centre, 1400 frame pixels span exactly the 700 canvas units, as
    // in the large render.
    EXPECT_EQ(frame(two, Camera{350, 350, 2, 0}, two.whole()), expected);
}

TEST(FrameRenderer, ARotatedFrameShowsThePointsItsCameraLooksAt)
{
    const std::vector<PassRecord> passes = mixedPicture();
    WorkerPool pool;
    const int width = 320, height = 180;
    const Camera camera{410.25, 233.5, 1.7, 33};
    FrameRenderer renderer(passes, width, height, pool);
    const std::vector<std::uint8_t> rgb = frame(renderer, camera, renderer.whole());
    const long double angle = 33 * std::acos(-1.0L) / 180, c = std::cos(angle), s = std::sin(angle);
    // The fixed seed picks the same 300 pixels on each run, so a failure can be repeated.
    std::mt19937 dice(5);
    for (int sample = 0; sample < 300; ++sample) {
        const int i = static_cast<int>(dice() % width), j = static_cast<int>(dice() % height);
        // The canvas point, x right and y down from the canvas's top-left corner.
        const long double u = (i + 0.5L - width / 2.0L) / 1.7L, v = (j + 0.5L - height / 2.0L) / 1.7L;
        // Pixel centres are measured from the frame's middle, divided by the zoom, turned by the
        // angle and added to the camera's centre. Pixel 160 of 320 is 0.5 / 1.7, about 0.29 canvas
        // units, right of the middle before turning.
        const long double x = 410.25L + c * u - s * v, y = 233.5L + s * u + c * v;
        const int column = std::clamp(static_cast<int>(std::floor(x)), 0, 699);
        const int rowFromBottom = std::clamp(static_cast<int>(std::floor(700 - y)), 0, 699);
        std::int32_t colour[3] = {0, 0, 0};
        for (const PassRecord& record : passes) {
            const PassValues& pv = record.values;
            // A pass paints column by column, each from the bottom up, so column 2, row 5 is pixel
            // 2 * 700 + 5 = 1405. Pixels from stopPixel on keep the colour of earlier passes.
            if (column * 700 + rowFromBottom >= record.outcome.stopPixel) continue;
            CursorPoint cursor{};
            // Finds the cursor position in force at this pixel by adding up run lengths. With runs
            // of 100 and 50, pixel 99 belongs to the first and pixel 100 to the second.
            for (std::int32_t covered = 0; const CursorRun& run : record.cursor) {
                cursor = run.point;
                if ((covered += run.count) > column * 700 + rowFromBottom) break;
            }
            const Field field(pv);
            // The error flags are sticky, so they are cleared first; otherwise an earlier point's
            // error would count against this one.
            floating_point::clearErrors();
            // Taking off 0.5 makes a point at a pixel's centre give that pixel's whole-number
            // coordinate. Style 4 replaces Bx and By with the cursor, held to at least 1.
            const std::int32_t band = withWarpStyle(pv.style, [&](auto style) {
                return exactBand<style, PlainTrig>(
                    field, static_cast<double>(x - 0.5L - pv.Cx), static_cast<double>(700 - y - 0.5L - pv.Cy),
                    pv.style == 4 ? std::max(1, cursor.x) : pv.Bx, pv.style == 4 ? std::max(1, cursor.y) : pv.By);
            });
            // A point whose arithmetic raised an error is not coloured by this pass.
            if (floating_point::errorRaised()) continue;
            applyPassColour(pv, band, [&](int k) -> std::int32_t& { return colour[k]; });
        }
        // Colours build up as 32-bit integers over the passes; only the low byte is compared.
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(rgb[(static_cast<std::size_t>(j) * width + i) * 3 + k], static_cast<std::uint8_t>(colour[k]))
                << "frame pixel " << i << ", " << j;
    }
    // Leaves no raised flags behind for the tests that run next in this process.
    floating_point::clearErrors();
}

TEST(FrameRenderer, TurnedAQuarterThePictureTurnsCounterClockwise)
{
    const std::vector<PassRecord> passes = mixedPicture();
    WorkerPool pool;
    FrameRenderer renderer(passes, 700, 700, pool);
    const std::vector<std::uint8_t> turned = frame(renderer, Camera{350, 350, 1, 90}, renderer.whole());
    const std::vector<std::uint8_t> canvas = canvasRgb(passes);
    // The canvas's right edge comes to the top: frame (i, j) shows canvas (699 - j, i).
    int same = 0;
    // Frame pixel (0, 0) must show canvas pixel (699, 0), the top right corner.
    for (int j = 0; j < 700; ++j)
        for (int i = 0; i < 700; ++i)
            same += std::equal(&turned[(j * 700 + i) * 3], &turned[(j * 700 + i) * 3 + 3],
                               &canvas[(i * 700 + 699 - j) * 3]);
    // Of 490,000 pixels, at most 4,899 may differ.
    EXPECT_GT(same, 700 * 700 * 99 / 100);  // the quarter turn is not exact in long double
}

TEST(FrameRenderer, AFrameThatShowsMoreOfTheRecordDrawsOnFromTheLastAndEndsAsAFreshOne)
{
    const std::vector<PassRecord> passes = mixedPicture();
    WorkerPool pool;
    FrameRenderer growing(passes, 700, 700, pool);
    std::vector<std::uint8_t> shown;
    // One renderer is kept throughout, so each frame can build on the last: every pass is shown a
    // third done, then complete. Only the final picture is compared.
    for (std::size_t p = 0; p < passes.size(); ++p)
        for (int columns : {233, 700}) shown = frame(growing, Camera{}, {p, columns * 700});
    EXPECT_EQ(frame(growing, Camera{}, growing.whole()), canvasRgb(passes));

    // Midway through a pass: its columns so far over the picture before it.
    FrameRenderer fresh(passes, 700, 700, pool);
    // Progress {3, 233 * 700} means passes 0 to 2 complete and the first 233 columns of pass 3,
    // hence the prefixes of three and four passes below.
    const std::vector<std::uint8_t> midway = frame(fresh, Camera{}, {3, 233 * 700});
    const std::vector<std::uint8_t> before = canvasRgb({passes.begin(), passes.begin() + 3});
    const std::vector<std::uint8_t> after = canvasRgb({passes.begin(), passes.begin() + 4});
    // Samples every seventh row and third column; column 231 is the last expected from the new
    // pass, 234 the first from the old picture.
    for (int row = 0; row < 700; row += 7)
        for (int i = 0; i < 700; i += 3) {
            const std::size_t at = (static_cast<std::size_t>(row) * 700 + i) * 3;
            const auto& expected = i < 233 ? after : before;
            ASSERT_TRUE(std::equal(&midway[at], &midway[at] + 3, &expected[at])) << i << ", " << row;
        }
}
