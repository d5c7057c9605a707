// Opening a record: the undo limit keeps only the newest steps, and a
// step's plane delta costs as much as its pass. So the passes are replayed
// with their steps only until those hold more than the limit; the rest are
// replayed in place, the planes kept at the start of each of a few
// segments, and the segments replayed again with their steps from the
// newest back, as far as the limit reaches. The steps kept are those the
// undo stack would have kept of them all: the longest run of the newest
// that the limit holds.
#include "document/history_replay.h"

#include "history/replay.h"
#include "render/hand_off.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace velto {
namespace {

// At most this many states of the planes are kept between segments.
constexpr std::size_t segmentCount = 8;

// Planes for the passes in flight: the one drawing, those waiting for their
// step (two at most) and the one whose step is being made, each with the
// planes before it. Reused, so that no pass pays for fresh pages.
constexpr std::size_t planesInFlight = 8;

// The share of progress that replaying every pass once stands for when
// segments are replayed again.
constexpr double firstReplayShare = 0.9;

bool drawnAfter(const PassRecord& pass)
{
    return pass.outcome.completed() || pass.values.drawn;
}

// A pass replayed: the planes on both sides of it, for the thread that
// makes its undo step while the next pass draws.
struct ReplayedPass {
    std::size_t index = 0;
    const ColorPlanes *before = nullptr, *after = nullptr;
    ChangedBlocks changed;
};

// The steps of consecutive passes, oldest first; trimmed, the oldest go
// first, as in the undo stack.
class StepRun {
public:
    explicit StepRun(std::size_t first) : first_(first) {}
    void push(HistoryStep step)
    {
        bytes_ += step.bytes();
        steps_.push_back(std::move(step));
    }
    // False when a step had to go.
    bool trimTo(std::size_t budget)
    {
        const std::size_t before = first_;
        for (; bytes_ > budget && !steps_.empty(); ++first_) {
            bytes_ -= steps_.front().bytes();
            steps_.pop_front();
        }
        return first_ == before;
    }
    // The steps of older passes before these.
    void prepend(StepRun&& older)
    {
        bytes_ += older.bytes_;
        steps_.insert(steps_.begin(), std::make_move_iterator(older.steps_.begin()),
                      std::make_move_iterator(older.steps_.end()));
        first_ = older.first_;
    }
    std::size_t bytes() const { return bytes_; }
    // How much of limit they fill.
    double share(std::size_t limit) const
    {
        return limit > 0 ? std::min(1.0, static_cast<double>(bytes_) / static_cast<double>(limit)) : 1.0;
    }
    void into(UndoStack& history, const std::vector<PassRecord>& passes)
    {
        for (std::size_t k = 0; k < first_; ++k) history.settleRecord(passes[k]);
        for (HistoryStep& step : steps_) history.push(std::move(step));
    }

private:
    std::size_t first_, bytes_ = 0;
    std::deque<HistoryStep> steps_;
};

class HistoryReplay {
public:
    HistoryReplay(const PictureRecord& record, const ParameterSnapshot& panel, int style,
                  const std::function<void(double)>& progress, const std::atomic<bool>* cancel)
        : record_(record), panel_(panel), style_(style), progress_(progress), cancel_(cancel)
    {
    }

