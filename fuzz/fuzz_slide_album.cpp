// libFuzzer target: the slide album reader (".slide" lessons).
#include <cstddef>
#include <cstdint>

#include "SlideAlbumFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!exerciseSlideAlbum(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        __builtin_trap();
    return 0;
}
