/*
 * Holds what the live shapes share: chord geometry, access to vertices at the growing end,
 * starting, closing and finishing a shape, and its guides. An object can grow at its front or its
 * back, and the helpers hide this by translating "forward" and "back" into indices and handles. A
 * shape starts from tool stage 1, runs in its own stages, and ends through finish() in stage 1 or
 * 0. Guides are stored in document units with the stage they belong to, and are drawn only while
 * the tool is still in it.
 */
#include "renderers/CLiveShapeManager.h"

#include <QCursor>
#include <QtMath>

#include <algorithm>
#include <cmath>

#include "canvas/CRenderArea.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "renderers/C2DMeshRender.h"
#include "renderers/CPainter.h"

namespace {

// Distance in document units within which a shape's first press closes the
// object on its starting vertex.
constexpr double AutoCloseDistance = 15.0;
// Guide dots are the painter's unit disc scaled to this diameter.
constexpr float GuideDotSize = 15.0f;

double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

} // namespace

// ---------------------------------------------------------------------------
// Chord geometry

CLiveShapeManager::Chord::Chord(QPointF start, QPointF end)
    : s(start), e(end), d(end - start), mid((start + end) / 2.0)
{
    length = std::hypot(d.x(), d.y());
    theta = AngleBetween(start, end);
    u = Direction(theta);
    // For a chord from (0, 0) to (10, 0) theta is 0, u is (1, 0) and n is (0, -1), which points up
    // on the screen.
    n = Direction(theta + 90.0);
}

int CLiveShapeManager::Chord::sideOf(QPointF p, int onChord) const
{
    // The sign of this cross product tells the side. With the chord (0, 0) to (10, 0) and a point
    // at (5, -3) it is -30, so the side is 0 and sign() gives +1: the shape bulges along n, toward
    // the point.
    const double c = d.x() * (p.y() - s.y()) - d.y() * (p.x() - s.x());
    if (c > 0)
        return 1;
    if (c < 0)
        return 0;
    return onChord;
}

int CLiveShapeManager::Chord::sign(int side, bool growsAtFront)
{
    if (side == 0)
        return 1;
    if (side == 1)
        return -1;
    return growsAtFront ? -1 : 1;
}

QPointF CLiveShapeManager::Direction(double degrees)
{
    const double a = qDegreesToRadians(degrees);
    // The sine is negated because screen y grows downward, so 90 degrees points up.
    return QPointF(std::cos(a), -std::sin(a));
}

double CLiveShapeManager::AngleBetween(QPointF from, QPointF to)
{
    const QPointF d = to - from;
    const double len = std::hypot(d.x(), d.y());
    if (len <= 0)
        return 0;
    // Rounding can push the ratio slightly past 1, where acos() would return NaN, hence the clamp.
    double theta = qRadiansToDegrees(std::acos(std::clamp(d.x() / len, -1.0, 1.0)));
    // acos() covers only 0 to 180 degrees, so a target lower on the screen is mirrored into the
    // other half: straight down gives 90, then 270.
    if (to.y() > from.y())
        theta = 360.0 - theta;
    return theta;
}

// ---------------------------------------------------------------------------

CLiveShapeManager::CLiveShapeManager(C2DMeshRender* tool)
    : ownerRender(tool)
{
}

CLiveShapeManager::~CLiveShapeManager() = default;

CRenderArea* CLiveShapeManager::canvas() const
{
    // Null when there is no tool or the tool has no canvas; callers test for both cases through
    // this one result.
    return ownerRender ? ownerRender->renderArea : nullptr;
}

QPointF CLiveShapeManager::toDocument(float x, float y) const
{
    CRenderArea* area = canvas();
    if (!area)
        return QPointF(x, y);
    const C2DVertex p = area->stow(x, y);
    return QPointF(p.x, p.y);
}

float CLiveShapeManager::documentY(float y) const
{
    CRenderArea* area = canvas();
    if (!area)
        return y;
    // Removes the scroll offset, then the zoom: with an offset of 50 and a scale of 2, y = 250
    // becomes 100.
    return (y - area->offsetY) * 100 / (area->scale * 100);
}

bool CLiveShapeManager::growsAtFront(const C2DMesh* object)
{
    return object && object->getOrientation() == C2DMesh::InsertAtFront;
}

C2DVertex* CLiveShapeManager::fromGrowingEnd(const C2DMesh* object, int back)
{
    if (!object || back < 0 || back >= object->getCount())
        return nullptr;
    // In an object of five vertices, back = 1 means index 1 when it grows at the front and index 3
    // when it grows at the back.
    const int index = growsAtFront(object) ? back : int(object->getCount()) - 1 - back;
    return object->get(index);
}

