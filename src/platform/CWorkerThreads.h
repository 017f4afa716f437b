#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// Short-lived threads sharing one piece of work split into items: the
// calling thread works along and the call returns when every item is done.
class CWorkerThreads
{
public:
    // Runs work(i) for every i in [0, count), each exactly once, on at most
    // `threads` threads, the calling one among them. Threads the system
    // refuses to start leave their items to the others. The first exception
    // an item throws stops the items not yet taken and is thrown again on
    // the calling thread once every thread has stopped, as if the items had
    // run there.
    template <typename Work>
    static void forEach(std::size_t count, int threads, Work work)
    {
        const std::size_t wanted = std::min<std::size_t>(std::size_t(std::max(1, threads)), count);
        std::atomic<std::size_t> next{0};
        std::mutex failureMutex;
        std::exception_ptr failure;
        const auto take = [&] {
            try {
                for (std::size_t i = next++; i < count; i = next++)
                    work(i);
            } catch (...) {
                next = count;
                const std::lock_guard<std::mutex> lock(failureMutex);
                if (!failure)
                    failure = std::current_exception();
            }
        };
        std::vector<std::thread> helpers;
        try {
            for (std::size_t t = 1; t < wanted; ++t)
                helpers.emplace_back(take);
        } catch (const std::system_error&) {
        }
        take();
        for (std::thread& helper : helpers)
            helper.join();
        if (failure)
            std::rethrow_exception(failure);
    }
};
