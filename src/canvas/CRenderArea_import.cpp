// Importing documents into the open one.
#include "canvas/CRenderArea.h"

#include <QFile>
#include <QMessageBox>

#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/CFrame.h"
#include "renderers/C2DMeshRender.h"
#include "shell/CRenderWindow.h"

void CRenderArea::importDrawn(QString path, bool merge, long long frame, bool invalidateOldSkins,
                              bool invalidateOldObjects, bool morph)
{
    // Merging imported content onto the selection is not available yet: a
    // merge import appends like a plain one.
    Q_UNUSED(merge)
    Q_UNUSED(frame)
    Q_UNUSED(invalidateOldSkins)
    Q_UNUSED(invalidateOldObjects)
    Q_UNUSED(morph)
    if (!drawn || path.isEmpty() || !QFile::exists(path))
        return;
    if (currentMeshRender)
        currentMeshRender->cancel();
    if (editMode) {
        swapEditMode();
        if (!meshRenders.empty())
            meshRenders.front()->onActivated();
    }
    drawn->commit();
    CFrame* frameList = getKeyFrame();
    const int objectCount = frameList ? frameList->getCount() : 0;

    if (renderWindow)
        renderWindow->setStatusMessage(tr("Importing vel..."), 0, true);
    if (!drawn->load(path, false)) {
        if (renderWindow)
            renderWindow->setStatusMessage(tr("Fail on vel importing"), 0, true);
        QMessageBox::warning(this, tr("This is not my day!"),
                             tr("There was a problem when Velumina was loading this file. It could be permission "
                                "issues or this file was created with some new Velumina version"),
                             QMessageBox::Ok);
    } else {
        for (C2DMeshRender* tool : meshRenders)
            tool->reset();
        update();
        if (renderWindow)
            renderWindow->setStatusMessage(tr("Vel was imported"), 0, true);
    }

    // The appended objects become the selection.
    clearSelection();
    frameList = getKeyFrame();
    if (frameList)
        for (int i = objectCount; i < frameList->getCount(); ++i)
            for (C2DVertex* v : frameList->get(i)->vertices)
                selectionStore->addPoint(v);
    swapEditMode();
    update();
    drawn->commit();
}
