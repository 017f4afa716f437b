/*
 * Draws a half quad as a run of stages, 12 to 16, in which presses advance the stage and moves
 * reshape the corners. The first pointer event at stage 12 adds two vertices at the growing end,
 * and later events find the corners again by their distance from that end, not through stored
 * pointers. A press before the last stage records its position and then replays itself as a move
 * of the next stage, so height and width start from a zero offset. The side chosen at 14 and the
 * height set at 15 are kept for the stages after them.
 */
#include "renderers/CQuadLiveShapeManager.h"

#include <QCoreApplication>

#include <cmath>

#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "renderers/C2DMeshRender.h"

CQuadLiveShapeManager::CQuadLiveShapeManager(C2DMeshRender* tool)
    : CLiveShapeManager(tool)
{
    pixmap = QPixmap(QStringLiteral(":images/shapeQuad.png"));
}

QString CQuadLiveShapeManager::getToolTip()
{
    return QCoreApplication::translate("CQuadLiveShapeManager", "Adds half quad to your current shape");
}

bool CQuadLiveShapeManager::start(bool)
{
    return startAt(FirstStage, FirstStage + 1);
}

bool CQuadLiveShapeManager::shapeVertices(C2DMesh* object, C2DVertex*& s, C2DVertex*& b, C2DVertex*& c,
                                          C2DVertex*& e) const
{
    // Counts back from the growing end, so this holds only after createCorners has added C and
    // then E; with fewer than four vertices one lookup fails and callers leave the shape alone.
    e = fromGrowingEnd(object, 0);
    c = fromGrowingEnd(object, 1);
    b = fromGrowingEnd(object, 2);
    s = fromGrowingEnd(object, 3);
    return s && b && c && e;
}

void CQuadLiveShapeManager::sharpen(C2DMesh* object, C2DVertex* s, C2DVertex* b, C2DVertex* c, C2DVertex* e) const
{
    const bool front = growsAtFront(object);
    // S's handle toward B always; its other handle only when S had no
    // handles of its own before the shape.
    s->resetControlPoints(front || !hadEditableHandles, !front || !hadEditableHandles);
    for (C2DVertex* v : {b, c, e})
        v->resetControlPoints(true, true);
    for (C2DVertex* v : {s, b, c, e})
        v->updateDummie();
}

void CQuadLiveShapeManager::createCorners(C2DMesh* object, QPointF pointer)
{
    // Before the two additions the last vertex is B and the one before it S; afterwards the same
    // two sit at distances 2 and 3, as shapeVertices expects.
    C2DVertex* b = fromGrowingEnd(object, 0);
    C2DVertex* s = fromGrowingEnd(object, 1);
    if (!s || !b)
        return;
    const bool front = growsAtFront(object);
    C2DVertex* c = addAtGrowingEnd(object, pointer);
    C2DVertex* e = c ? addAtGrowingEnd(object, pointer) : nullptr;
    if (!c || !e)
        return;
    // Must be read before the loop below makes the handles of S editable, or it would be true for
    // any shape not growing at the front.
    hadEditableHandles = !front && s->isControlPointsEditables;
    for (C2DVertex* v : {s, b, c, e})
        v->setEditableControlPoint(true);
    object->hasEditableControlPoints = true;
    ownerRender->setStage(FirstStage + 1);
    if (!front)
        sharpen(object, s, b, c, e);
}

void CQuadLiveShapeManager::onMouseDown(float x, float y, int button, int stage, C2DMesh* object)
{
    if (button != 1 || !ownerRender)
        return;
    pressX = x;
    pressY = y;
    pressDocY = documentY(y);

    switch (stage) {
    case 13: {
        C2DVertex *s, *b, *c, *e;
        if (shapeVertices(object, s, b, c, e))
            autoCloseAt(object, toDocument(x, y), e, {s, b, c, e});
        ownerRender->hideShapeManagerDialog();
        break;
    }
    case 14:
    case 15:
        ownerRender->hideShapeManagerDialog();
        break;
    case LastStage:
        // Pressing at the last stage ends the shape, so it returns before a further stage is set.
        onCancel(object);
        return;
    default:
        break;
    }
    // Stage 12 is replayed as itself because createCorners moves on to 13, and does so only once
    // both corners exist.
    const int next = stage == FirstStage ? stage : stage + 1;
    ownerRender->setStage(next);
    onMouseMove(x, y, 1, next, object);
}

void CQuadLiveShapeManager::onMouseMove(float x, float y, int, int stage, C2DMesh* object)
{
    if (!ownerRender)
        return;
    const QPointF pointer = toDocument(x, y);
    const bool front = growsAtFront(object);
    C2DVertex *s, *b, *c, *e;

    if (stage == FirstStage) {
        createCorners(object, pointer);
    } else if (stage > FirstStage && stage <= LastStage && shapeVertices(object, s, b, c, e)) {
        // E follows the pointer only at stage 13. It has to move before the chord is taken, since
        // B and C are derived from the chord.
        if (stage == 13)
            moveTo(e, pointer);
        const Chord chord(positionOf(s), positionOf(e));
        const double len = chord.length;
        const double dy = pressDocY - pointer.y();
        clearGuides(stage);

        if (stage == 14)
            side = chord.sideOf(pointer, front ? 1 : 0);
        // At stage 13 no side has been chosen yet, so the normal is used as it is.
        const int sign = stage == 13 ? 1 : Chord::sign(side, front);
        const QPointF normal = chord.n * sign;

        switch (stage) {
        case 13:
        case 14:
            // Sides equal to the chord: a chord of length 100 puts B and C at 100 from it.
            moveTo(b, chord.s + normal * len);
            moveTo(c, positionOf(b) + chord.u * len);
            if (stage == 14)
                addGuideArrow(chord, std::hypot(b->x - chord.mid.x(), b->y - chord.mid.y()), sign);
            break;
        case 15: {
            // Starts at the chord's length and changes with vertical travel since the press: for a
            // length of 100 and a pointer 30 higher, sign 1 gives 130 and sign -1 gives 70.
            quadHeight = float(len + sign * dy);
            moveTo(b, chord.s + normal * double(quadHeight));
            moveTo(c, positionOf(b) + chord.u * len);
            const QPointF farMid = (positionOf(b) + positionOf(c)) / 2.0;
            addGuideLine(chord.mid, farMid);
            addGuideDot(chord.mid);
            addGuideDot(farMid);
            break;
        }
        case 16: {
            const QPointF top = chord.mid + normal * double(quadHeight);
            // Half the far side's width, measured from its middle so that both corners move
            // symmetrically. With a length of 100 and a pointer 20 higher it is 70, which makes
            // the far side 140 wide.
            const double w = len / 2 + dy;
            moveTo(b, top - chord.u * w);
            moveTo(c, top + chord.u * w);
            addGuideLine(positionOf(b), positionOf(c));
            addGuideDot(positionOf(b));
            addGuideDot(positionOf(c));
            break;
        }
        default:
            break;
        }
        sharpen(object, s, b, c, e);
    }
    refreshAfterMove(object);
}

// Also the normal way out, called by the press at the last stage. Returns false, changing nothing,
// when this shape is not the one running.
bool CQuadLiveShapeManager::onCancel(C2DMesh* object)
{
    if (!isRunning(FirstStage))
        return false;
    finish(object);
    return true;
}
