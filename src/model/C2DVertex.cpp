/*
 * Keeps a drawn point's live fields (position, two control points, pen) in step with an array
 * holding one record per timeline frame. Saving writes the live fields into a record and loading
 * brings them back, but neither lengthens the array, so createNecessaryKeyFramesFor has to run
 * first for a new frame. Editable control points are shown through a separate handle object whose
 * two vertices push their positions into the point they drive. That link is held in several places
 * (`dummy`, the handle's vertexFollowingMe, and `followed` in its vertices), and these have to be
 * made and cut together. Keyframe operations on a handle vertex mostly carry through to the driven
 * vertex as well.
 */
#include "model/C2DVertex.h"

#include <QDebug>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/C2DMesh.h"
#include "model/C2DMeshRenderBase.h"
#include "model/CFrame.h"
#include "model/CModelContext.h"
#include "model/CObjectReaper.h"
#include "model/CPen.h"
#include "model/CSplineCubicInterpolation.h"

// Documents hold millions of vertices, two in three of them handle vertices:
// six pointers, the keyframes (one inline), the colour, six floats and the
// flags, with no padding beyond the flags'.
static_assert(sizeof(void*) != 8 || sizeof(C2DVertex) <= 136, "C2DVertex grew");
// A still vertex extended to any frame keeps one keyframe standing for all.
static_assert(C2DVertex::MaxFrameCount <= C2DVertexKeyFrameArray::MaxRepeatCount,
              "every frame count must fit a repeated keyframe");

namespace {

// Equality here is stricter than == in one case: 0.0 and -0.0 differ. For the callers this costs
// at most one extra write of a record.
bool sameFloat(float a, float b)
{
    quint32 ua = 0, ub = 0;
    std::memcpy(&ua, &a, sizeof ua);
    std::memcpy(&ub, &b, sizeof ub);
    return ua == ub;
}

// Field by field and bit for bit, so that NaN equals itself.
bool sameBits(const C2DVertexKeyFrame& a, const C2DVertexKeyFrame& b)
{
    return sameFloat(a.x, b.x) && sameFloat(a.y, b.y) && sameFloat(a.penWidth, b.penWidth)
        && sameFloat(a.penAngle, b.penAngle) && sameFloat(a.alpha, b.alpha) && sameFloat(a.cp1x, b.cp1x)
        && sameFloat(a.cp1y, b.cp1y) && sameFloat(a.cp2x, b.cp2x) && sameFloat(a.cp2y, b.cp2y)
        && a.invalid == b.invalid;
}

// Leaves the pen values and the invalid flag of the record alone. saveToKeyFrame relies on this
// when it updates a driven vertex's record, whose pen values must survive.
void storePosition(C2DVertexKeyFrame& k, const C2DVertex& v)
{
    k.x = v.x;
    k.y = v.y;
    k.cp1x = v.cp1x;
    k.cp1y = v.cp1y;
    k.cp2x = v.cp2x;
    k.cp2y = v.cp2y;
}

// Puts the two vertices of the vertex's handle object on its control
// points; answers whether it has such a handle.
bool placeHandlesOnControlPoints(const C2DVertex& v)
{
    if (!v.isControlPointsEditables || !v.dummy || v.dummy->getCount() < 2)
        return false;
    C2DVertex* h0 = v.dummy->vertices[0];
    C2DVertex* h1 = v.dummy->vertices[1];
    h0->x = v.cp1x;
    h0->y = v.cp1y;
    h1->x = v.cp2x;
    h1->y = v.cp2y;
    return true;
}

// The pen values and the invalid flag are not touched; invalidateKeyFrame sets the flag itself.
void clearPosition(C2DVertexKeyFrame& k)
{
    k.x = k.y = 0;
    k.cp1x = k.cp1y = k.cp2x = k.cp2y = 0;
}

} // namespace

C2DVertex::C2DVertex(C2DMesh* ownerMesh)
    : owner(ownerMesh), keyframes(1, C2DVertexKeyFrame())
{
}

// The record for frame 0 is given the same position, so loading frame 0 does not move the point.
// The live control points stay at 0,0, not at the point; resetControlPoints brings them onto it.
C2DVertex::C2DVertex(float px, float py)
    : x(px), y(py)
{
    C2DVertexKeyFrame k;
    k.x = px;
    k.y = py;
    keyframes = C2DVertexKeyFrameArray(1, k);
}

