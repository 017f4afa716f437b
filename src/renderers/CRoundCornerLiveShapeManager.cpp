/*
 * Turns the segment at the growing end into a curve by placing the handles of its two ends, S and
 * E, through stages 18 to 21. A press records its position, moves to the next stage and replays
 * itself there as a move, so the curve shows at once. E follows the pointer at 19, the bulge picks
 * its side at 20, and the handles change length at 21. That last step works from handle positions
 * saved by the press at 20, which makes the order of the stages matter.
 */
#include "renderers/CRoundCornerLiveShapeManager.h"

#include <QCoreApplication>

#include <cmath>
#include <memory>

#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "renderers/C2DMeshRender.h"

C2DVertex* calcularPontoPerpendicular(C2DVertex* a, C2DVertex* b, bool otherSide, double factor)
{
    if (!a || !b)
        return new C2DVertex(0.0f, 0.0f);
    const double dx = double(b->x) - double(a->x);
    const double dy = double(b->y) - double(a->y);
    const double length = std::sqrt(dx * dx + dy * dy);
    const float mx = (a->x + b->x) / 2;
    const float my = (a->y + b->y) / 2;
    // A segment of no length has no normal: its midpoint is the answer.
    if (length <= 0)
        return new C2DVertex(mx, my);
    // The normal is (dy, -dx) divided by the length. From (0, 0) to (10, 0) with factor 1 the
    // midpoint is (5, 0) and the reach 5, giving (5, -5), or (5, 5) for the other side.
    const double reach = (otherSide ? -1.0 : 1.0) * length / 2 * factor;
    return new C2DVertex(float(mx + reach * dy / length), float(my + reach * -dx / length));
}

CRoundCornerLiveShapeManager::CRoundCornerLiveShapeManager(C2DMeshRender* tool)
    : CLiveShapeManager(tool)
{
    pixmap = QPixmap(QStringLiteral(":images/roundShape.png"));
}

QString CRoundCornerLiveShapeManager::getToolTip()
{
    return QCoreApplication::translate("CRoundCornerLiveShapeManager", "Adds a round corner to your current shape");
}

bool CRoundCornerLiveShapeManager::start(bool)
{
    return startAt(FirstStage, FirstStage + 1);
}

bool CRoundCornerLiveShapeManager::shapeVertices(C2DMesh* object, C2DVertex*& s, C2DVertex*& e) const
{
    e = fromGrowingEnd(object, 0);
    s = fromGrowingEnd(object, 1);
    return s && e;
}

void CRoundCornerLiveShapeManager::setCorner(C2DMesh* object, C2DVertex* s, C2DVertex* e, bool otherSide)
{
    const bool front = growsAtFront(object);
    // The helper hands over a new vertex; the smart pointer frees it once its position has been
    // copied.
    std::unique_ptr<C2DVertex> corner(calcularPontoPerpendicular(s, e, otherSide, 1.0));
    const QPointF k(corner->x, corner->y);
    // S and E each use the handle that faces the segment between them, and which one that is
    // depends on the end the object grows from.
    setForwardHandle(s, front, k);
    setBackwardHandle(e, front, k);
}

void CRoundCornerLiveShapeManager::onMouseDown(float x, float y, int button, int stage, C2DMesh* object)
{
    if (button != 1 || !ownerRender)
        return;
    pressX = x;
    pressY = y;
    pressDocY = documentY(y);

    C2DVertex *s, *e;
    switch (stage) {
    case FirstStage:
        break;
    case 19:
        // The stage is already 20 while autoCloseAt runs; the common code below sets the same
        // value again.
        ownerRender->setStage(20);
        if (shapeVertices(object, s, e))
            autoCloseAt(object, toDocument(x, y), e, {s, e});
        break;
    case 20:
        if (shapeVertices(object, s, e)) {
            const bool front = growsAtFront(object);
            // Must be saved before the replayed move below: stage 21 overwrites the handles, and
            // measuring from the saved ones keeps the change from piling up with each move.
            storedStartHandle = forwardHandle(s, front);
            storedEndHandle = backwardHandle(e, front);
        }
        break;
    case LastStage:
        onCancel(object);
        return;
    default:
        // A press at a stage outside this shape's range changes no stage and moves nothing.
        return;
    }
    const int next = stage + 1;
    ownerRender->setStage(next);
    onMouseMove(x, y, 1, next, object);
}

void CRoundCornerLiveShapeManager::onMouseMove(float x, float y, int, int stage, C2DMesh* object)
{
    if (!ownerRender)
        return;
    const QPointF pointer = toDocument(x, y);
    const bool front = growsAtFront(object);
    C2DVertex *s, *e;

    if (stage > FirstStage && stage <= LastStage && shapeVertices(object, s, e)) {
        switch (stage) {
        case 19:
            moveTo(e, pointer);
            s->setEditableControlPoint(true);
            e->setEditableControlPoint(true);
            // No side has been picked yet, so the bulge simply depends on the growing end until
            // stage 20.
            setCorner(object, s, e, front);
            break;
        case 20: {
            const Chord chord(positionOf(s), positionOf(e));
            side = chord.sideOf(pointer, front ? 1 : 0);
            // Rebuilding the corner from the chord on each move lets the bulge flip sides freely
            // as the pointer crosses it.
            setCorner(object, s, e, side == 1);
            clearGuides(stage);
            addGuideArrow(chord, chord.length / 2, Chord::sign(side, front));
            break;
        }
        case 21: {
            const double dy = pressDocY - pointer.y();
            const QPointF sp = positionOf(s);
            const QPointF ep = positionOf(e);
            // Vertical travel since the press is added to the saved length, the same amount for
            // both handles. With S at (0, 0) and its handle at (5, -5), the length is about 7.07;
            // a pointer 3 higher makes it about 10.07.
            const double startReach = std::hypot(storedStartHandle.x() - sp.x(), storedStartHandle.y() - sp.y()) + dy;
            const double endReach = std::hypot(storedEndHandle.x() - ep.x(), storedEndHandle.y() - ep.y()) + dy;
            // Only the length changes: the angle comes from the saved handle, so the curve keeps
            // the direction in which it leaves each end.
            const QPointF startHandle = sp + Direction(AngleBetween(sp, storedStartHandle)) * startReach;
            const QPointF endHandle = ep + Direction(AngleBetween(ep, storedEndHandle)) * endReach;
            setForwardHandle(s, front, startHandle);
            setBackwardHandle(e, front, endHandle);
            clearGuides(stage);
            addGuideLine(sp, startHandle);
            addGuideLine(ep, endHandle);
            addGuideDot(startHandle);
            addGuideDot(endHandle);
            break;
        }
        default:
            break;
        }
        s->updateDummie();
        e->updateDummie();
    }
    refreshAfterMove(object);
}

bool CRoundCornerLiveShapeManager::onCancel(C2DMesh* object)
{
    if (!isRunning(FirstStage))
        return false;
    C2DVertex *s, *e;
    if (object && !object->isClosed && shapeVertices(object, s, e)) {
        // Puts the handle of E that faces away from the curve back on its vertex, so the next
        // segment does not start out bent. It happens before finish, and a closed object is left
        // as it is.
        setForwardHandle(e, growsAtFront(object), positionOf(e));
        e->updateDummie();
    }
    finish(object);
    return true;
}
