#include "DocumentFuzzing.h"

#include <QApplication>
#include <QBuffer>
#include <QGLFormat>

#include <cstring>
#include <vector>

#include <unistd.h>

#include "HeapPeak.h"
#include "canvas/CRenderArea.h"
#include "document/CDocumentReading.h"
#include "document/CDrawn.h"
#include "model/CObjectReaper.h"
#include "platform/CPlatform.h"
#include "shell/CRenderWindow.h"

namespace {

// The canvas and its renderers, made once; the document under test is made
// per input.
CRenderArea* canvas()
{
    static CRenderWindow* window = nullptr;
    static CRenderArea* area = nullptr;
    if (!area) {
        window = new CRenderWindow();
        area = new CRenderArea(QGLFormat(), window);
        window->setRenderArea(area);
        area->setDrawn(new CDrawn(area));
    }
    return area;
}

// libFuzzer reads its options once this initialisation returns. Without a
// -max_len of the caller's it caps inputs at the longest seed, which keeps
// the mutations far below the documents worth exploring.
void addDefaultMaximumLength(int* argc, char*** argv)
{
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0)
            return;
    static char maximumLength[] = "-max_len=1048576";
    static std::vector<char*> arguments;
    arguments.assign(*argv, *argv + *argc);
    arguments.insert(arguments.begin() + 1, maximumLength);
    arguments.push_back(nullptr);
    *argv = arguments.data();
    *argc += 1;
}

// A document's objects are freed on a thread of their own (CObjectReaper);
// the input is done when they are, so that the fuzzer's leak check after it
// finds every block of the input freed, and any block still held is a leak.
void waitForFreedObjects()
{
    CObjectReaper::instance().waitUntilIdle();
}

} // namespace

void initializeDocumentFuzzing(int* argc, char*** argv)
{
    addDefaultMaximumLength(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    // The reader refuses anything beyond this.
    CDrawn::MaxKeyFramesPerDocument = 2000000;
    // The readers weigh a document against the budget of a machine seen as
    // 2 GB (1 GB, under the 2 GB that libFuzzer lets a target hold), so an
    // input that takes the target past that is one the weigh-in missed.
    CPlatform::SystemConfiguration = [](int name) {
        return name == _SC_PHYS_PAGES ? long((qint64(2) << 30) / sysconf(_SC_PAGESIZE)) : sysconf(name);
    };
    // Never destroyed: the process ends without tearing Qt down under the
    // fuzzer's exit handlers.
    new QApplication(*argc, *argv);
}

bool readBinaryDocumentInput(const QByteArray& data)
{
    bool read;
    {
        QByteArray bytes = data;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        CDrawn parsed(canvas());
        HeapPeak::start();
        read = parsed.readDocument(buffer, "/nonexistent/fuzz.vel");
        HeapPeak::check("the binary document reader", CDocumentReading::LastWeighIn());
    }
    waitForFreedObjects();
    return read;
}

bool readTextDocumentInput(const QByteArray& data)
{
    bool read;
    {
        CDrawn parsed(canvas());
        QString text = QString::fromUtf8(data);
        HeapPeak::start();
        read = parsed.setContentAsText(std::move(text), true);
        HeapPeak::check("the text document reader", CDocumentReading::LastWeighIn());
    }
    waitForFreedObjects();
    return read;
}