C2DVertex::C2DVertex(const C2DVertex& other)
{
    *this = other;
}

// Also does the work of the copy constructor, which counts on the member initialisers having set
// `pen` to null before this reads it.
C2DVertex& C2DVertex::operator=(const C2DVertex& other)
{
    if (this == &other)
        return *this;
    CPen* ownPen = pen;
    owner = other.owner;
    // Two vertices naming one handle object would both delete it in their destructors, so the link
    // stays with the source alone.
    dummy = nullptr;
    color = other.color;
    keyframes = other.keyframes;
    x = other.x;
    y = other.y;
    isLine = other.isLine;
    isControlPointsEditables = other.isControlPointsEditables;
    isTextureFrozen = other.isTextureFrozen;
    isTextureFreezePending = other.isTextureFreezePending;
    cp1x = other.cp1x;
    cp1y = other.cp1y;
    cp2x = other.cp2x;
    cp2y = other.cp2y;
    isLocked = other.isLocked;
    // The follow link is copied as it is: updateFollowingPoints on the copy writes to the same
    // driven vertex as on the source.
    followed = other.followed;
    followsSecond = other.followsSecond;
    parentVertex = other.parentVertex;
    pen = nullptr;
    if (other.pen) {
        pen = new CPen();
        other.pen->copyTo(pen);
    }
    extras = other.extras ? std::make_unique<C2DVertexExtras>(*other.extras) : nullptr;
    delete ownPen;
    return *this;
}

C2DVertex::~C2DVertex()
{
    delete pen;
    pen = nullptr;
    // In a cut-loose batch the handle object goes with this vertex.
    if (isControlPointsEditables && dummy && !CObjectReaper::isReaping()) {
        // Both the link and the flag are cleared before the deletion, so that a call back into
        // onMeshThatIAmFollowingIsGoingAway returns at once.
        C2DMesh* handle = dummy;
        dummy = nullptr;
        isControlPointsEditables = false;
        deleteHandleObject(handle);
    }
    keyframes.clear();
    if (extras && !extras->compressedKeyframes.isNull())
        qDebug() << "Tinha frames comprimidos";
}

// Vertices without extras share one static empty list, so reading allocates nothing and the
// returned reference stays valid.
const QVector<int>& C2DVertex::frozenStampCounts() const
{
    static const QVector<int> none;
    return extras ? extras->frozenStampCounts : none;
}

// Allocates the extras on first use, even if nothing is then stored; for plain reading use
// frozenStampCounts.
QVector<int>& C2DVertex::editFrozenStampCounts()
{
    return editExtras().frozenStampCounts;
}

C2DVertexExtras& C2DVertex::editExtras()
{
    if (!extras)
        extras = std::make_unique<C2DVertexExtras>();
    return *extras;
}

// Callers set `dummy` to null first and pass the handle in, so this vertex no longer names it
// while it is being taken apart.
void C2DVertex::deleteHandleObject(C2DMesh* handle)
{
    // The handle stops pointing at this vertex before anything else, so
    // that a handle the canvas does not hold never refers to a dead vertex.
    if (handle->vertexFollowingMe == this)
        handle->makesVertexUnfollow();
    else if (owner)
        owner->removeDummie(handle);
    // Each handle vertex has its own `followed` pointer, apart from the object's
    // vertexFollowingMe. Left in place, a later updateFollowingPoints would write into this vertex
    // after its destruction.
    for (C2DVertex* hv : handle->vertices)
        if (hv)
            hv->makePointsUnfollow();
    if (CModelContext* context = CModelContext::of(owner))
        context->deleteObject(handle);
}

// A linear search, so its cost grows with the object; -1 means no owner, or an owner that does not
// list this vertex.
int C2DVertex::getIndex() const
{
    if (!owner)
        return -1;
    for (size_t i = 0; i < owner->vertices.size(); ++i)
        if (owner->vertices[i] == this)
            return int(i);
    return -1;
}

float C2DVertex::getDistanceFrom(C2DVertex other) const
{
    const float dx = other.x - x;
    const float dy = other.y - y;
    return std::sqrt(dx * dx + dy * dy);
}

