// Blocks proved outside the band are not evaluated: the window's pass, the
// large render and film frames give the same bytes as with every pixel
// evaluated, on pictures of every style, turned, zoomed and far out, and the
// proof does skip blocks.
#include "document/picture_document.h"
#include "history/replay.h"
#include "render/certified_field.h"
#include "render/frame_renderer.h"
#include "render/no_screen.h"
#include "render/scaled_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace velto;

namespace {

// A picture of five random draws of the style, each view turned, zoomed and
// moved as asked.
std::vector<PassRecord> pictureOf(int style, int rotation, int zoom, int offset)
{
    NoScreen host({250, 410});
    PictureDocument document(std::make_unique<SettingsInMemory>(), host, 2);
    document.start(900 + static_cast<std::uint32_t>(style * 31 + zoom + rotation));
    document.chooseStyle(style);
    for (int k = 0; k < 5; ++k)
        document.passWith(
            [&](ParameterSet& params) {
                params.tbRotate.setPosition(rotation + 10 * k);
                params.tbRotateChange(params.tbRotate);
                params.tbRange.setPosition(zoom);
                params.tbRangeChange(params.tbRange);
                params.tbXOffset.setPosition(offset);
                params.tbXOffsetChange(params.tbXOffset);
            },
            RandomGenerator{static_cast<std::uint32_t>(77 + k)}, {250, 410});
    return document.record().passes;
}

// What each front end makes of the passes, with the blocks skipped or not.
std::vector<std::uint8_t> made(const std::function<std::vector<std::uint8_t>()>& make, bool skipping)
{
    skipOutsideBlocksOn = skipping;
    std::vector<std::uint8_t> bytes = make();
    skipOutsideBlocksOn = true;
    return bytes;
}

}  // namespace

TEST(BlockSkipping, EveryFrontEndGivesTheBytesOfEveryPixelEvaluated)
{
    struct View {
        int rotation, zoom, offset;
    };
    const View views[] = {{0, 300, 0}, {17, 900, 37}, {-120, 40, -200}, {45, 1800, 350}};
    WorkerPool pool(2);
    countBlocks = true;
    for (int style = 0; style <= 4; ++style) {
        long skipped = 0;
        for (const View& view : views) {
            const std::vector<PassRecord> passes = pictureOf(style, view.rotation, view.zoom, view.offset);
            const std::string where = "style " + std::to_string(style) + ", rotation " + std::to_string(view.rotation) +
                                      ", zoom " + std::to_string(view.zoom);
            const long before = blocksSkipped.load();
            // The window's pass, replayed.
            const auto window = [&] {
                ColorPlanes planes;
                Canvas canvas;
                canvas.CanvasSpaz();
                PixelLoop loop(pool);
                for (const PassRecord& pass : passes) replayPass(pass, planes, &canvas, loop);
                return std::vector<std::uint8_t>(canvas.data(), canvas.data() + Canvas::rowBytes * Canvas::size);
            };
            EXPECT_EQ(made(window, true), made(window, false)) << where;
            // The large render at scales 1 to 3 and at 8, where whole pieces
            // of the grid are proved outside, a band of rows of each.
            for (const int scale : {1, 2, 3, 8}) {
                const auto large = [&] {
                    ScaledRenderer renderer(passes, scale, pool);
                    std::vector<std::uint8_t> rgb(std::size_t{3} * 700 * scale * 100);
                    EXPECT_TRUE(renderer.renderRows(300 * scale, 100, rgb.data()));
                    return rgb;
                };
                EXPECT_EQ(made(large, true), made(large, false)) << where << ", scale " << scale;
            }
            // A film frame through a turned camera, closer in.
            const auto film = [&] {
                FrameRenderer frames(passes, 320, 180, pool);
                std::vector<std::uint8_t> rgb(std::size_t{3} * 320 * 180);
                EXPECT_TRUE(frames.render(Camera{300, 380, 1.7, 23}, frames.whole(), rgb.data()));
                return rgb;
            };
            EXPECT_EQ(made(film, true), made(film, false)) << where;
            skipped += blocksSkipped.load() - before;
        }
        EXPECT_GT(skipped, 0) << "style " << style << ": no block was proved outside the band";
    }
    countBlocks = false;
}
