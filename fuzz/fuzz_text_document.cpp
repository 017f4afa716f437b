// libFuzzer target: the legacy text document reader.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "DocumentFuzzing.h"

// Runs once before the first input; argc and argv go by pointer so that a default -max_len can be
// added.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    initializeDocumentFuzzing(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    readTextDocumentInput(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    return 0;
}
