/*
 * Places one-vertex handles on the page, draws them while editing, and turns a click on one into a
 * selection of groups. Which groups a staple owns is not stored: it is worked out on each call
 * from the order of the group's vertices and the current frame, so it can change from frame to
 * frame. The label, the selection walk and the width check all rest on that same lookup. The
 * drawing step also leaves a polygon on the mesh, in screen coordinates, that covers the staple's
 * circle.
 */
#include "renderers/CStapleMeshRender.h"

#include <QPainter>
#include <QString>

#include <algorithm>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "renderers/CImageMeshRender.h"
#include "renderers/CPainter.h"

namespace {

// Page width at which a new staple's size is 0.5 document pixels.
constexpr float ReferencePageWidth = 1920.0f;

bool isStapleObject(const C2DMesh* mesh)
{
    return mesh && mesh->renderer && mesh->renderer->kind == CStapleMeshRender::kind;
}

} // namespace

CStapleMeshRender::CStapleMeshRender(CRenderArea* area)
    : C2DMeshRender(area)
{
    // The unqualified name is this class's constant, which hides the inherited member; the
    // qualified one is the base member that isStapleObject reads through a renderer pointer.
    C2DMeshRender::kind = kind;
    icon = new QImage(QStringLiteral(":images/stapleIco.png"));
    if (pen)
        pen->texture = nullptr;
    setDefaultStatusMessage(tr("Click to insert a staple. A Staple, when clicked, selects all points from groups "
                               "that it belongs to"));
}

CStapleMeshRender::~CStapleMeshRender() = default;

QString CStapleMeshRender::getDescription()
{
    return tr("Insert a staple. A Staple, when clicked, selects all points from groups that it belongs to");
}

CRendererSettingsPanel* CStapleMeshRender::getSettingsPanel()
{
    settingsPanel = nullptr;
    return nullptr;
}

void CStapleMeshRender::mouseDown(int x, int y, int button)
{
    if (button != LeftButton || !renderArea)
        return;
    CFrame* frame = renderArea->getKeyFrame();
    // A click that updateColorDropper answers with true, or one made while stage is not 0, inserts
    // nothing.
    if (updateColorDropper(x, y) || stage != 0)
        return;
    pen->reset();
    if (!frame)
        return;
    stage = 0;
    renderArea->commitDrawn();

    C2DMesh* staple = createMesh();
    // Comes to 1 / scale and undoes the view's offset and zoom: at scale 2 and offset 50, a click
    // at x 250 lands at (250 - 50) / 2 = 100 on the page.
    const float k = 100 / (renderArea->scale * 100);
    C2DVertex* v = staple->addPoint((x - renderArea->offsetX) * k, (y - renderArea->offsetY) * k, pen, -1);
    // The width grows with the page, so a staple covers the same share of it: a page 3840 wide
    // gives 1.0. With no document the reference width gives 0.5.
    const float pageWidth = renderArea->drawn ? float(renderArea->drawn->width) : ReferencePageWidth;
    if (v->pen)
        v->pen->width = pageWidth * 0.5f / ReferencePageWidth;
    frame->add(staple);
    cancel();
    renderArea->update();
}

void CStapleMeshRender::renderSelection(C2DMesh* mesh)
{
    if (!mesh || !renderArea)
        return;
    // Cleared before the checks below, so a staple that is skipped, as during export, keeps no
    // polygon from an earlier drawing.
    mesh->resetRenderedPolygon();
    if (mesh->getCount() != 1 || renderArea->isExporting || !renderArea->isEditMode)
        return;
    beginRendering(mesh);
    C2DVertex* v = mesh->get(0);
    if (!v->pen || mesh->isInvalid)
        return;
    CPainter* painter = renderArea->currentPainter;

    // Radius in screen pixels, which follows the zoom: width 0.5 at scale 1 gives 50, at scale 2
    // gives 100.
    const float r = v->pen->width * renderArea->scale * 100;
    const C2DVertex centre = renderArea->wtos(v);
    const float cx = centre.x;
    const float cy = centre.y;

    if (painter) {
        const QColor colour = v->color;
        if (colour.alpha() > 0 && painter->discList != 0) {
            glDisable(GL_TEXTURE_2D);
            glEnable(GL_BLEND);
            glColor4f(float(colour.redF()), float(colour.greenF()), float(colour.blueF()),
                      float(colour.alphaF() / 6));
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glTranslatef(cx, cy, 0);
            glScalef(2 * r, 2 * r, 1);
            glCallList(painter->discList);
            // The matrix stays in force for later drawing, so it is reset before the circles,
            // whose coordinates are already in screen pixels.
            glLoadIdentity();
        }
        painter->drawEmptyCircle(cx, cy, r, 1.5f, colour, 32);
        painter->drawEmptyCircle(cx, cy, 5, 1.5f, QColor(0, 0, 0), 8);
        if (renderArea->selectionStore && renderArea->selectionStore->contains(v) && painter->discList != 0) {
            glDisable(GL_TEXTURE_2D);
            glColor4f(1, 1, 0, 1);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glTranslatef(cx, cy, 0);
            glScalef(5, 5, 1);
            glCallList(painter->discList);
            glLoadIdentity();
        }
    }

    // A square of side 2 * r around the centre, closed by repeating the first corner, with every
    // corner tied to the staple's one vertex. It is built even when there is no painter.
    mesh->addRenderedPolygonVertex(cx - r, cy - r, v);
    mesh->addRenderedPolygonVertex(cx + r, cy - r, v);
    mesh->addRenderedPolygonVertex(cx + r, cy + r, v);
    mesh->addRenderedPolygonVertex(cx - r, cy + r, v);
    mesh->addRenderedPolygonVertex(cx - r, cy - r, v);
    endRendering(mesh);
}

