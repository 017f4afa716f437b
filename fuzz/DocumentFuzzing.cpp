#include "DocumentFuzzing.h"

#include <QBuffer>
#include <QGLFormat>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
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

} // namespace

bool readBinaryDocumentInput(const QByteArray& data)
{
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CDrawn parsed(canvas());
    return parsed.readDocument(buffer, "/nonexistent/fuzz.vel");
}

bool readTextDocumentInput(const QByteArray& data)
{
    CDrawn parsed(canvas());
    return parsed.setContentAsText(QString::fromUtf8(data), true);
}
