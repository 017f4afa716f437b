/*
 * Turns the last two vertices of the object being drawn and one new end into a semicircle S, M, E,
 * shaped step by step under the owner tool's stage number. A move or press at stage 3 creates E,
 * which follows the pointer during stage 4; each left press from then on leads to the next stage,
 * and one at stage 9 ends the shape. Presses record the point that later moves are measured from,
 * and moves set the vertices and handles.
 */
#include "renderers/CCircleLiveShapeManager.h"

#include <QCoreApplication>

#include <cmath>

#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "renderers/C2DMeshRender.h"

namespace {

// Apex handles are this fraction of the radius long, parallel to the chord.
constexpr double ApexHandleFactor = 0.63;

double length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

} // namespace

CCircleLiveShapeManager::CCircleLiveShapeManager(C2DMeshRender* tool)
    : CLiveShapeManager(tool)
{
    pixmap = QPixmap(QStringLiteral(":images/shapeCircle.png"));
}

QString CCircleLiveShapeManager::getToolTip()
{
    return QCoreApplication::translate("CCircleLiveShapeManager", "Adds a semicircle to your current shape");
}

bool CCircleLiveShapeManager::start(bool shortcut)
{
    fromShortcut = shortcut;
    return startAt(FirstStage, FirstStage + 1);
}

// Counts back from the growing end, where E is the newest: 0 is E, 1 is M, 2 is S. The numbering
// holds only once createEnd has added E.
bool CCircleLiveShapeManager::shapeVertices(C2DMesh* object, C2DVertex*& s, C2DVertex*& m, C2DVertex*& e) const
{
    e = fromGrowingEnd(object, 0);
    m = fromGrowingEnd(object, 1);
    s = fromGrowingEnd(object, 2);
    return s && m && e;
}

void CCircleLiveShapeManager::createEnd(C2DMesh* object, QPointF pointer)
{
    // E does not exist yet, so the indices are one lower than in shapeVertices: the vertex drawn
    // last becomes the apex M, which placeEnd then moves, and the one before it the start S.
    C2DVertex* m = fromGrowingEnd(object, 0);
    C2DVertex* s = fromGrowingEnd(object, 1);
    if (!s || !m)
        return;
    const bool front = growsAtFront(object);
    C2DVertex* e = addAtGrowingEnd(object, pointer);
    if (!e)
        return;

    // Has to be read before the calls below turn S's flag on. Where S had no editable handles, its
    // backward handle is laid on S itself, so it does not bend the segment before S.
    const bool keepsOwnHandles = !fromShortcut && !front && s->isControlPointsEditables;
    s->setEditableControlPoint(true);
    m->setEditableControlPoint(true);
    e->setEditableControlPoint(true);
    object->hasEditableControlPoints = true;
    if (!fromShortcut && !front && !keepsOwnHandles) {
        setBackwardHandle(s, front, positionOf(s));
        s->updateDummie();
    }
    placeEnd(object, pointer);
    ownerRender->setStage(FirstStage + 1);
}

// Lays out the default semicircle with E at the pointer. For a chord 100 long r is 50: M lies 50
// off the chord's middle, its handles reach 31.5 to either side along the chord, and the inner
// handles of S and E stand 25 off it.
void CCircleLiveShapeManager::placeEnd(C2DMesh* object, QPointF pointer)
{
    C2DVertex *s, *m, *e;
    if (!shapeVertices(object, s, m, e))
        return;
    const bool front = growsAtFront(object);
    moveTo(e, pointer);
    const Chord chord(positionOf(s), positionOf(e));
    const double r = chord.length / 2;
    const QPointF bulge = front ? -chord.n : chord.n;

    const QPointF apex = chord.mid + bulge * r;
    moveTo(m, apex);
    setForwardHandle(m, front, apex + chord.u * (ApexHandleFactor * r));
    setBackwardHandle(m, front, apex - chord.u * (ApexHandleFactor * r));
    setForwardHandle(s, front, chord.s + bulge * (r / 2));
    setBackwardHandle(e, front, chord.e + bulge * (r / 2));
    if (front)
        setBackwardHandle(s, front, chord.s);
    s->updateDummie();
    m->updateDummie();
    e->updateDummie();
}

void CCircleLiveShapeManager::onMouseDown(float x, float y, int button, int stage, C2DMesh* object)
{
    if (button != 1 || !ownerRender)
        return;
    // Each press sets a new origin, so the vertical drag dy starts again from 0 in the next stage.
    pressX = x;
    pressY = y;
    pressDocY = documentY(y);

    int next = stage;
    switch (stage) {
    case 4: {
        C2DVertex *s, *m, *e;
        if (shapeVertices(object, s, m, e))
            autoCloseAt(object, toDocument(x, y), e, {s, m, e});
        next = 5;
        break;
    }
    case 5:
    case 6:
    case 7:
        next = stage + 1;
        break;
    case 8: {
        C2DVertex *s, *m, *e;
        // Stage 9 needs the handle length reached in stage 8, because its own drag moves the
        // handles only along the chord.
        if (shapeVertices(object, s, m, e))
            endHandleLength = float(length(forwardHandle(s, growsAtFront(object)) - positionOf(s)));
        next = 9;
        break;
    }
    case LastStage:
        // The shape ends; the move at the tool's new stage only repaints.
        onCancel(object);
        onMouseMove(x, y, 1, ownerRender->getStage(), object);
        return;
    default:
        break;
    }
    // Set before the move is passed on: at stage 3 that move runs createEnd, which advances the
    // stage to 4, and setting it afterwards would put it back to 3.
    ownerRender->setStage(next);
    onMouseMove(x, y, 1, next, object);
}

