// Bone parenting of the selection: the selected vertices join a joint's skin
// (the group whose first vertex is the joint) and from then on follow that
// bone; a short animated indicator confirms it in the lower right corner.
#include "canvas/CRenderArea.h"

#include <QDebug>

#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "selection/CBonesMeshRender.h"
#include "shell/CRenderWindow.h"

void CRenderArea::makeBoneParentOfSelection(C2DVertex* bone)
{
    CBonesMeshRender* bones = getBonesSelector();
    C2DMesh* skin = bones && bone ? bones->getSkinFromThisBone(bone) : nullptr;
    if (!skin || !drawn)
        return;
    drawn->commit();
    if (selectionStore->vertices.empty()) {
        skin->removeDuplicatedPoints();
        return;
    }
    const std::vector<C2DVertex*> selected = selectionStore->vertices;

    // Out of the skins of other bones first.
    for (C2DVertex* v : selected) {
        if (bones->isBone(v))
            continue;
        C2DVertex* other = bones->isThisVertexInASkin(v);
        if (other && other != bone)
            if (C2DMesh* otherSkin = bones->getSkinFromThisBone(other))
                otherSkin->remove(v);
    }

    long assigned = 0;
    long refused = 0;
    for (C2DVertex* v : selected) {
        if (!v || v == bone)
            continue;
        // A joint of another skeleton may only bring its whole skeleton
        // along, through its root.
        if (bones->isBone(v) && v->owner != bone->owner && v->getIndex() != 0) {
            qDebug("Tenho ossos de esqueletos diferentes NEGADO %d", v->getIndex());
            ++refused;
            continue;
        }
        skin->addPoint(v);
        ++assigned;
    }
    skin->removeDuplicatedPoints();
    if (assigned == 0)
        return;

    const QString text = QString::number(assigned) + tr(" objects was assigned to bone [") + skin->name();
    if (refused == 0) {
        if (renderWindow)
            renderWindow->setStatusMessage(text + "]", 0, false);
        boneParentTick = 0;
        onBoneAsParentTimerTimeout();
        boneParentTimer.start(100);
    } else if (renderWindow) {
        renderWindow->setStatusMessage(text + tr("]. But ") + QString::number(refused)
                                           + tr(" was denied cause are non-root bones from another skeletons"),
                                       0, false);
    }
}

void CRenderArea::unmakeBoneParentOfSelection(C2DVertex* bone)
{
    CBonesMeshRender* bones = getBonesSelector();
    C2DMesh* skin = bones && bone ? bones->getSkinFromThisBone(bone) : nullptr;
    if (!skin || !drawn)
        return;
    drawn->commit();
    for (C2DVertex* v : selectionStore->vertices)
        if (v != bone)
            skin->remove(v);
    skin->removeDuplicatedPoints();
}

void CRenderArea::onBoneAsParentTimerTimeout()
{
    const int tick = boneParentTick++;
    if (tick < 4) {
        const int w = width();
        const int h = height();
        boneParentIconSize1 = 48;
        boneParentIconPos1 = QPoint(w - 48, h - 48);
        boneParentIconSize2 = tick == 0 ? 80.0f : boneParentIconSize2 - 15.0f;
        boneParentIconPos2 = QPoint(w - 35, h - 54);
    } else {
        boneParentTimer.stop();
    }
    update();
}
