// libFuzzer target: the AVI reader over an in-memory file.
#include <cstddef>
#include <cstdint>

#include "AviFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    exerciseAviInput(data, size);
    return 0;
}