void CStapleMeshRender::renderText(C2DMesh* mesh, QPainter* painter)
{
    if (!mesh || !painter || !renderArea || mesh->getCount() != 1 || !mesh->get(0)->pen)
        return;
    if (!renderArea->isEditMode || renderArea->isExporting)
        return;
    C2DMesh* group = getGroupFromThisStaple(mesh);
    if (!group || group->name().isEmpty())
        return;
    const C2DVertex centre = renderArea->wtos(mesh->get(0));
    painter->drawText(QPoint(int(centre.x), int(centre.y - 10)), group->name());
}

void CStapleMeshRender::applyEntireChange(C2DMesh* mesh, EntireSelectionChangeKind change)
{
    if (change == PenAlpha)
        CImageMeshRender::CopyFirstPenAlphaToAll(mesh);
}

// Decides ownership. With vertices in the order stroke, staple A, staple B, the group belongs to
// A; at a frame where A is invalid it belongs to B. Reordering a group's vertices can therefore
// change its owner. The group must not be null.
C2DVertex* CStapleMeshRender::firstPresentStapleVertex(C2DMesh* group, long long frame) const
{
    for (C2DVertex* v : group->vertices)
        if (v && isStapleObject(v->owner) && !v->isInvalidAtFrame(frame))
            return v;
    return nullptr;
}

// Returns just the first match in the document's group order, though a staple may own several
// groups; selectedEverythingForThisStaple handles them all. Spotlight groups are passed over in
// both.
C2DMesh* CStapleMeshRender::getGroupFromThisStaple(C2DMesh* staple)
{
    if (!staple || staple->getCount() != 1 || !renderArea || !renderArea->drawn)
        return nullptr;
    CDrawn* drawn = renderArea->drawn;
    C2DVertex* mine = staple->get(0);
    for (C2DMesh* group : drawn->groups) {
        if (!group || CDrawn::isSpotlightGroup(group))
            continue;
        if (firstPresentStapleVertex(group, drawn->currentFrame) == mine)
            return group;
    }
    return nullptr;
}

QString CStapleMeshRender::getGroupNameFromThisStaple(C2DMesh* staple)
{
    C2DMesh* group = getGroupFromThisStaple(staple);
    return group ? group->name() : QString();
}

// Walks depth first. If A owns a group that also holds staple B, and B owns a second group,
// starting at A selects both. The staple is recorded before its groups are walked, so a path that
// leads back to it stops there.
void CStapleMeshRender::selectedEverythingForThisStaple(C2DMesh* staple, std::vector<C2DMesh*>* visited)
{
    if (!staple || !renderArea || !renderArea->drawn || staple->getCount() != 1 || !visited)
        return;
    visited->push_back(staple);
    CDrawn* drawn = renderArea->drawn;
    C2DVertex* mine = staple->get(0);
    // The walk may select more groups; iterate over a copy of the list.
    const std::vector<C2DMesh*> groups = drawn->groups;
    for (C2DMesh* group : groups) {
        if (!group || CDrawn::isSpotlightGroup(group))
            continue;
        if (firstPresentStapleVertex(group, drawn->currentFrame) != mine)
            continue;
        renderArea->addMeshToSelection(group, true, false, false);
        // Copied for the same reason as the group list: the recursive call selects further groups
        // while this loop runs.
        const std::vector<C2DVertex*> members = group->vertices;
        for (C2DVertex* v : members) {
            if (!v || v == mine || !isStapleObject(v->owner))
                continue;
            if (std::find(visited->begin(), visited->end(), v->owner) == visited->end())
                selectedEverythingForThisStaple(v->owner, visited);
        }
    }
}

// Each click starts with an empty visited list, so nothing carries over from an earlier walk.
void CStapleMeshRender::onSelectionBasedOnCenterApplied(C2DMesh* mesh)
{
    std::vector<C2DMesh*> visited;
    selectedEverythingForThisStaple(mesh, &visited);
}

// True also when an argument, the selection or the vertices are missing: only another selected
// vertex of the group makes it false.
bool CStapleMeshRender::isJustMeSelectedInMyEntireGroup(C2DMesh* staple, C2DMesh* group)
{
    if (!staple || !group || staple->getCount() == 0 || group->getCount() == 0 || !renderArea
        || !renderArea->selectionStore)
        return true;
    C2DVertex* mine = staple->get(0);
    for (C2DVertex* v : group->vertices)
        if (v != mine && renderArea->selectionStore->contains(v))
            return false;
    return true;
}

// A staple that owns no group may be widened. Otherwise it may be only while no other vertex of
// its first owned group is selected.
bool CStapleMeshRender::canBeIncreasedThisMeshPointsWidth(C2DMesh* mesh)
{
    C2DMesh* group = getGroupFromThisStaple(mesh);
    if (!group)
        return true;
    return isJustMeSelectedInMyEntireGroup(mesh, group);
}
