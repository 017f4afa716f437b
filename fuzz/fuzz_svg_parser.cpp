// libFuzzer target: the SVG parser, its weigh-in (the heap's peak during
// the parse stays within what it weighed its records at) and the import's
// checks of a parsed drawing.
#include <cstddef>
#include <cstdint>

#include "HeapPeak.h"
#include "SvgFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    exerciseSvgInput(QByteArray(reinterpret_cast<const char*>(data), int(size)), nullptr, HeapPeak::start,
                     [](long long weighed) { HeapPeak::check("the SVG parse", weighed); });
    return 0;
}
