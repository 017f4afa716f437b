// Undo snapshots of the document: commit pushes one, rollback restores and
// drops the newest.
#include "document/CDrawn.h"

#include <QDebug>

#include "document/CDrawnCommit.h"
#include "document/CVeluminaSettings.h"
#include "shell/Timer.h"

void CDrawn::commit()
{
    Timer timer;
    timer.start();
    auto* snapshot = new CDrawnCommit(this);
    timer.stop();
    qDebug("CRenderArea::commitDrawn() - %3.2f", timer.getElapsedTimeInMilliSec());
    commit(snapshot);
}

void CDrawn::commit(CDrawnCommit* step)
{
    if (!step)
        return;
    changes.append(step);
    int limit = CVeluminaSettings::Instance ? CVeluminaSettings::Instance->getUndoHistorySize() : 100;
    if (quint32(changes.size()) > quint32(limit)) {
        delete changes.takeFirst();
        changesBeyondUndo = true;
    }
    setWindowTitleText("Velumina - *" + filePath);
}

void CDrawn::rollback()
{
    if (changes.isEmpty())
        return;
    CDrawnCommit* snapshot = changes.last();
    snapshot->restoreToArea();
    changes.removeLast();
    delete snapshot;
    // Back at the saved state: the title loses its "*" as New, Open and
    // Exit stop asking to save.
    if (!hasChanges())
        setWindowTitleText("Velumina - " + filePath);
}

void CDrawn::prepareRollback()
{
    if (!changes.isEmpty())
        changes.last()->prepareRestore();
}

void CDrawn::discardNewestCommit()
{
    if (changes.isEmpty())
        return;
    delete changes.takeLast();
    if (!hasChanges())
        setWindowTitleText("Velumina - " + filePath);
}
