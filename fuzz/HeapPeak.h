#pragma once

// The weigh-in of a reader, checked on every input: the most the heap held
// while the input was read, above what it held before, stays within what
// the reader weighed the input's content at plus a fixed slack. The heap's
// figures come from the address checker's allocator, which tells every
// allocation and free, on any thread, to hooks installed here.

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace HeapPeak {

// What a read holds besides what it weighs: its buffers (Qt's data
// stream reads a string the file declares long in steps of a megabyte or
// two before it finds the file shorter: some 4.3 MB for a 4 KB input), the
// keyframe decoders' blocks, the document's empty lists and the
// application's own bookkeeping.
constexpr long long SlackBytes = 8LL << 20;

// Starts measuring the heap's peak from now.
void start();
// The most the heap held since start(), above what it held then.
long long peak();

// Stops the target with this input (libFuzzer writes it out) when the read
// took more than it weighed plus the slack.
inline void check(const char* reader, long long weighed)
{
    const long long held = peak();
    if (held <= weighed + SlackBytes)
        return;
    std::fprintf(stderr, "==HeapPeak== %s held %lld bytes at its peak, weighed %lld (slack %lld)\n", reader, held,
                 weighed, SlackBytes);
    std::abort();
}

} // namespace HeapPeak
