/*
 * Passes frames through a short queue to a thread that encodes them in order, with mutex_ guarding
 * the queue and its flags. A failure ends that thread and is thrown by later push() and drain()
 * calls.
 */
#include "film/encoding_queue.h"

namespace velto {
namespace {

constexpr std::size_t maxWaiting = 2;

}  // namespace

// thread_ is declared last in the class, so everything encode() uses exists before it starts.
EncodingQueue::EncodingQueue(VideoEncoder& encoder) : encoder_(encoder), thread_([this] { encode(); }) {}

EncodingQueue::~EncodingQueue()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void EncodingQueue::push(std::vector<std::uint8_t> frame)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return frames_.size() < maxWaiting || failure_; });
    rethrow();
    frames_.push_back(std::move(frame));
    changed_.notify_all();
}

void EncodingQueue::drain()
{
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: busy_ covers the frame already taken out but still encoding.
    changed_.wait(lock, [this] { return (frames_.empty() && !busy_) || failure_; });
    rethrow();
}

void EncodingQueue::rethrow()
{
    if (failure_) std::rethrow_exception(failure_);
}

void EncodingQueue::encode()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !frames_.empty() || stopping_; });
        // Stopping drops the frames still waiting, so drain() must come before destruction if they
        // are wanted.
        if (stopping_) return;
        std::vector<std::uint8_t> frame = std::move(frames_.front());
        frames_.pop_front();
        busy_ = true;
        lock.unlock();
        std::exception_ptr failure;
        try {
            encoder_.addFrame(frame.data());
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        busy_ = false;
        if (failure) failure_ = failure;
        changed_.notify_all();
        if (failure_) return;
    }
}

}  // namespace velto
