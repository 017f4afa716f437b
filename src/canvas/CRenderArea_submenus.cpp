// The Selection and Color Harmonization sub-menus of the canvas context
// menu. The Selection sub-menu works on the vertex under the pointer, which
// each of its items carries as data.
#include "canvas/CRenderArea.h"

#include <QAction>
#include <QMenu>
#include <QVariant>

#include "model/C2DMesh.h"
#include "model/CFrame.h"
#include "selection/CBonesMeshRender.h"
#include "selection/CSelectionMeshRender.h"
#include "shell/CRenderWindow.h"

namespace {

// Builds one item whose slot finds its vertex again through sender() and the action's data. The
// action is a child of the menu and is destroyed with it.
QAction* addVertexItem(QMenu* menu, CRenderArea* area, const QString& text, const char* icon, C2DVertex* vertex,
                       void (CRenderArea::*command)())
{
    QAction* action = new QAction(QIcon(QString::fromLatin1(icon)), text, menu);
    // Stored as a plain void pointer because senderVertex asks for exactly that type; storing
    // another pointer type would make value<void*>() return null there.
    action->setData(QVariant::fromValue(static_cast<void*>(vertex)));
    QObject::connect(action, &QAction::triggered, area, command);
    menu->addAction(action);
    return action;
}

// The screen point of a vertex, truncated toward zero.
QPoint screenPointOf(const CRenderArea* area, C2DVertex* v)
{
    // For example, (12.9, -0.5) gives (12, 0).
    const C2DVertex p = area->wtos(v);
    return QPoint(int(p.x), int(p.y));
}

} // namespace

// Selects the vertex under the pointer and adds the sub-menu of commands that start from it. The
// flag set here lasts beyond the menu's construction: the brush and behind commands read it to
// decide whether to take the vertex out again.
void CRenderArea::createObjectSelectionContextMenu(C2DVertex* vertex)
{
    // Reset before the early return, so that a call without a vertex does not leave the previous
    // menu's answer behind.
    clickedVertexWasSelected = false;
    if (!vertex || !contextMenu)
        return;
    // The parent matters: addMenu does not take ownership, so it is contextMenu as parent that
    // deletes this sub-menu.
    QMenu* menu = new QMenu(tr("Selection"), contextMenu);
    menu->setIcon(QIcon(":images/selectionMenuIcon.png"));

    // The test has to come before addPoint, after which the vertex would count as selected in
    // either case.
    if (selectionStore->contains(vertex))
        clickedVertexWasSelected = true;
    else
        selectionStore->addPoint(vertex);
    update();

    // Qt shows the text after the tab in the shortcut column. It is a label only and binds no key
    // or click.
    addVertexItem(menu, this, tr("Select entire object from this point\tDouble Click"), ":images/menuShape.png",
                  vertex, &CRenderArea::onSelectEntireObjectActionTriggered);
    addVertexItem(menu, this, tr("Select entire object and all its brushes from this point\tShitf+Double Click"),
                  ":images/menuShapeBrush.png", vertex, &CRenderArea::onSelectEntireObjectAndAllItsBrushesActionTriggered);
    addVertexItem(menu, this, tr("Select all brushes from this point"), ":images/menuBrush.png", vertex,
                  &CRenderArea::onSelectAllBrushesFromThisPointActionnTriggered);
    menu->addSeparator();
    addVertexItem(menu, this, tr("Select entire object from point behind"), ":images/menuShapeBehind.png", vertex,
                  &CRenderArea::onSelectEntireObjectBehindActionTriggered);
    addVertexItem(menu, this, tr("Select entire object and all its brushes from point behind"),
                  ":images/menuShapeBrushBehind.png", vertex,
                  &CRenderArea::onSelectEntireObjectBehindAndAllItsBrusheActionTriggered);
    menu->addSeparator();
    CBonesMeshRender* bones = getBonesSelector();
    if (bones && bones->isBone(vertex))
        addVertexItem(menu, this, tr("Select entire skin from this bone"), ":images/menuBoneSkin.png", vertex,
                      &CRenderArea::onSelectEntireSkinFromThisBoneActionTriggered);

    contextMenu->addMenu(menu);
}

void CRenderArea::createColorHarmonizationContextMenu()
{
    if (!contextMenu)
        return;
    QMenu* menu = new QMenu(tr("Color Harmonization"), contextMenu);
    menu->setIcon(QIcon(":images/colorWheels.png"));

    QAction* harmonize = new QAction(QIcon(":images/colorWheels.png"), tr("Harmonize Colors"), menu);
    connect(harmonize, &QAction::triggered, this, &CRenderArea::onColorHarmoizeActionTriggered);
    menu->addAction(harmonize);
    QAction* repeat = new QAction(QIcon(":images/redoColorHarmonization.png"),
                                  tr("Repeat Last Color Harmonization\tShift+F12"), menu);
    // Repeating is handled by the window, so without one the item is shown disabled. Harmonizing
    // goes to this area and stays available.
    if (renderWindow)
        connect(repeat, &QAction::triggered, renderWindow, &CRenderWindow::onHarmonizeColors);
    else
        repeat->setEnabled(false);
    menu->addAction(repeat);

    contextMenu->addMenu(menu);
}