void CCircleLiveShapeManager::onMouseMove(float x, float y, int, int stage, C2DMesh* object)
{
    if (!ownerRender)
        return;
    const QPointF pointer = toDocument(x, y);
    const bool front = growsAtFront(object);

    if (stage == FirstStage) {
        createEnd(object, pointer);
    } else if (stage == 4) {
        placeEnd(object, pointer);
    } else if (stage >= 5 && stage <= LastStage) {
        C2DVertex *s, *m, *e;
        if (shapeVertices(object, s, m, e)) {
            const Chord chord(positionOf(s), positionOf(e));
            const double r = chord.length / 2;
            const double dy = pressDocY - pointer.y();
            clearGuides(stage);

            // Chosen in stage 5 only; later stages reuse the stored side, wherever the pointer
            // then lies.
            if (stage == 5)
                side = chord.sideOf(pointer, 2);
            const int sign = Chord::sign(side, front);
            const QPointF bulge = chord.n * sign;

            switch (stage) {
            case 5:
            case 6: {
                // With r 50 and dy 20 the height is 70 and the end handles are 35 long, while the
                // apex handles depend on r alone and stay at 31.5.
                const double height = stage == 5 ? r : r + dy;
                const QPointF apex = chord.mid + bulge * height;
                moveTo(m, apex);
                setForwardHandle(s, front, chord.s + bulge * (height / 2));
                setBackwardHandle(e, front, chord.e + bulge * (height / 2));
                setForwardHandle(m, front, apex + chord.u * (ApexHandleFactor * r));
                setBackwardHandle(m, front, apex - chord.u * (ApexHandleFactor * r));
                if (stage == 5) {
                    if (side != 2)
                        addGuideArrow(chord, length(apex - chord.mid), sign);
                } else {
                    addGuideLine(chord.mid, apex);
                    addGuideDot(chord.mid);
                    addGuideDot(apex);
                }
                break;
            }
            case 7: {
                // The apex stays where stage 6 left it and only its handles change: with r 50, dy
                // 0 gives the 31.5 already set and dy 20 gives 44.1.
                const double w = r + dy;
                const QPointF apex = positionOf(m);
                const QPointF toEnd = apex + chord.u * (ApexHandleFactor * w);
                const QPointF toStart = apex - chord.u * (ApexHandleFactor * w);
                setForwardHandle(m, front, toEnd);
                setBackwardHandle(m, front, toStart);
                addGuideLine(toStart, toEnd);
                addGuideDot(toStart);
                addGuideDot(toEnd);
                break;
            }
            case 8:
            case 9: {
                QPointF startHandle, endHandle;
                if (stage == 8) {
                    const double h = (r + dy) / 2;
                    startHandle = chord.s + bulge * h;
                    endHandle = chord.e + bulge * h;
                } else {
                    // The distance off the chord stays at a while dy slides the two handles along
                    // it in opposite directions. With a 25 and dy 10, each stands 25 off the chord
                    // and 10 beyond its own end; a negative dy brings them inward.
                    const double a = endHandleLength;
                    startHandle = chord.s + bulge * a - chord.u * dy;
                    endHandle = chord.e + bulge * a + chord.u * dy;
                }
                setForwardHandle(s, front, startHandle);
                setBackwardHandle(e, front, endHandle);
                addGuideLine(chord.s, startHandle);
                addGuideLine(chord.e, endHandle);
                addGuideDot(chord.s);
                addGuideDot(startHandle);
                addGuideDot(chord.e);
                addGuideDot(endHandle);
                break;
            }
            default:
                break;
            }
            s->updateDummie();
            m->updateDummie();
            e->updateDummie();
        }
    }
    refreshAfterMove(object);
}

bool CCircleLiveShapeManager::onCancel(C2DMesh* object)
{
    if (!isRunning(FirstStage))
        return false;
    // Once the end exists, its handle away from the shape lies on it so the
    // stroke goes on from a sharp end.
    if (object && !object->isClosed && ownerRender->getStage() > FirstStage) {
        // At FirstStage, before E exists, this lookup could return older vertices of the object,
        // which the stage test above keeps from being altered.
        C2DVertex *s, *m, *e;
        if (shapeVertices(object, s, m, e)) {
            setForwardHandle(e, growsAtFront(object), positionOf(e));
            e->updateDummie();
        }
    }
    finish(object);
    return true;
}
