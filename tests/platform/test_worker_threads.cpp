// Work shared out over short-lived threads: every item runs once, and a
// failure comes back to the caller.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/CWorkerThreads.h"

namespace {

TEST(WorkerThreads, RunEveryItemExactlyOnce)
{
    struct Case
    {
        std::size_t items;
        int threads;
    };
    for (const Case c : {Case{0, 4}, Case{1, 4}, Case{5, 1}, Case{5, 16}, Case{1000, 3}, Case{1000, 0}}) {
        std::vector<std::atomic<int>> runs(c.items);
        CWorkerThreads::forEach(c.items, c.threads, [&](std::size_t i) { ++runs[i]; });
        for (std::size_t i = 0; i < c.items; ++i)
            ASSERT_EQ(runs[i].load(), 1) << "item " << i << " of " << c.items << " on " << c.threads << " threads";
    }
}

TEST(WorkerThreads, AFailingItemIsThrownOnTheCallingThread)
{
    // The items left when one fails are not started; the failure arrives
    // after every thread has stopped, with its own type.
    std::atomic<int> running{0};
    std::atomic<int> ran{0};
    constexpr int Items = 10000;
    EXPECT_THROW(CWorkerThreads::forEach(Items, 4,
                                         [&](std::size_t i) {
                                             ++running;
                                             if (i == 10)
                                                 throw std::runtime_error("item 10");
                                             std::this_thread::sleep_for(std::chrono::microseconds(20));
                                             ++ran;
                                             --running;
                                         }),
                 std::runtime_error);
    EXPECT_EQ(running.load(), 1);
    EXPECT_LT(ran.load(), Items - 1);
}

} // namespace
