/*
 * Keeps a running count of heap bytes from the allocator's hooks, along with the highest value it
 * reached. start() rebases both ends of the measurement and peak() reads the difference.
 */
#include "HeapPeak.h"

#include <sanitizer/allocator_interface.h>

#include <atomic>

namespace {

std::atomic<long long> current{0};
std::atomic<long long> highest{0};
std::atomic<bool> installed{false};

void onMalloc(const volatile void*, size_t size)
{
    const long long now = current.fetch_add((long long)size, std::memory_order_relaxed) + (long long)size;
    long long seen = highest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once this figure is stored or another
    // thread has stored one at least as high.
    while (now > seen && !highest.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
}

void onFree(const volatile void* block)
{
    if (block)
        current.fetch_sub((long long)__sanitizer_get_allocated_size(const_cast<const void*>(block)),
                          std::memory_order_relaxed);
}

long long startedAt = 0;

} // namespace

namespace HeapPeak {

void start()
{
    // The hooks go in once. Blocks older than them still lower current when freed, so only
    // differences from startedAt mean anything.
    if (!installed.exchange(true))
        __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
    startedAt = current.load();
    highest.store(startedAt);
}

long long peak()
{
    return highest.load() - startedAt;
}

} // namespace HeapPeak
