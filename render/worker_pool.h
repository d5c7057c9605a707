#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velto {

// How a pool's threads share the processors with the rest of the program:
// a background pool's threads give way to the others (at nice 10), so that
// long work behind the window hardly slows a Draw.
enum class ThreadPriority { Normal, Background };

// Makes the calling thread a background one (ThreadPriority::Background).
void runInBackground();

// Threads that live as long as the pool, so that handing out work costs no
// thread start. The calling thread works too.
class WorkerPool {
public:
    // threads: all that work, the caller included; 0 means one per core.
    explicit WorkerPool(int threads = 0, ThreadPriority priority = ThreadPriority::Normal);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int size() const { return static_cast<int>(workers_.size()) + 1; }

    // Runs task(k) for every k in [0, count), handing indices out one at a
    // time to at most maxThreads threads (0: all), and returns once all are
    // done. The calling thread takes them from the first up, the others from
    // the last down: over runs on the same data (pass after pass) each side
    // keeps to much the same part of it, in its own core's caches. Runs
    // asked for from several threads take turns. A task that throws ends the
    // run: no further task starts, and once the running ones are done the
    // first exception is thrown here.
    void run(int count, const std::function<void(int)>& task, int maxThreads = 0);

private:
    void work(int worker);
    // Takes tasks from the first up or the last down until none is left.
    void takeTasks(bool fromFirst);
    bool claim(bool fromFirst, int& task);

    std::vector<std::thread> workers_;
    std::mutex runs_;  // one run at a time
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* task_ = nullptr;
    int count_ = 0;
    int helpers_ = 0;  // workers that join the current run
    unsigned generation_ = 0;
    int busy_ = 0;
    std::exception_ptr failure_;
    bool stopping_ = false;
    // How many tasks have been taken from the first up (low half) and from
    // the last down (high half).
    std::atomic<std::uint64_t> taken_{0};
};

}  // namespace velto
