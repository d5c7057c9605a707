#include "history/undo_stack.h"

namespace velto {
namespace {

std::size_t snapshotBytes(const ParameterSnapshot& s)
{
    std::size_t total = sizeof s + s.sliders.size() * sizeof(ParameterSnapshot::SliderState);
    for (const ValueLabel& label : s.labels) total += sizeof label + label.name.size() + label.text.size();
    return total;
}

// A pass that painted every pixel in the canvas colour: nothing before it
// shows in the picture.
bool startsPicture(const PassRecord& record)
{
    return !record.values.drawn && record.outcome.completed();
}

}  // namespace

std::size_t HistoryStep::bytes() const
{
    return sizeof *this + delta.bytes() + record.cursor.size() * sizeof(CursorRun) +
           snapshotBytes(panelBefore) + snapshotBytes(panelAfter);
}

void UndoStack::push(HistoryStep step)
{
    while (canRedo()) {
        bytes_ -= steps_.back().bytes();
        steps_.pop_back();
    }
    bytes_ += step.bytes();
    steps_.push_back(std::move(step));
    ++applied_;
    while (bytes_ > byteLimit_ && applied_ > 0) dropOldest();
}

// Drops the oldest applied step; the steps after it stay valid, as each
// starts from the planes the one before it left.
void UndoStack::dropOldest()
{
    HistoryStep& oldest = steps_.front();
    bytes_ -= oldest.bytes();
    keepPictureRecord(settled_, oldest.record);
    --applied_;
    steps_.pop_front();
}

void UndoStack::settle()
{
    while (applied_ > 0) dropOldest();
}

void UndoStack::clear()
{
    steps_.clear();
    settled_.clear();
    applied_ = 0;
    bytes_ = 0;
}

void UndoStack::keepPictureRecord(std::vector<PassRecord>& records, const PassRecord& record)
{
    if (startsPicture(record)) records.clear();
    records.push_back(record);
}

std::vector<PassRecord> UndoStack::pictureRecords() const
{
    std::vector<PassRecord> records = settled_;
    for (std::size_t k = 0; k < applied_; ++k) keepPictureRecord(records, steps_[k].record);
    return records;
}

}  // namespace velto
