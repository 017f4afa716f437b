// What a document read from a file may cost in memory, and reading that
// survives running out of it: a file that needs more than there is fails
// to open like a damaged one, and the open document stays as it was.
#include "document/CDrawn.h"

#include <QDebug>

#include <algorithm>
#include <new>

#include "document/CMemoryBudget.h"
#include "model/C2DVertexKeyFrame.h"
#include "model/CObjectReaper.h"

// 50 million keyframes take 2 GB.
qint64 CDrawn::MaxKeyFramesPerDocument = 50000000;

qint64 CDrawn::KeyFrameBudget()
{
    const qint64 keyFrameBytes = qint64(sizeof(C2DVertexKeyFrame));
    const qint64 bytes = CMemoryBudget::Bytes();
    return std::max<qint64>(std::min(MaxKeyFramesPerDocument, bytes / keyFrameBytes), 0);
}

QString CDrawn::KeyFrameBudgetMessage(qint64 budget)
{
    return tr("The file holds more animation data than Velumina can open on this computer (over %L1 keyframes).")
        .arg(budget);
}

bool CDrawn::readDocument(QIODevice& device, const QString& path)
{
    // What was cleared before is freed first: the read's memory budget
    // counts on it.
    CObjectReaper::instance().waitUntilIdle();
    try {
        return readDocumentContent(device, path);
    } catch (const std::bad_alloc&) {
        lastError = tr("There is not enough memory to open this file.");
        qWarning() << "CDrawn::readDocument()" << path << lastError;
        return false;
    }
}