// Skips null entries and gives null when nothing qualifies. The comparison is strict, so the
// earliest of equally near vertices wins and a NaN distance is never chosen. This vertex is not
// excluded: if it is in the list, it competes with distance 0.
C2DVertex* C2DVertex::getNearestVerticeIn(const std::vector<C2DVertex*>& list)
{
    C2DVertex* nearest = nullptr;
    float best = 3.4028235e38f;
    for (C2DVertex* v : list) {
        if (!v)
            continue;
        const float dx = v->x - x;
        const float dy = v->y - y;
        const float d = std::sqrt(dx * dx + dy * dy);
        if (d < best) {
            best = d;
            nearest = v;
        }
    }
    return nearest;
}

bool C2DVertex::isInside(std::vector<C2DVertex*>* list)
{
    if (!list)
        return false;
    for (C2DVertex* v : *list)
        if (v == this)
            return true;
    return false;
}

bool C2DVertex::isInside(C2DMesh* mesh)
{
    return mesh && mesh->contains(this);
}

// Frames outside the array count as invalid, so callers need no range check of their own.
bool C2DVertex::isInvalidAtFrame(long long frame) const
{
    if (frame < 0 || frame >= keyframes.size())
        return true;
    return keyframes.at(int(frame)).invalid;
}

// The link is one-way: `driven` is not told about it, so whoever destroys `driven` has to end the
// link from this side.
void C2DVertex::makePointsFollowMe(C2DVertex* driven, bool second)
{
    followed = driven;
    followsSecond = driven && second;
}

void C2DVertex::makePointsUnfollow()
{
    makePointsFollowMe(nullptr, false);
}

// Moves only the live control point of the driven vertex; its keyframes change when saveToKeyFrame
// or applyToAllKeyFrames runs.
void C2DVertex::updateFollowingPoints()
{
    if (!followed)
        return;
    if (followsSecond) {
        followed->cp2x = x;
        followed->cp2y = y;
    } else {
        followed->cp1x = x;
        followed->cp1y = y;
    }
}

void C2DVertex::updateDummie()
{
    placeHandlesOnControlPoints(*this);
    updateFollowingPoints();
}

// Only drops the links and deletes nothing, since the handle is already being removed elsewhere.
// `isLine` keeps its value, unlike when setEditableControlPoint turns the handles off.
void C2DVertex::onMeshThatIAmFollowingIsGoingAway(C2DMesh* handle)
{
    if (!handle || !isControlPointsEditables)
        return;
    isControlPointsEditables = false;
    dummy = nullptr;
    if (owner)
        owner->removeDummie(handle);
}

// Goes through the owning object, not through `followed`, so both vertices of a handle give the
// same answer. It can be null for a handle vertex whose object drives nothing, which is why
// isHandleVertex is a separate test.
C2DVertex* C2DVertex::getDrivenVertex() const
{
    if (owner && owner->hasDummyNature())
        return owner->vertexFollowingMe;
    return nullptr;
}

bool C2DVertex::isHandleVertex() const
{
    return owner && owner->hasDummyNature();
}

// Needs an owner that lists this vertex; setEditableControlPoint checks that before calling. With
// fewer than two vertices there is no segment to fit, and both control points fall onto the
// vertex.
void C2DVertex::setControlPointsFromSpline()
{
    const int b = getIndex();
    const long count = owner->getCount();
    if (count < 2) {
        cp1x = cp2x = x;
        cp1y = cp2y = y;
        return;
    }
    CModelContext* context = CModelContext::of(owner);
    // The spline's points are converted from screen to document coordinates before they are mixed
    // with x and y; without a context they are used unchanged.
    auto toDocument = [context](QPointF screen) {
        return context ? context->toDocument(float(screen.x()), float(screen.y())) : screen;
    };
    auto* spline = new CSplineCubicInterpolation(owner, owner->isClosed, true);
    const QPointF position(x, y);
    // Each segment takes four indices in the spline, with its control points at offsets 1 and 2.
    // For b = 2 the incoming segment is 1, so cp1 is index 4 * 1 + 2 = 6, and the outgoing segment
    // gives cp2 at index 4 * 2 + 1 = 9.
    if (b > 0) {
        const QPointF p2 = toDocument(spline->getBezierPoint(unsigned(4 * (b - 1) + 2)));
        cp1x = float(p2.x());
        cp1y = float(p2.y());
    } else {
        // The first vertex has no incoming segment, so cp1 is the mirror image of the point that
        // becomes cp2 below. With x = 10 and that point at 13, cp1x is 10 - (13 - 10) = 7.
        const QPointF p1 = toDocument(spline->getBezierPoint(1));
        const QPointF mirror = position - (p1 - position);
        cp1x = float(mirror.x());
        cp1y = float(mirror.y());
    }
    // The last vertex has no outgoing segment, so cp2 mirrors cp1, which must already be set. This
    // holds for closed objects too: nothing wraps round to the first vertex.
    if (b == count - 1) {
        cp2x = x - (cp1x - x);
        cp2y = y - (cp1y - y);
    } else {
        const QPointF p1 = toDocument(spline->getBezierPoint(unsigned(4 * b + 1)));
        cp2x = float(p1.x());
        cp2y = float(p1.y());
    }
    delete spline;
}