QPointF CLiveShapeManager::forwardHandle(const C2DVertex* v, bool front)
{
    // Drawing at the front runs toward lower indices, so the two control points swap roles; cp2
    // faces the higher index in either case.
    return front ? QPointF(v->cp1x, v->cp1y) : QPointF(v->cp2x, v->cp2y);
}

QPointF CLiveShapeManager::backwardHandle(const C2DVertex* v, bool front)
{
    return front ? QPointF(v->cp2x, v->cp2y) : QPointF(v->cp1x, v->cp1y);
}

void CLiveShapeManager::setForwardHandle(C2DVertex* v, bool front, QPointF p)
{
    if (front) {
        v->cp1x = float(p.x());
        v->cp1y = float(p.y());
    } else {
        v->cp2x = float(p.x());
        v->cp2y = float(p.y());
    }
}

void CLiveShapeManager::setBackwardHandle(C2DVertex* v, bool front, QPointF p)
{
    // The backward handle for one growing direction is the forward handle for the other, so
    // flipping the flag is enough.
    setForwardHandle(v, !front, p);
}

void CLiveShapeManager::moveTo(C2DVertex* v, QPointF p)
{
    v->x = float(p.x());
    v->y = float(p.y());
}

QPointF CLiveShapeManager::positionOf(const C2DVertex* v)
{
    return QPointF(v->x, v->y);
}

C2DVertex* CLiveShapeManager::addAtGrowingEnd(C2DMesh* object, QPointF p)
{
    if (!object)
        return nullptr;
    CPen* pen = ownerRender ? ownerRender->pen : nullptr;
    // Inserting at the front drops the fraction of the coordinates, so 12.7 is stored as 12. An
    // empty object has no front yet and takes the ordinary append.
    if (growsAtFront(object) && object->getCount() > 0)
        return object->insertPointAt(0, int(p.x()), int(p.y()), pen, false);
    return object->addPoint(float(p.x()), float(p.y()), pen, -1);
}

bool CLiveShapeManager::isRunning(int firstStage) const
{
    return ownerRender && ownerRender->getStage() >= firstStage;
}

bool CLiveShapeManager::startAt(int firstStage, int secondStage)
{
    if (!ownerRender || ownerRender->getStage() != 1)
        return false;
    C2DMesh* object = ownerRender->currentMesh;
    if (!object || object->getCount() < 2)
        return false;

    QPoint p(0, 0);
    // A start carries no pointer coordinates, so the cursor is read and converted to canvas
    // coordinates; without a canvas the origin is used.
    if (CRenderArea* area = canvas())
        p = area->mapFromGlobal(QCursor::pos());

    // The stage is set before the press is sent, since the stage is what makes the press belong to
    // the shape rather than to the stroke.
    ownerRender->setStage(firstStage);
    ownerRender->mouseDown(p.x(), p.y(), 1);
    // Every shape leaves its first stage on that press; a press the tool
    // kept for itself (its colour dropper) is handed over here, so the
    // shape always has the vertices its later steps work on.
    if (ownerRender->getStage() == firstStage)
        onMouseDown(float(p.x()), float(p.y()), 1, firstStage, ownerRender->currentMesh);
    // Set explicitly, so the move below adjusts the shape's second step whatever stage the press
    // left behind.
    ownerRender->setStage(secondStage);
    ownerRender->mouseMove(p.x(), p.y(), 1);
    ownerRender->hideShapeManagerDialog();
    return true;
}

bool CLiveShapeManager::autoCloseAt(C2DMesh* object, QPointF press, C2DVertex* endVertex,
                                    const std::vector<C2DVertex*>& shapeVertices)
{
    const CVeluminaSettings* settings = CVeluminaSettings::Instance;
    // Without settings, automatic closing counts as switched on.
    const bool autoClose = settings ? settings->getUseAutoCloseWhileDrawing() : true;
    if (!autoClose || !object || object->getCount() == 0 || !endVertex)
        return false;

    const bool front = growsAtFront(object);
    // The starting vertex lies at the end opposite to the growing one.
    C2DVertex* first = front ? object->get(int(object->getCount()) - 1) : object->get(0);
    // A shape drawn from the object's very first vertex has nothing to
    // close on: removing that vertex would take the shape's own start.
    if (std::find(shapeVertices.begin(), shapeVertices.end(), first) != shapeVertices.end())
        return false;
    // The limit is inclusive: a press 9 units across and 12 down from the starting vertex is
    // exactly 15 away and closes the object.
    if (distance(press, positionOf(first)) > AutoCloseDistance)
        return false;

    if (!first->isControlPointsEditables)
        first->setEditableControlPoint(true);
    // The shape's end vertex replaces the starting vertex, so it inherits that vertex's forward
    // handle; without this the first segment of the outline would change its curve.
    if (front) {
        endVertex->cp1x = first->cp1x;
        endVertex->cp1y = first->cp1y;
    } else {
        endVertex->cp2x = first->cp2x;
        endVertex->cp2y = first->cp2y;
    }
    endVertex->updateDummie();

    // The vertex must leave the object and the canvas's meshes and groups before it is deleted, or
    // they would keep a dangling pointer. Callers must not use their own pointers to it after a
    // true result.
    object->remove(first);
    if (CRenderArea* area = canvas())
        area->removeVertexFromMeshesAndGroups(first);
    delete first;
    object->isClosed = true;
    if (CRenderArea* area = canvas())
        area->update();
    return true;
}

