#include "render/worker_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

using velto::WorkerPool;

// Every index runs exactly once, whatever the number of threads, and results
// written by index come back in index order.
TEST(WorkerPool, RunsEveryTaskOnceAndReturnsWhenAllAreDone)
{
    for (int threads : {1, 2, 5}) {
        WorkerPool pool(threads);
        for (int count : {0, 1, 3, 1000}) {
            std::vector<int> runs(static_cast<std::size_t>(count), 0);
            pool.run(count, [&](int k) { runs[k] += 1; });
            EXPECT_TRUE(std::all_of(runs.begin(), runs.end(), [](int n) { return n == 1; }))
                << threads << " threads, " << count << " tasks";
        }
    }
}

// The calling thread takes tasks from the first up and the others from the
// last down, so that runs over the same data keep each side to its part:
// the caller's tasks come before all others, whoever took how many.
TEST(WorkerPool, TheCallerTakesTasksFromTheFirstAndTheOthersFromTheLast)
{
    WorkerPool pool(3);
    const std::thread::id caller = std::this_thread::get_id();
    for (int count : {1, 2, 7, 500}) {
        std::vector<char> byCaller(static_cast<std::size_t>(count), 0);
        pool.run(count, [&](int k) {
            byCaller[k] = std::this_thread::get_id() == caller;
            std::this_thread::yield();
        });
        const auto firstOther = std::find(byCaller.begin(), byCaller.end(), 0);
        EXPECT_TRUE(std::all_of(firstOther, byCaller.end(), [](char c) { return c == 0; })) << count << " tasks";
    }
}

TEST(WorkerPool, UsesNoMoreThreadsThanAsked)
{
    WorkerPool pool(4);
    std::atomic<int> running{0}, most{0};
    pool.run(
        64,
        [&](int) {
            const int now = ++running;
            for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {}
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            --running;
        },
        2);
    EXPECT_LE(most.load(), 2);
}

// A failing task ends the run with its exception, from the caller's thread
// or a worker's; no task starts after it, and the pool goes on working.
TEST(WorkerPool, AFailingTaskStopsTheRunAndItsExceptionReachesTheCaller)
{
    WorkerPool pool(2);
    for (int failing : {0, 7}) {
        std::atomic<int> started{0};
        EXPECT_THROW(pool.run(
                         1000,
                         [&](int k) {
                             ++started;
                             if (k == failing) throw std::runtime_error("task failed");
                             std::this_thread::sleep_for(std::chrono::microseconds(200));
                         },
                         2),
                     std::runtime_error);
        EXPECT_LT(started.load(), 100) << "tasks went on after task " << failing << " failed";
    }
    std::atomic<int> done{0};
    pool.run(10, [&](int) { ++done; });
    EXPECT_EQ(done.load(), 10);
}