void C2DVertex::setEditableControlPoint(bool on, bool fit)
{
    if (owner && owner->renderer && !owner->renderer->isControlPointsAllowed())
        return;
    if (on == isControlPointsEditables)
        return;
    // Set ahead of the checks below; each path that fails to make a handle has to set it back to
    // false, or the flag would claim a handle that does not exist.
    isControlPointsEditables = on;

    CModelContext* context = CModelContext::of(owner);
    if (!on) {
        if (dummy) {
            C2DMesh* handle = dummy;
            dummy = nullptr;
            deleteHandleObject(handle);
        }
        isLine = false;
        if (owner)
            owner->validateControlPointState();
        return;
    }

    // Searched from the end: a vertex just appended is found at once.
    if (!owner || std::find(owner->vertices.rbegin(), owner->vertices.rend(), this) == owner->vertices.rend()) {
        isControlPointsEditables = false;
        return;
    }
    // A vertex of a handle object never gets a handle of its own: handle
    // links always lead from a handle to a vertex of an ordinary object. The
    // handle lives in the current key frame; with none to hold it, none is
    // made.
    CFrame* keyFrame = context ? context->currentKeyFrame() : nullptr;
    C2DMesh* handle = keyFrame && !owner->hasDummyNature() ? context->createHandleObject() : nullptr;
    if (!handle) {
        isControlPointsEditables = false;
        return;
    }

    if (fit)
        setControlPointsFromSpline();

    // The first handle point drives cp1 and the second cp2, the same order in which
    // placeHandlesOnControlPoints reads them. The fitting above must come first, because the
    // points are created at the control points' current positions.
    keyFrame->add(handle);
    dummy = handle;
    C2DVertex* h0 = handle->addPoint(cp1x, cp1y, nullptr, -1);
    C2DVertex* h1 = handle->addPoint(cp2x, cp2y, nullptr, -1);
    h0->makePointsFollowMe(this, false);
    h1->makePointsFollowMe(this, true);
    // Must precede the applyToAllKeyFrames calls, which find this vertex through the handle
    // object. With force false they skip the frames in which this vertex is invalid.
    handle->makesVertexFollowMe(this);
    handle->saveKeyFrame(context->currentFrame());
    h0->applyToAllKeyFrames(false);
    h1->applyToAllKeyFrames(false);
    owner->validateControlPointState();
}

// The control points first collapse onto the vertex. If the handles were off, turning them on then
// fits the points to the neighbours; if they were already on, setEditableControlPoint returns at
// once, and the placing below is what moves the handles to the collapsed points.
void C2DVertex::setToLine(bool on)
{
    cp1x = cp2x = x;
    cp1y = cp2y = y;
    isLine = on;
    setEditableControlPoint(on);
    if (on && placeHandlesOnControlPoints(*this))
        updateFollowingPoints();
}

void C2DVertex::resetControlPoints(bool first, bool second)
{
    if (first) {
        cp1x = x;
        cp1y = y;
    }
    if (second) {
        cp2x = x;
        cp2y = y;
    }
}

// Works in both directions: selecting a handle vertex also selects the line vertex it drives, with
// the handle kept selected, while selecting an ordinary vertex brings up its handle object.
void C2DVertex::onSelected()
{
    if (!owner)
        return;
    CModelContext* context = CModelContext::of(owner);
    if (!context)
        return;
    if (owner->hasDummyNature()) {
        C2DVertex* driven = owner->vertexFollowingMe;
        if (driven && driven->isLine) {
            context->selectVertex(driven);
            context->selectObject(owner);
        }
        return;
    }
    if (owner->hasEditableControlPoints && isControlPointsEditables && dummy)
        context->selectObject(dummy);
}

