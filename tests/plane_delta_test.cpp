// A pass's undo step: the difference of the planes on either side of it,
// read only where the pass may have changed them.
#include "document/picture_document.h"
#include "history/plane_delta.h"
#include "history/replay.h"
#include "params/velto_error.h"
#include "session_host.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>

using namespace velto;

TEST(PlaneDelta, RevertAndApplyRoundTripAnyValues)
{
    std::mt19937 dice(3);
    ColorPlanes before, after;
    for (std::size_t k = 0; k < ColorPlanes::valueCount; ++k) {
        before.data()[k] = static_cast<std::int32_t>(dice());
        // Long unchanged runs, small steps and wrap-around extremes.
        const int kind = static_cast<int>(k / 997 % 4);
        after.data()[k] = kind == 0   ? before.data()[k]
                          : kind == 1 ? before.data()[k] + static_cast<int>(dice() % 200) - 100
                                      : static_cast<std::int32_t>(dice());
    }
    after.data()[0] = INT32_MIN;
    before.data()[0] = INT32_MAX;
    const PlaneDelta delta = PlaneDelta::between(before, after, ChangedBlocks::everywhere());
    ColorPlanes planes = after;
    delta.revert(planes);
    EXPECT_EQ(std::memcmp(planes.data(), before.data(), ColorPlanes::valueCount * 4), 0);
    delta.apply(planes);
    EXPECT_EQ(std::memcmp(planes.data(), after.data(), ColorPlanes::valueCount * 4), 0);
    EXPECT_LT(PlaneDelta::between(before, before, ChangedBlocks::everywhere()).bytes(), 16u);
}

// Passes of every style, one following the cursor, one that fails, a Clear
// and one whose band has no width: the delta from the blocks each pass
// marked is the one from every value, and undoes the pass.
TEST(PlaneDelta, ReadingOnlyTheBlocksAPassMarkedGivesTheWholeDelta)
{
    DriftingCursorHost host;
    PictureDocument document(std::make_unique<SettingsInMemory>(), host);
    document.start(44);
    std::vector<PassRecord> passes;
    const auto pass = [&](PassKind kind) {
        try {
            document.pass(kind);
        } catch (const Error&) {
        }
        passes.push_back(*document.draw.lastPass());
    };
    for (int style : {1, 4, 2, 0, 3}) {
        document.styleIndex = style;
        pass(PassKind::Random);
    }
    pass(PassKind::Clear);
    pass(PassKind::Random);
    document.params.labelFadeMin.text = "0";
    document.params.labelFadeRange.text = "0";
    pass(PassKind::Draw);
    document.styleIndex = 2;
    document.params.tbSpazMin.setPosition(1);  // so that the push keeps the label's 0
    document.params.labelSpazMin.text = "0";
    document.params.labelSpazRange.text = "0";
    pass(PassKind::Draw);
    ASSERT_FALSE(passes.back().outcome.completed());

    PixelLoop loop;
    ColorPlanes planes;
    Canvas canvas;
    canvas.CanvasSpaz();
    int partlyRead = 0;
    for (const PassRecord& pass : passes) {
        const ColorPlanes before = planes;
        replayPass(pass, planes, &canvas, loop);
        const ChangedBlocks& changed = loop.changedBlocks();
        const PlaneDelta marked = PlaneDelta::between(before, planes, changed);
        EXPECT_EQ(marked.bytes(), PlaneDelta::between(before, planes, ChangedBlocks::everywhere()).bytes());
        ColorPlanes undone = planes;
        marked.revert(undone);
        EXPECT_EQ(std::memcmp(undone.data(), before.data(), ColorPlanes::valueCount * 4), 0);
        for (std::uint32_t column : changed.columns)
            if (column != ChangedBlocks::everywhere().columns[0]) {
                ++partlyRead;
                break;
            }
    }
    EXPECT_GT(partlyRead, 0) << "every pass read every block";
}
