// libFuzzer target: the SVG parser and the import's checks of a parsed
// drawing.
#include <cstddef>
#include <cstdint>

#include "SvgFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    exerciseSvgInput(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    return 0;
}