// Undoes only the handle vertex's half of onSelected; deselecting an ordinary vertex leaves its
// handle object as it is.
void C2DVertex::onDeselected()
{
    if (!owner || !owner->hasDummyNature())
        return;
    CModelContext* context = CModelContext::of(owner);
    C2DVertex* driven = owner->vertexFollowingMe;
    if (context && driven && driven->isLine) {
        context->deselectVertex(driven);
        context->deselectObject(owner);
    }
}

// A pen already on `other` takes just the texture and its name, keeping its width, angle and
// colour. Without one it gets a full copy, and if this vertex has no pen, the pen of `other` is
// deleted.
void C2DVertex::assignPenTextureTo(C2DVertex* other)
{
    if (!other || other == this)
        return;
    if (pen) {
        if (other->pen) {
            other->pen->texture = pen->texture;
            other->pen->textureName = pen->textureName;
        } else {
            other->pen = new CPen();
            pen->copyTo(other->pen);
        }
    } else {
        delete other->pen;
        other->pen = nullptr;
    }
}

bool C2DVertex::isOwnerColorNature() const
{
    return owner && owner->renderer && owner->renderer->hasPenNature();
}

float C2DVertex::getNatureAlpha() const
{
    if (isOwnerColorNature())
        return float(owner->fillColor().alphaF());
    return pen ? float(pen->color.alphaF()) : 1.0f;
}

// In a pen-nature object this changes the one fill alpha that its vertices share, so the last
// vertex to set it wins.
void C2DVertex::setNatureAlpha(float alpha)
{
    if (isOwnerColorNature())
        owner->setFillAlphaF(alpha);
    else if (pen)
        pen->color.setAlphaF(alpha);
}

// Frame numbers are indices, so frame 5 needs 6 entries. The range check comes first, which keeps
// the narrowing to int lossless. A handle vertex lengthens its driven vertex as well, unless that
// one has no keyframe to repeat.
bool C2DVertex::createNecessaryKeyFramesFor(long long frame, bool markInvalid)
{
    if (!isFrameInRange(frame)) {
        qWarning() << "Keyframe" << frame << "refused: frames run from 0 to" << (MaxFrameCount - 1);
        return false;
    }
    // A still vertex keeps one keyframe standing for all of them.
    keyframes.extendRepeatingLast(int(frame + 1), markInvalid);
    if (C2DVertex* driven = getDrivenVertex())
        if (!driven->keyframes.isEmpty())
            driven->keyframes.extendRepeatingLast(int(frame + 1), markInvalid);
    return true;
}

// With keyframes A B C D E and span 1..2, n is 2 and the array grows to 7. The tail moves to give
// B C D E at 3..6, then frame 2 repeats B: A B B B C D E. When the span starts past the end,
// `last` is the larger target: one keyframe and span 4..5 grow to 6 entries.
bool C2DVertex::insertFrames(long long first, long long last)
{
    const long long n = last - first + 1;
    // The array grows first so that it holds both the moved frames and the
    // whole inserted span.
    if (!createNecessaryKeyFramesFor(std::max<long long>(keyframes.size() - 1 + n, last), false))
        return false;
    // Equal keyframes moved over each other stay as they are.
    if (!keyframes.hasBlock())
        return true;
    C2DVertexKeyFrame* data = keyframes.data();
    // Runs from the end down, because going up would overwrite keyframes before they had been
    // moved.
    for (long long i = keyframes.size() - 1; i >= last + 1; --i)
        data[i] = data[i - n];
    for (long long i = first + 1; i <= last; ++i)
        data[i] = data[i - 1];
    return true;
}

// With A B C D E and span 1..2, D and E move to 1 and 2, giving A D E D E: the old tail remains
// until destroyUnecessaryFramesFor trims it. When the span reaches the last keyframe there is
// nothing to move forward, and the array is unchanged.
void C2DVertex::removeFrames(long long first, long long last)
{
    const long long n = last - first + 1;
    const long long size = keyframes.size();
    if (last + 1 >= size || !keyframes.hasBlock())
        return;
    C2DVertexKeyFrame* data = keyframes.data();
    for (long long i = last + 1; i < size; ++i)
        data[i - n] = data[i];
}

