#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace velto {

// Items handed in order to one thread of their own, which takes them one by
// one while the giver goes on (a frame encodes while the next renders). At
// most `waiting` items wait; the taker's first failure ends it and is thrown
// to the giver.
template <class Item>
class HandOff {
public:
    explicit HandOff(std::function<void(Item&)> take, std::size_t waiting = 2)
        : take_(std::move(take)), waiting_(waiting), thread_([this] { run(); })
    {
    }
    ~HandOff()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    HandOff(const HandOff&) = delete;
    HandOff& operator=(const HandOff&) = delete;

    // Waits while the queue is full.
    void give(Item item)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return items_.size() < waiting_ || failure_; });
        if (failure_) std::rethrow_exception(failure_);
        items_.push_back(std::move(item));
        changed_.notify_all();
    }
    // Waits until every item is taken.
    void drain()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return (items_.empty() && !busy_) || failure_; });
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    void run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return !items_.empty() || stopping_; });
            if (stopping_) return;
            Item item = std::move(items_.front());
            items_.pop_front();
            busy_ = true;
            lock.unlock();
            std::exception_ptr failure;
            try {
                take_(item);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            busy_ = false;
            failure_ = failure;
            changed_.notify_all();
            if (failure_) return;
        }
    }

    std::function<void(Item&)> take_;
    std::size_t waiting_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Item> items_;
    bool busy_ = false, stopping_ = false;
    std::exception_ptr failure_;
    std::thread thread_;  // last: it starts once the rest is ready
};

}  // namespace velto
