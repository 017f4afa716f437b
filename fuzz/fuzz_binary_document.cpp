// libFuzzer target: the binary document reader (and, for inputs without the
// marker, the legacy text reader it hands them to).
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "DocumentFuzzing.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    initializeDocumentFuzzing(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    readBinaryDocumentInput(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    return 0;
}