namespace {

// The vertex an item of the Selection sub-menu carries, when the item sent
// the signal and the vertex still belongs to an object of the frame (the
// menu outlives what it was built for; a stale pointer is never read).
C2DVertex* senderVertex(CRenderArea* area, QObject* sender)
{
    // The cast gives null when a slot is called directly rather than by an action's signal, and
    // the commands then do nothing.
    auto* action = qobject_cast<QAction*>(sender);
    if (!action)
        return nullptr;
    auto* vertex = static_cast<C2DVertex*>(action->data().value<void*>());
    CFrame* frame = area->getKeyFrame();
    if (!vertex || !frame)
        return nullptr;
    // The frame is the current one at the time of the click, so a vertex that belongs only to
    // another frame yields null. The search goes through the frame's objects until one contains
    // the vertex.
    for (C2DMesh* object : frame->meshes)
        if (object && object->contains(vertex))
            return vertex;
    return nullptr;
}

} // namespace

void CRenderArea::onSelectEntireObjectActionTriggered()
{
    CSelectionMeshRender* selector = getSelector();
    C2DVertex* vertex = selector ? senderVertex(this, sender()) : nullptr;
    if (!vertex)
        return;
    // The selector works from mouse coordinates, so the vertex is turned back into a screen point.
    // It is computed at the click, and so follows a view that changed since the menu was built.
    const QPoint p = screenPointOf(this, vertex);
    selector->selectEntireObjetFromMouseCoord(p.x(), p.y(), false, false, -1, false);
}

void CRenderArea::onSelectEntireObjectAndAllItsBrushesActionTriggered()
{
    CSelectionMeshRender* selector = getSelector();
    C2DVertex* vertex = selector ? senderVertex(this, sender()) : nullptr;
    if (!vertex)
        return;
    const QPoint p = screenPointOf(this, vertex);
    selector->selectEntireObjetFromMouseCoord(p.x(), p.y(), true, false, -1, false);
}

void CRenderArea::onSelectAllBrushesFromThisPointActionnTriggered()
{
    CSelectionMeshRender* selector = getSelector();
    C2DVertex* vertex = selector ? senderVertex(this, sender()) : nullptr;
    if (!vertex)
        return;
    const QPoint p = screenPointOf(this, vertex);
    selector->selectEntireObjetFromMouseCoord(p.x(), p.y(), true, false, -1, true);
    // Takes back the point that opening the menu added, unless the user had already selected it.
    // It has to run after the selector call.
    if (!clickedVertexWasSelected)
        selectionStore->remove(vertex);
    update();
}

namespace {

// Shared by both behind commands. The sender is passed in because QObject::sender() is protected
// and a free function cannot call it.
void selectBehind(CRenderArea* area, QObject* sender, bool withBrushes)
{
    CSelectionMeshRender* selector = area->getSelector();
    C2DVertex* vertex = selector ? senderVertex(area, sender) : nullptr;
    if (!vertex)
        return;
    const QPoint p = screenPointOf(area, vertex);
    C2DMesh* object = vertex->owner;
    if (object && object->hasDummyNature()) {
        // A control-point handle: look behind the object it belongs to,
        // passing over one handle object found there.
        C2DVertex* driven = object->getVertexFollowingMe();
        // Falls back to -1 when the handle drives no vertex or that vertex has no owner.
        const long long index = driven && driven->owner ? driven->owner->getIndex() : -1;
        CSelectionMeshRender::MeshQueryResult hit = selector->queryForMeshAtMouseCoord(p.x(), p.y(), index, false);
        // If the first query, given index 7, hits a handle object at index 5, the second query is
        // given 5 in its place.
        if (hit.found && hit.mesh && hit.mesh->hasDummyNature())
            hit = selector->queryForMeshAtMouseCoord(p.x(), p.y(), hit.mesh->getIndex(), false);
        if (hit.found && hit.mesh)
            area->addMeshToSelection(hit.mesh, true, true, withBrushes);
    } else if (object) {
        // An ordinary vertex needs no separate query: its own object's index is passed where the
        // commands that start at the vertex itself pass -1.
        selector->selectEntireObjetFromMouseCoord(p.x(), p.y(), withBrushes, false, object->getIndex(), false);
    }
    if (!area->clickedVertexWasSelected) {
        area->selectionStore->remove(vertex);
        area->update();
    }
}

} // namespace

void CRenderArea::onSelectEntireObjectBehindActionTriggered()
{
    selectBehind(this, sender(), false);
}

void CRenderArea::onSelectEntireObjectBehindAndAllItsBrusheActionTriggered()
{
    selectBehind(this, sender(), true);
}

void CRenderArea::onSelectEntireSkinFromThisBoneActionTriggered()
{
    CBonesMeshRender* bones = getBonesSelector();
    C2DVertex* vertex = getSelector() && bones ? senderVertex(this, sender()) : nullptr;
    if (!vertex)
        return;
    // A bone without a skin leaves the selection as it is. The skin is added to whatever is
    // already selected, so duplicates are removed only after it has joined.
    if (C2DMesh* skin = bones->getSkinFromThisBone(vertex)) {
        addMeshToSelection(skin, true, false, false);
        removeSelectionDuplicateds();
    }
}