    bool run(OpenedPicture& out)
    {
        const std::vector<PassRecord>& passes = record_.passes;
        const std::size_t count = passes.size(), limit = out.history.byteLimit();
        out.drawn = !passes.empty() && drawnAfter(passes.back());
        // With their steps while every one of them may be kept. The first
        // pass's is never kept: the opening picture cannot be undone.
        StepRun early(std::min<std::size_t>(1, count));
        ColorPlanes planes = out.planes;
        const std::size_t reached = replaySteps(0, count, planes, [&](HistoryStep step) {
            early.push(std::move(step));
            return early.bytes() <= limit;
        });
        if (reached == npos) return false;
        if (reached == count) {
            early.trimTo(limit);
            out.planes = std::move(planes);
            early.into(out.history, passes);
            return true;
        }
        share_ = firstReplayShare;
        // The rest in place, a few of their states kept; then their
        // segments again, with their steps, from the newest back.
        const std::size_t rest = count - reached;
        const std::size_t length = (rest + segmentCount - 1) / segmentCount;
        const std::size_t segments = (rest + length - 1) / length;
        std::vector<ColorPlanes> starts(segments);
        for (std::size_t k = reached; k < reached + (segments - 1) * length; ++k) {
            if (stopped()) return false;
            if ((k - reached) % length == 0) starts[(k - reached) / length] = planes;
            replayPass(passes[k], planes, nullptr, loop_);
            replayedFirstTime();
        }
        starts[segments - 1] = std::move(planes);
        StepRun kept(count);
        bool whole = true;  // every step from the newest back to these kept
        for (std::size_t s = segments; whole && s-- > 0;) {
            const std::size_t first = reached + s * length, end = std::min(count, first + length);
            const bool newest = s + 1 == segments;
            StepRun segment(first);
            // Older steps can be kept only if every newer one is.
            const auto keep = [&](HistoryStep step) {
                segment.push(std::move(step));
                whole = segment.trimTo(limit - kept.bytes()) && whole;
                early.trimTo(limit - std::min(limit, kept.bytes() + segment.bytes()));
                return true;
            };
            if (replaySteps(first, end, starts[s], keep) == npos) return false;
            if (newest) out.planes = std::move(starts[s]);
            kept.prepend(std::move(segment));
            report(firstReplayShare + (1 - firstReplayShare) * kept.share(limit));
        }
        if (whole) kept.prepend(std::move(early));
        kept.into(out.history, passes);
        report(1);
        return true;
    }

private:
    static constexpr std::size_t npos = ~std::size_t{0};

    bool stopped() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }

    void report(double fraction)
    {
        reported_ = std::max(reported_, fraction);
        if (progress_) progress_(reported_);
    }
    void replayedFirstTime()
    {
        ++replayed_;
        report(share_ * static_cast<double>(replayed_) / static_cast<double>(record_.passes.size()));
    }

    // Replays passes from first on, planes from their state before it to
    // after the last replayed, each pass's step (the first pass's excepted)
    // given to take in order, up to end or until take returns false;
    // returns where it stopped (npos: cancelled). A step's plane delta is a
    // serial scan: it is made on a thread of its own while the next pass
    // draws on the pool's. Passes not replayed before count as the first
    // time.
    template <class Take>
    std::size_t replaySteps(std::size_t first, std::size_t end, ColorPlanes& planes, Take take)
    {
        const bool unseen = first >= replayed_;
        std::vector<ColorPlanes> ring(std::min(planesInFlight, end - first + 1));
        ring[0] = planes;
        std::atomic<bool> goesOn{true};
        HandOff<ReplayedPass> deltas(
            [&](ReplayedPass& replayed) {
                const std::size_t k = replayed.index;
                const PassRecord& pass = record_.passes[k];
                if (k == 0) return;
                HistoryStep step{pass,
                                 PlaneDelta::between(*replayed.before, *replayed.after, replayed.changed),
                                 panel_,
                                 panel_,
                                 style_,
                                 drawnAfter(record_.passes[k - 1]),
                                 drawnAfter(pass)};
                if (!take(std::move(step))) goesOn = false;
            },
            2);
        std::size_t k = first;
        for (; k < end && goesOn.load(); ++k) {
            if (stopped()) return npos;
            const ColorPlanes& before = ring[(k - first) % ring.size()];
            ColorPlanes& after = ring[(k + 1 - first) % ring.size()];
            after = before;
            replayPass(record_.passes[k], after, nullptr, loop_);
            deltas.give({k, &before, &after, loop_.changedBlocks()});
            if (unseen) replayedFirstTime();
        }
        deltas.drain();
        planes = ring[(k - first) % ring.size()];
        return k;
    }

    const PictureRecord& record_;
    const ParameterSnapshot& panel_;
    int style_;
    const std::function<void(double)>& progress_;
    const std::atomic<bool>* cancel_;
    PixelLoop loop_;
    std::size_t replayed_ = 0;
    // The share of progress replaying every pass once stands for: the
    // whole, unless segments are replayed again.
    double share_ = 1;
    double reported_ = 0;
};

}  // namespace

bool replayAsHistory(const PictureRecord& record, const ParameterSnapshot& panel, int style, OpenedPicture& out,
                     const std::function<void(double)>& progress, const std::atomic<bool>* cancel)
{
    return HistoryReplay(record, panel, style, progress, cancel).run(out);
}

}  // namespace velto