void CLiveShapeManager::finish(C2DMesh* object)
{
    clearGuides(-1);
    if (!object) {
        ownerRender->setStage(0);
        return;
    }
    // A closed object needs no further vertex, so the stroke ends here. An open one returns to
    // stage 1, from which the user can go on drawing or start another shape.
    if (object->isClosed) {
        ownerRender->setStage(0);
    } else {
        ownerRender->setStage(1);
        ownerRender->showShapeManagerDialog();
        // The press position is kept in screen coordinates and converted here. The new vertex is
        // the one the continuing stroke will place next.
        C2DVertex* next = addAtGrowingEnd(object, toDocument(pressX, pressY));
        if (next)
            next->setEditableControlPoint(true);
        object->hasEditableControlPoints = true;
    }
    if (CRenderArea* area = canvas())
        area->refresh(false);
}

void CLiveShapeManager::refreshAfterMove(C2DMesh* object)
{
    CRenderArea* area = canvas();
    if (!area)
        return;
    const CVeluminaSettings* settings = CVeluminaSettings::Instance;
    const bool autoFreeze = settings ? settings->getUseAutoFreezeRendering() : true;
    // The object's index is handed over before the refresh so that this repaint already uses it.
    if (autoFreeze && object)
        area->setMeshForcedRenderingIndex(object->getRenderingIndex());
    area->refresh(false);
}

// ---------------------------------------------------------------------------
// Guides

void CLiveShapeManager::clearGuides(int stage)
{
    // Recording the stage makes these guides disappear by themselves once the tool moves on, even
    // if nobody clears them.
    guideStage = stage;
    guideLines.clear();
    guideDots.clear();
}

void CLiveShapeManager::addGuideLine(QPointF a, QPointF b)
{
    guideLines.emplace_back(a, b);
}

void CLiveShapeManager::addGuideDot(QPointF p)
{
    guideDots.push_back(p);
}

void CLiveShapeManager::addGuideArrow(const Chord& chord, double length, int sign)
{
    // A negative sign turns the whole arrow to the other side of the chord.
    const QPointF tip = chord.mid + chord.n * (sign * length);
    addGuideLine(chord.mid, tip);
    // The barbs end at 80 percent of the length, 5 degrees to either side of the shaft: for a
    // length of 100 they run from the tip back to points 80 from the chord's middle.
    for (double turn : {5.0, -5.0}) {
        const QPointF barb = chord.mid + Direction(chord.theta + 90.0 + turn) * (0.8 * length * sign);
        addGuideLine(tip, barb);
    }
}

void CLiveShapeManager::drawPaintingInstructions(int, int)
{
    drawGuides();
}

void CLiveShapeManager::drawGuides()
{
    CRenderArea* area = canvas();
    if (!area || !area->currentPainter || !ownerRender || guideStage != ownerRender->getStage())
        return;
    CPainter* painter = area->currentPainter;
    const QColor blue(0, 0, 255, 255);
    for (const QLineF& line : guideLines) {
        // Converting at each draw keeps the guides on the document when the view is scrolled or
        // zoomed between repaints.
        const C2DVertex a = area->wtos(float(line.x1()), float(line.y1()));
        const C2DVertex b = area->wtos(float(line.x2()), float(line.y2()));
        painter->drawDashLine(a.x, a.y, b.x, b.y, 1.0f, blue);
    }
    // The dots need the painter's compiled disc; without it only the dashed lines appear.
    if (guideDots.empty() || painter->discList == 0)
        return;
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glColor4f(0, 0, 1, 1);
    glMatrixMode(GL_MODELVIEW);
    for (const QPointF& dot : guideDots) {
        const C2DVertex p = area->wtos(float(dot.x()), float(dot.y()));
        // Each dot starts from the identity matrix, otherwise its offset and scale would build on
        // the previous dot's. Scaling happens after the conversion to screen coordinates, so dots
        // keep their size at every zoom.
        glLoadIdentity();
        glTranslatef(p.x, p.y, 0);
        glScalef(GuideDotSize, GuideDotSize, 1);
        glCallList(painter->discList);
    }
    // Leaves no dot's transform behind for whatever is drawn next.
    glLoadIdentity();
}
