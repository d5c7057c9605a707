// Opening a record keeps of its steps exactly what the undo stack would have
// kept had every pass been pushed onto it, whatever part of the record the
// limit reaches into.
#include "document/history_replay.h"
#include "document/picture_document.h"
#include "history/replay.h"
#include "render/no_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace velto;

namespace {

bool drawnAfter(const PassRecord& pass)
{
    return pass.outcome.completed() || pass.values.drawn;
}

// Every pass replayed and pushed, its delta read from every value.
UndoStack everyStepPushed(const PictureRecord& record, const ParameterSnapshot& panel, std::size_t limit,
                          ColorPlanes& planes)
{
    UndoStack history(limit);
    PixelLoop loop;
    for (std::size_t k = 0; k < record.passes.size(); ++k) {
        const PassRecord& pass = record.passes[k];
        const ColorPlanes before = planes;
        replayPass(pass, planes, nullptr, loop);
        history.push({pass, PlaneDelta::between(before, planes, ChangedBlocks::everywhere()), panel, panel, 1,
                      k > 0 && drawnAfter(record.passes[k - 1]), drawnAfter(pass)});
        if (k == 0) history.settle();
    }
    return history;
}

bool samePlanes(const ColorPlanes& a, const ColorPlanes& b)
{
    return std::memcmp(a.data(), b.data(), ColorPlanes::valueCount * sizeof(std::int32_t)) == 0;
}

}  // namespace

TEST(HistoryReplay, KeepsWhatTheUndoStackWouldHaveKeptOfEveryStep)
{
    NoScreen host({200, 300});
    PictureDocument document(std::make_unique<SettingsInMemory>(), host, 2);
    document.start(4321);
    for (int k = 0; k < 30; ++k) {
        document.styleIndex = k % 5;
        document.pass(PassKind::Random);
    }
    const PictureRecord record = document.record();
    const ParameterSnapshot panel = captureParameters(document.params);
    ColorPlanes planes;
    const std::size_t total = everyStepPushed(record, panel, ~std::size_t{0}, planes).bytes();
    // Everything, nothing, and limits that end inside the first passes
    // replayed with their steps, in the newest segment, in an older one.
    for (const double share : {2.0, 0.0, 0.05, 0.3, 0.6, 0.93}) {
        const auto limit = static_cast<std::size_t>(share * static_cast<double>(total));
        SCOPED_TRACE("limit " + std::to_string(share) + " of every step");
        ColorPlanes expectedPlanes;
        UndoStack expected = everyStepPushed(record, panel, limit, expectedPlanes);
        OpenedPicture opened;
        opened.history = UndoStack(limit);
        ASSERT_TRUE(replayAsHistory(record, panel, 1, opened, {}, nullptr));
        EXPECT_TRUE(samePlanes(opened.planes, expectedPlanes));
        EXPECT_TRUE(opened.drawn);
        ASSERT_EQ(opened.history.depth(), expected.depth());
        EXPECT_EQ(opened.history.bytes(), expected.bytes());
        EXPECT_EQ(opened.history.pictureRecords(), expected.pictureRecords());
        // Each step undoes the same pass back to the same planes.
        while (expected.canUndo()) {
            ASSERT_TRUE(opened.history.canUndo());
            const HistoryStep &mine = opened.history.undo(), &theirs = expected.undo();
            EXPECT_EQ(mine.record, theirs.record);
            EXPECT_EQ(std::pair(mine.drawnBefore, mine.drawnAfter), std::pair(theirs.drawnBefore, theirs.drawnAfter));
            mine.delta.revert(opened.planes);
            theirs.delta.revert(expectedPlanes);
            ASSERT_TRUE(samePlanes(opened.planes, expectedPlanes));
        }
        EXPECT_FALSE(opened.history.canUndo());
    }
}
