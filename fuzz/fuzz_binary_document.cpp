// libFuzzer target: the binary document reader (and, for inputs without the
// marker, the legacy text reader it hands them to).
#include <QApplication>

#include <cstdint>
#include <cstdlib>

#include "DocumentFuzzing.h"
#include "document/CDrawn.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    // Keep a single input's animation data well inside the fuzzer's memory
    // limit; the reader refuses anything beyond it.
    CDrawn::MaxKeyFramesPerDocument = 2000000;
    // Never destroyed: the process ends without tearing Qt down under the
    // fuzzer's exit handlers.
    new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    readBinaryDocumentInput(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    return 0;
}
