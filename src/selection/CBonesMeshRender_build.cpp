// Building skeletons joint by joint, their bone groups, and drawing them as
// an edit overlay with the skin names beside the joints.
#include "selection/CBonesMeshRender.h"

#include <QPainter>
#include <qopengl.h>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "prompt/CPromptService.h"
#include "renderers/CPainter.h"
#include "selection/CNewSkeletonDialog.h"
#include "shell/CRenderWindow.h"

namespace {

// A group of the document holding one joint, with a row in the groups tree.
C2DMesh* makeBoneGroup(CDrawn* drawn, C2DVertex* joint, const QString& name)
{
    C2DMesh holder(nullptr);
    holder.addPoint(joint);
    C2DMesh* group = drawn->createGroup(&holder, name, true);
    // The holder only borrowed the joint.
    holder.removeAll();
    return group;
}

} // namespace

void CBonesMeshRender::mouseDown(int x, int y, int button)
{
    const int stageBefore = stage;
    C2DMeshRender::mouseDown(x, y, button);
    CDrawn* drawn = renderArea ? renderArea->getDrawn() : nullptr;
    if (button != LeftButton || !drawn) {
        groupsMade.clear();
        return;
    }
    C2DMesh* skeleton = currentMesh;
    if (!skeleton || (stageBefore == 0 && stage == 0))
        return;

    if (stageBefore == 0) {
        groupsMade.clear();
        CNewSkeletonDialog dialog(renderArea, renderArea->getRenderWindow());
        const int result = CPromptService::instance().run(&dialog);
        // The release of this press went to the dialog.
        renderArea->isMousePressed = false;
        const QString name = dialog.getSkeletonName();
        if (result == QDialog::Accepted && !name.isEmpty() && !skeleton->vertices.empty()) {
            skeletonName = name;
            groupsMade.push_back(makeBoneGroup(drawn, skeleton->vertices.front(), name));
        } else {
            skeletonName.clear();
        }
        renderArea->setMeshForcedRenderingIndex(skeleton->getIndex());
        renderArea->refresh(false);
        return;
    }

    // A press that closed the skeleton on its first joint placed no joint:
    // every joint it has already got its group.
    if (skeletonName.isEmpty() || stage == 0)
        return;
    const long n = skeleton->getCount();
    if (n < 2)
        return;
    // The bone groups as the document has them now: an undo restores the
    // groups as new objects, and the groups panel may have deleted one.
    groupsMade.clear();
    for (int i = 0; i < int(n - 2); ++i)
        if (C2DMesh* group = getSkinFromThisBone(skeleton->get(i)))
            groupsMade.push_back(group);
    C2DVertex* placed = skeleton->get(int(n - 2));
    groupsMade.push_back(makeBoneGroup(drawn, placed, skeletonName + "_" + QString::number(n - 2)));
    // Each group holds its joint and every later one: the skin of a joint
    // carries the rest of the chain.
    for (long i = long(groupsMade.size()) - 2; i >= 0; --i) {
        C2DMesh* later = groupsMade[size_t(i + 1)];
        C2DMesh* earlier = groupsMade[size_t(i)];
        later->removeDuplicatedPoints();
        for (C2DVertex* v : later->vertices)
            earlier->addPoint(v);
        earlier->removeDuplicatedPoints();
    }
}

void CBonesMeshRender::render(C2DMesh* object)
{
    if (object && object == currentMesh && stage != 0)
        renderSelection(object);
}

void CBonesMeshRender::renderSelection(C2DMesh* object)
{
    if (!object || !renderArea || object->getCount() < 2 || renderArea->isExporting)
        return;
    CPainter* painter = renderArea->currentPainter;
    if (!painter)
        return;
    beginRendering(object);
    std::vector<QPointF> joints;
    joints.reserve(object->vertices.size());
    for (C2DVertex* v : object->vertices)
        joints.push_back(toScreen(v->x, v->y));

    // A locked joint (one outside the spotlight, say) is left out with both
    // of its bones: only the bones between two free joints are drawn.
    painter->beginLines();
    for (size_t i = 0; i + 1 < joints.size(); ++i)
        if (!object->vertices[i]->isLocked && !object->vertices[i + 1]->isLocked)
            painter->drawLine(float(joints[i].x()), float(joints[i].y()), float(joints[i + 1].x()),
                              float(joints[i + 1].y()), 4, QColor(Qt::blue));
    painter->endLines(false);

    C2DMesh* selection = renderArea->selectionStore;
    auto selected = [selection](C2DVertex* v) { return selection && selection->contains(v); };
    for (size_t i = 0; i < joints.size(); ++i) {
        C2DVertex* v = object->vertices[i];
        if (!v->isLocked && !selected(v))
            drawDisc(painter, float(joints[i].x()), float(joints[i].y()), 10, QColor::fromRgbF(0.7, 0.7, 0.7, 1));
    }
    for (size_t i = 0; i < joints.size(); ++i) {
        C2DVertex* v = object->vertices[i];
        if (v->isLocked || !selected(v))
            continue;
        drawDisc(painter, float(joints[i].x()), float(joints[i].y()), 10, QColor::fromRgbF(1, 1, 0, 1));
        painter->drawEmptyCircle(float(joints[i].x()), float(joints[i].y()), 15, 2, QColor::fromRgbF(0, 0, 1, 1), 16);
    }
    endRendering(object);
}

void CBonesMeshRender::renderText(C2DMesh* object, QPainter* painter)
{
    if (!object || !painter || !renderArea || object->vertices.empty() || renderArea->isExporting
        || !renderArea->isEditMode)
        return;
    QFont font = painter->font();
    font.setPixelSize(20);
    painter->setFont(font);
    painter->setPen(Qt::darkBlue);
    for (C2DVertex* v : object->vertices) {
        C2DMesh* skin = getSkinFromThisBone(v);
        if (!skin || skin->name().isEmpty())
            continue;
        const QPointF at = toScreen(v->x, v->y);
        painter->drawText(QPoint(int(at.x()), int(at.y() - 10)), skin->name());
    }
}