// `frame` is the last one kept: for frame 2, an array of 4 or more entries is cut to 3. At least
// one keyframe therefore remains.
void C2DVertex::destroyUnecessaryFramesFor(long long frame)
{
    if (frame < 0)
        return;
    if (keyframes.size() >= frame + 2)
        keyframes.resize(int(frame + 1));
    if (C2DVertex* driven = getDrivenVertex())
        if (driven->keyframes.size() >= frame + 2)
            driven->keyframes.resize(int(frame + 1));
}

// GCC 12 reports a false overflow on QVector's copy-on-write detach here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
// Does nothing for a frame the array does not hold. Records are compared through at() and written
// through [] only on a difference, since [] on its own may detach a shared array.
void C2DVertex::saveToKeyFrame(long long frame)
{
    if (frame < 0 || frame >= keyframes.size())
        return;
    const int i = int(frame);
    C2DVertexKeyFrame k = keyframes.at(i);
    storePosition(k, *this);
    if (pen) {
        if (std::isnan(pen->angle))
            pen->angle = 0;
        k.penWidth = pen->width;
        k.penAngle = pen->angle;
        k.alpha = getNatureAlpha();
    } else {
        // Without a pen, fixed values are stored, so the record never carries over numbers from a
        // pen the vertex once had.
        k.penWidth = 1;
        k.penAngle = 0;
        k.alpha = 1;
    }
    k.invalid = owner ? owner->isInvalid : false;
    // An unchanged record is not written, so that arrays shared with copies
    // (undo snapshots) are not copied by storing the same state again.
    if (!sameBits(k, keyframes.at(i)))
        keyframes[i] = k;

    if (isHandleVertex()) {
        // The driven control point has to be moved before the driven vertex's position is stored,
        // or its record would keep the old one. The driven array may be shorter than this one,
        // hence its own range check.
        updateFollowingPoints();
        C2DVertex* driven = getDrivenVertex();
        if (driven && frame < driven->keyframes.size()) {
            C2DVertexKeyFrame d = driven->keyframes.at(i);
            storePosition(d, *driven);
            if (driven->owner)
                d.invalid = driven->owner->isInvalid;
            if (!sameBits(d, driven->keyframes.at(i)))
                driven->keyframes[i] = d;
        }
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Restores the invalid flag to the owner, so loading one vertex sets the state of the whole
// object.
void C2DVertex::loadFromKeyFrame(long long frame)
{
    if (frame < 0 || frame >= keyframes.size())
        return;
    const int i = int(frame);
    const C2DVertexKeyFrame k = keyframes.at(i);
    x = k.x;
    y = k.y;
    cp1x = k.cp1x;
    cp1y = k.cp1y;
    cp2x = k.cp2x;
    cp2y = k.cp2y;
    if (owner)
        owner->isInvalid = k.invalid;
    if (pen) {
        // Repairs are written back, but only when needed, so that a shared
        // array is not copied by a plain load.
        if (std::isnan(k.penAngle))
            keyframes[i].penAngle = 0;
        // Written as a negated range test so that NaN, which fails both comparisons, is caught
        // too: 1.4 becomes 1, -0.2 becomes 0 and NaN becomes 1.
        if (!(k.alpha >= 0 && k.alpha <= 1))
            keyframes[i].alpha = std::isnan(k.alpha) ? 1.0f : qBound(0.0f, k.alpha, 1.0f);
        // Read again because `k` is a copy taken before the repairs.
        const C2DVertexKeyFrame repaired = keyframes.at(i);
        pen->width = repaired.penWidth;
        pen->angle = repaired.penAngle;
        setNatureAlpha(repaired.alpha);
    }
    if (isHandleVertex()) {
        if (getDrivenVertex())
            updateFollowingPoints();
    } else if (isControlPointsEditables && dummy && dummy->getCount() == 2) {
        // The handle vertices have the last word: their live positions replace the cp1 and cp2
        // just read from the record.
        dummy->vertices[0]->updateFollowingPoints();
        dummy->vertices[1]->updateFollowingPoints();
    }
}

// GCC 12 reports a false overflow on QVector's copy-on-write detach here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
// Either frame may lie past the end. With 3 keyframes, copying 1 to 5 grows the array to 6 and
// then replaces the record at 5 with that at 1.
void C2DVertex::copyKeyFrameFromTo(long long from, long long to)
{
    if (!createNecessaryKeyFramesFor(from, false) || !createNecessaryKeyFramesFor(to, false))
        return;
    if (from >= keyframes.size() || to >= keyframes.size())
        return;
    // Taken by value, so that replace is not handed a reference into the array it is changing.
    const C2DVertexKeyFrame copied = keyframes.at(int(from));
    keyframes.replace(int(to), copied);
    if (C2DVertex* driven = getDrivenVertex())
        if (from < driven->keyframes.size() && to < driven->keyframes.size()) {
            const C2DVertexKeyFrame drivenCopy = driven->keyframes.at(int(from));
            driven->keyframes.replace(int(to), drivenCopy);
        }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Changes the stored record only: the live fields, the pen values in the record and any driven
// vertex stay as they are.
void C2DVertex::invalidateKeyFrame(long long frame)
{
    if (frame < 0 || frame >= keyframes.size())
        return;
    C2DVertexKeyFrame& k = keyframes[int(frame)];
    k.invalid = true;
    clearPosition(k);
}

// Spreads the live position and control points, but not the pen values, over the existing frames.
// With force, invalid frames become valid again. Without it they are skipped, and for a handle
// vertex the driven vertex's frames decide, so the handle follows the validity of the point it
// serves.
void C2DVertex::applyToAllKeyFrames(bool force)
{
    C2DVertex* driven = getDrivenVertex();
    const bool handle = isHandleVertex();
    const int n = keyframes.size();
    for (int i = 0; i < n; ++i) {
        if (!force) {
            if (handle && driven) {
                if (i >= driven->keyframes.size() || driven->keyframes.at(i).invalid)
                    continue;
            } else if (keyframes.at(i).invalid) {
                continue;
            }
        }
        C2DVertexKeyFrame& k = keyframes[i];
        k.x = x;
        k.y = y;
        k.cp1x = cp1x;
        k.cp1y = cp1y;
        k.cp2x = cp2x;
        k.cp2y = cp2y;
        k.invalid = false;
        if (handle) {
            // Brings the driven vertex's live control point up to date before its fields are
            // copied into its record.
            updateFollowingPoints();
            if (driven && i < driven->keyframes.size()) {
                C2DVertexKeyFrame& d = driven->keyframes[i];
                d.x = driven->x;
                d.y = driven->y;
                d.cp1x = driven->cp1x;
                d.cp1y = driven->cp1y;
                d.cp2x = driven->cp2x;
                d.cp2y = driven->cp2y;
                d.invalid = false;
            }
        }
    }
}

void C2DVertex::copyAllKeyFramesFrom(C2DVertex* source, bool compress)
{
    if (!source || source == this)
        return;
    // A source with compressed keyframes is always unpacked into this vertex's array, whatever
    // `compress` says. The bytes are whole records back to back, so their length divided by the
    // record size gives the frame count; unreadable data comes out empty, giving 0.
    if (source->extras && !source->extras->compressedKeyframes.isEmpty()) {
        const QByteArray raw = qUncompress(source->extras->compressedKeyframes);
        const int count = int(size_t(raw.size()) / sizeof(C2DVertexKeyFrame));
        if (count < 1) {
            qWarning() << "Compressed keyframes could not be read; keyframes kept";
            return;
        }
        keyframes.resize(count);
        // Copies raw memory, so the record must stay trivially copyable, without pointers or Qt
        // containers among its fields.
        std::memcpy(static_cast<void*>(keyframes.data()), raw.constData(), size_t(count) * sizeof(C2DVertexKeyFrame));
        return;
    }
    if (!compress) {
        keyframes = source->keyframes;
        return;
    }
    // Expanded to one record per frame, because the unpacking above counts frames by the byte
    // length.
    const QVector<C2DVertexKeyFrame> all = source->keyframes.toVector();
    const QByteArray raw(reinterpret_cast<const char*>(all.constData()),
                         int(size_t(all.size()) * sizeof(C2DVertexKeyFrame)));
    // Level 1 favours speed over size. This vertex's own `keyframes` stay unchanged; the packed
    // data is unpacked when this vertex later serves as a source.
    editExtras().compressedKeyframes = qCompress(raw, 1);
}
