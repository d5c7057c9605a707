#pragma once

#include "history/plane_delta.h"
#include "params/parameter_snapshot.h"
#include "render/pass_record.h"

#include <cstddef>
#include <deque>
#include <vector>

namespace velto {

// One pass as it can be undone and redone: what it changed in the planes and
// the window's state on either side of it.
struct HistoryStep {
    PassRecord record;
    PlaneDelta delta;  // planes after minus planes before
    ParameterSnapshot panelBefore, panelAfter;
    int styleIndex = 1;
    bool drawnBefore = false, drawnAfter = false;

    std::size_t bytes() const;
};

// The passes of a session, oldest first, with the usual undo and redo: a new
// pass drops what was undone. When the steps hold more than the byte limit
// the oldest go first; their records are kept for as long as the picture
// still depends on them.
class UndoStack {
public:
    static constexpr std::size_t defaultByteLimit = std::size_t{256} << 20;

    explicit UndoStack(std::size_t byteLimit = defaultByteLimit) : byteLimit_(byteLimit) {}

    void push(HistoryStep step);
    bool canUndo() const { return applied_ > 0; }
    bool canRedo() const { return applied_ < steps_.size(); }
    // The step to take back or to take again; the caller applies it.
    const HistoryStep& undo() { return steps_[--applied_]; }
    const HistoryStep& redo() { return steps_[applied_++]; }

    // What is applied now can no longer be undone (the opening picture).
    void settle();
    // A pass that can no longer be undone, taken before any step is pushed:
    // as if its step had been pushed and dropped (a history built from the
    // newest step back, keeping only what the limit keeps).
    void settleRecord(const PassRecord& record) { keepPictureRecord(settled_, record); }
    std::size_t byteLimit() const { return byteLimit_; }
    void clear();

    // The records that make the current picture: from the last pass that
    // painted every pixel in the canvas colour on.
    std::vector<PassRecord> pictureRecords() const;
    bool hasPictureRecords() const { return applied_ > 0 || !settled_.empty(); }

    std::size_t depth() const { return steps_.size(); }
    std::size_t bytes() const { return bytes_; }

private:
    void dropOldest();
    static void keepPictureRecord(std::vector<PassRecord>& records, const PassRecord& record);

    std::size_t byteLimit_;
    std::size_t bytes_ = 0;
    std::size_t applied_ = 0;
    std::deque<HistoryStep> steps_;
    // The records before the first step that the picture still depends on.
    std::vector<PassRecord> settled_;
};

}  // namespace velto
