/*
 * Hands the indices of a run to the calling thread and to helpers that sleep between runs. run()
 * sets up the task and its counts under mutex_, bumps generation_ to wake the helpers, then works
 * alongside them; both sides claim indices from one atomic word without the lock. It returns only
 * after busy_ falls to 0, so the caller's task outlives its use.
 */
#include "render/worker_pool.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace velto {

void runInBackground()
{
    // Linux schedules each thread on its own. Nice 10 weighs a tenth of a
    // normal thread: a Draw takes the cores, yet a busy machine (another
    // program's work) never starves the job outright, as the idle class would.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
}

WorkerPool::WorkerPool(int threads, ThreadPriority priority)
{
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int k = 1; k < threads; ++k)
        workers_.emplace_back([this, k, priority] {
            if (priority == ThreadPriority::Background) runInBackground();
            work(k);
        });
}

WorkerPool::~WorkerPool()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

bool WorkerPool::claim(bool fromFirst, int& task)
{
    constexpr std::uint64_t fromLast = std::uint64_t{1} << 32;
    std::uint64_t taken = taken_.load();
    for (;;) {
        const auto first = static_cast<int>(taken & (fromLast - 1)), last = static_cast<int>(taken >> 32);
        // Both counts share one word, so a single compare-exchange keeps the two ends from taking
        // the same index: with count_ 5, first 2 and last 2, only index 2 is left, whichever side
        // claims it.
        if (first + last >= count_) return false;
        if (taken_.compare_exchange_weak(taken, taken + (fromFirst ? 1 : fromLast))) {
            task = fromFirst ? first : count_ - 1 - last;
            return true;
        }
    }
}

void WorkerPool::takeTasks(bool fromFirst)
{
    for (int k = 0; claim(fromFirst, k);) {
        // An exception must not leave a helper's thread, which would end the program.
        try {
            (*task_)(k);
        } catch (...) {
            // The first failure ends the run: no task starts after it.
            taken_ = static_cast<std::uint64_t>(count_);
            const std::lock_guard lock(mutex_);
            if (!failure_) failure_ = std::current_exception();
        }
    }
}

void WorkerPool::run(int count, const std::function<void(int)>& task, int maxThreads)
{
    if (count <= 0) return;
    const std::lock_guard turn(runs_);
    const int threads = maxThreads > 0 ? std::min(maxThreads, size()) : size();
    {
        const std::lock_guard lock(mutex_);
        task_ = &task;
        failure_ = nullptr;
        count_ = count;
        taken_ = 0;
        // The caller takes a share too: 8 threads and 3 tasks give 2 helpers.
        helpers_ = std::min(threads - 1, count - 1);
        busy_ = helpers_;
        ++generation_;
    }
    wake_.notify_all();
    takeTasks(true);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
    task_ = nullptr;
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void WorkerPool::work(int worker)
{
    unsigned seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) return;
        seen = generation_;
        // Workers numbered above helpers_ are not counted in busy_, so they must go back to
        // waiting without decrementing it.
        if (worker > helpers_) continue;
        lock.unlock();
        takeTasks(false);
        lock.lock();
        if (--busy_ == 0) done_.notify_all();
    }
}

}  // namespace velto
