/*
 * Keeps an ordered list of vertex pointers, with the settings, brushes, surfaces and handle
 * objects that go with it. Settings and links live in separate blocks, made on the first write
 * that needs them. The list may also refer to vertices owned by other objects, so some calls only
 * drop pointers (remove, removeAll) while others delete the vertices too (clear, removeAndDelete,
 * the destructor). A brush and its surface list each other, and a handle object is tied to the
 * vertex it serves and to that vertex's owner; these links have to be made and undone together.
 */
#include "model/C2DMesh.h"

#include <QDebug>
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "model/C2DMeshRenderBase.h"
#include "model/CFrame.h"
#include "model/CGroupIndex.h"
#include "model/CModelContext.h"
#include "model/CObjectReaper.h"
#include "model/CPen.h"
#include "model/CSplineCubicInterpolation.h"

// Most objects are handle objects: everything they never set lives in
// the attributes and links blocks.
static_assert(sizeof(void*) != 8 || sizeof(C2DMesh) <= 96, "C2DMesh grew");

namespace {

// Takes out the first match only. That is enough for brushes, surfaces and handle objects, because
// their add methods refuse an item that is already listed.
template <typename T>
void eraseFirst(std::vector<T*>& list, T* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

template <typename T>
bool listContains(const std::vector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

C2DMesh::C2DMesh(C2DMeshRenderBase* meshRenderer)
    : renderer(meshRenderer)
{
}

C2DMesh::~C2DMesh()
{
    // Destroyed with the rest of a cut-loose batch: its links lead only to
    // objects of the same batch, which go as well.
    if (CObjectReaper::isReaping()) {
        for (C2DVertex* v : vertices)
            delete v;
        return;
    }
    // The link is cleared before the vertex is told, so whatever the vertex does in reply finds
    // this object already unlinked.
    if (vertexFollowingMe) {
        C2DVertex* followed = vertexFollowingMe;
        vertexFollowingMe = nullptr;
        followed->onMeshThatIAmFollowingIsGoingAway(this);
    }
    if (renderer && !ignoreRemoveFromGroups) {
        if (CModelContext* context = CModelContext::of(this))
            context->removeMeshFromGroups(this);
    }
    removeMeFromOthers();
    // The list is emptied before the deletes, so code reached from a vertex's destructor cannot
    // meet a deleted vertex in it.
    std::vector<C2DVertex*> owned;
    owned.swap(vertices);
    for (C2DVertex* v : owned)
        delete v;
}

const C2DMeshAttributes& C2DMesh::defaultAttributes()
{
    static const C2DMeshAttributes defaults;
    return defaults;
}

const std::vector<C2DMesh*>& C2DMesh::noMeshes()
{
    static const std::vector<C2DMesh*> none;
    return none;
}

const CRenderedPolygon& C2DMesh::noPolygon()
{
    static const CRenderedPolygon none;
    return none;
}

// The non-const dereference detaches: a block shared with other objects is copied first, so the
// write reaches this object alone. Call it only to write, since a mere read through it would make
// or copy a block for nothing.
C2DMeshAttributes& C2DMesh::editAttributes()
{
    if (!sharedAttributes)
        sharedAttributes = new C2DMeshAttributes;
    return *sharedAttributes;
}

C2DMeshLinks& C2DMesh::editLinks()
{
    if (!links)
        links = std::make_unique<C2DMeshLinks>();
    return *links;
}

// Like the other setters, it compares first. Writing an equal value would give the object a block
// of its own, or split it from one it shares.
void C2DMesh::setName(const QString& text)
{
    if (name() != text)
        editAttributes().name = text;
}

void C2DMesh::setFillColor(const QColor& c)
{
    if (!C2DMeshAttributes::sameColor(fillColor(), c))
        editAttributes().fillColor = c;
}

void C2DMesh::setFillAlphaF(qreal alpha)
{
    QColor c = fillColor();
    c.setAlphaF(alpha);
    setFillColor(c);
}

void C2DMesh::setForegroundColor(const QColor& c)
{
    if (!C2DMeshAttributes::sameColor(foregroundColor(), c))
        editAttributes().foregroundColor = c;
}

void C2DMesh::setPositionNoiseWidthScaling(int scaling)
{
    if (positionNoiseWidthScaling() != scaling)
        editAttributes().positionNoiseWidthScaling = scaling;
}

void C2DMesh::setOrientation(const CreationOrientation& o)
{
    if (getOrientation() != o)
        editAttributes().orientation = int(o);
}

// A missing key is stored whatever the value, so setting an absent key to 0 does add an entry.
void C2DMesh::setProperty(const QString& key, int value)
{
    const auto found = properties().constFind(key);
    if (found == properties().constEnd() || found.value() != value)
        editAttributes().properties.insert(key, value);
}

// The caller passes the same pool from object to object. An object whose settings equal the pool's
// adopts that block; any other puts its own block into the pool. Only neighbours in the sequence
// therefore share: settings A, A, B, A end as three blocks, because the last one is compared with
// B.
void C2DMesh::shareAttributes(QSharedDataPointer<C2DMeshAttributes>& pool)
{
    if (pool == sharedAttributes)
        return;
    if (pool.constData() && attributes() == *pool.constData())
        sharedAttributes = pool;
    else
        pool = sharedAttributes;
}

// Setting null on an object without a links block makes no block.
void C2DMesh::setInternalRef(C2DMesh* original)
{
    if (original || links)
        editLinks().internalRef = original;
}

// A brush is searched for in the brush lists of the other objects, any other object in their
// surface lists. Without a renderer the nature is unknown and both lists are searched. Only
// objects of the owner frame are visited.
void C2DMesh::removeMeFromOthers()
{
    if (!ownerFrame || ownerFrame->meshes.empty())
        return;
    const bool brushNature = renderer && renderer->hasBrushNature();
    for (C2DMesh* other : ownerFrame->meshes) {
        if (!other || other == this)
            continue;
        if (!renderer || brushNature)
            if (other->links)
                eraseFirst(other->links->brushes, this);
        if (!renderer || !brushNature)
            if (other->links)
                eraseFirst(other->links->surfaces, this);
    }
}

// The loops run over a copy, so a change to the list on the way does not disturb them. With unlink
// set, the context drops every vertex while all of them still exist; only then are they deleted.
void C2DMesh::clear(bool unlink)
{
    const std::vector<C2DVertex*> snapshot = vertices;
    CModelContext* context = unlink ? CModelContext::of(this) : nullptr;
    if (context)
        for (C2DVertex* v : snapshot)
            context->removeVertexFromObjectsAndGroups(v);
    vertices.clear();
    for (C2DVertex* v : snapshot)
        delete v;
}

// Makes a vertex owned by this object, with its position also written to its first key frame. An
// index outside the list appends: with three vertices, 1 inserts before the second, while -1 and 3
// both append. The colour is the object's foreground, with the alpha of the pen when one is given.
C2DVertex* C2DMesh::addPoint(float px, float py, CPen* pen, int index)
{
    auto* v = new C2DVertex(this);
    v->x = px;
    v->y = py;
    v->keyframes[0].x = px;
    v->keyframes[0].y = py;
    if (pen)
        pen->duplicateTo(&v->pen);
    v->isLine = false;
    v->color = foregroundColor();
    if (pen)
        v->color.setAlphaF(pen->color.alphaF());
    if (index < 0 || size_t(index) >= vertices.size())
        vertices.push_back(v);
    else
        vertices.insert(vertices.begin() + index, v);
    return v;
}

C2DVertex* C2DMesh::addPoint(C2DVertex& at, CPen* pen, int index)
{
    return addPoint(at.x, at.y, pen, index);
}

// Adds the pointer as it is and leaves the vertex's owner unchanged, so the list can refer to
// another object's vertex. The member index is told the position from which entries are new.
C2DVertex* C2DMesh::addPoint(C2DVertex* v)
{
    vertices.push_back(v);
    if (memberIndex)
        memberIndex->addMembers(this, vertices.size() - 1);
    return v;
}

C2DVertex* C2DMesh::insertPointAt(int index, C2DVertex* v)
{
    if (index < 0 || size_t(index) >= vertices.size())
        vertices.push_back(v);
    else
        vertices.insert(vertices.begin() + index, v);
    // An insertion can land in the middle of the list, so the vertex itself is reported here
    // rather than a starting position.
    if (memberIndex && v && v->owner)
        memberIndex->addMember(this, v);
    return v;
}

// Unlike the other inserting methods, this one needs a vertex at index, because the new vertex
// takes its colour, its key frame layout and, when no pen is given, its pen from there. An index
// outside the list yields null and changes nothing.
C2DVertex* C2DMesh::insertPointAt(int index, int px, int py, CPen* pen, bool penAlpha)
{
    if (index < 0 || size_t(index) >= vertices.size()) {
        qWarning() << "insertPointAt: no vertex at" << index;
        return nullptr;
    }
    C2DVertex* successor = vertices[size_t(index)];
    auto* v = new C2DVertex(this);
    v->x = float(px);
    v->y = float(py);
    CPen* used = pen ? pen : successor->pen;
    if (used)
        used->duplicateTo(&v->pen);
    v->isLine = false;
    v->color = successor->color;
    if (penAlpha && used)
        v->color.setAlphaF(used->color.alphaF());

    // The new vertex gets as many key frames as its successor, so their positions in the two lists
    // correspond. Successor frames that are valid, invalid, valid become (px, py), invalid, (px,
    // py).
    QVector<C2DVertexKeyFrame> frames(successor->keyframes.size());
    C2DVertexKeyFrame* out = frames.data();
    for (const C2DVertexKeyFrame s : std::as_const(successor->keyframes)) {
        if (s.invalid) {
            out->invalid = true;
        } else {
            out->x = v->x;
            out->y = v->y;
        }
        ++out;
    }
    if (!frames.isEmpty())
        v->keyframes = frames;
    vertices.insert(vertices.begin() + index, v);
    return v;
}

// Takes the first entry for v out of the list and does not delete the vertex.
bool C2DMesh::remove(C2DVertex* v)
{
    auto it = std::find(vertices.begin(), vertices.end(), v);
    if (it == vertices.end())
        return false;
    vertices.erase(it);
    C2DVertexKeyFrameArray::noteWrite();
    return true;
}

void C2DMesh::remove(int index)
{
    if (index < 0 || size_t(index) >= vertices.size())
        return;
    vertices.erase(vertices.begin() + index);
    C2DVertexKeyFrameArray::noteWrite();
}

// Being in this list is the condition for the delete: a vertex that is not here is left alone and
// the result is false. With unlink set, the context drops its references before the vertex is
// freed.
bool C2DMesh::removeAndDelete(C2DVertex* v, bool unlink)
{
    if (!remove(v))
        return false;
    if (unlink)
        if (CModelContext* context = CModelContext::of(this))
            context->removeVertexFromObjectsAndGroups(v);
    delete v;
    return true;
}

// Drops the pointers without deleting a vertex, which is what sets it apart from clear.
void C2DMesh::removeAll()
{
    vertices.clear();
    C2DVertexKeyFrameArray::noteWrite();
}

void C2DMesh::removeDuplicatedPoints()
{
    // Lists rarely hold a pointer twice: a sorted copy finds that out
    // without a node per vertex, which matters when every vertex dropped
    // by a simplification walks the lists again.
    const size_t n = vertices.size();
    if (n < 2)
        return;
    // Up to 16 entries are compared directly, at most 120 comparisons and no allocation.
    if (n <= 16) {
        bool repeated = false;
        for (size_t i = 1; i < n && !repeated; ++i)
            repeated = std::find(vertices.begin(), vertices.begin() + long(i), vertices[i]) != vertices.begin() + long(i);
        if (!repeated)
            return;
    } else {
        std::vector<C2DVertex*> sorted(vertices);
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end())
            return;
    }
    // Packs the list in place and keeps the first entry of each pointer in order: a b a c b
    // becomes a b c. The write position never passes the read position, so no unread entry is
    // overwritten.
    std::unordered_set<C2DVertex*> seen;
    seen.reserve(vertices.size());
    auto out = vertices.begin();
    for (C2DVertex* v : vertices)
        if (seen.insert(v).second)
            *out++ = v;
    vertices.erase(out, vertices.end());
}

bool C2DMesh::contains(C2DVertex* v) const
{
    return listContains(vertices, v);
}

bool C2DMesh::containsVertexOf(C2DMeshRenderBase* r) const
{
    for (C2DVertex* v : vertices)
        if (v && v->owner && v->owner->renderer == r)
            return true;
    return false;
}

// Adds pointers, not copies: each vertex followed by the vertices of its handle object, then those
// of all handle objects of other. A handle object reached both ways comes twice: vertices a and b
// with handle vertices h0 and h1 on a give a h0 h1 b h0 h1, which dedupe reduces to a h0 h1 b.
void C2DMesh::addMesh(C2DMesh* other, bool dedupe)
{
    if (!other)
        return;
    const size_t before = vertices.size();
    // A copy, because other may be this object, and pushing into a list while walking it would
    // invalidate the walk.
    const std::vector<C2DVertex*> source = other->vertices;
    for (C2DVertex* v : source) {
        vertices.push_back(v);
        if (v && v->dummy)
            for (C2DVertex* h : v->dummy->vertices)
                vertices.push_back(h);
    }
    const std::vector<C2DMesh*> handles = other->dummies();
    for (C2DMesh* h : handles)
        if (h)
            for (C2DVertex* hv : h->vertices)
                vertices.push_back(hv);
    if (memberIndex)
        memberIndex->addMembers(this, before);
    if (dedupe)
        removeDuplicatedPoints();
}

// Gives a h0 h1 b directly in the example of addMesh, without a pass for duplicates. Vertices that
// were in this list before the call are not compared, so adding the same object twice lists its
// vertices twice.
void C2DMesh::addMeshOnce(C2DMesh* other)
{
    if (!other)
        return;
    const size_t before = vertices.size();
    size_t handleVertices = 0;
    for (C2DMesh* h : other->dummies())
        handleVertices += h ? h->vertices.size() : 0;
    // Exact for a new list, geometric for one that keeps growing.
    const size_t needed = before + other->vertices.size() + handleVertices;
    // A list of capacity 100 that needs 110 grows to 200, so a long series of additions does not
    // reallocate each time.
    if (vertices.capacity() < needed)
        vertices.reserve(std::max(needed, 2 * vertices.capacity()));
    for (C2DVertex* v : other->vertices) {
        vertices.push_back(v);
        if (v && v->dummy)
            vertices.insert(vertices.end(), v->dummy->vertices.begin(), v->dummy->vertices.end());
    }
    for (C2DMesh* h : other->dummies()) {
        const C2DVertex* followed = h ? h->vertexFollowingMe : nullptr;
        // True when the first loop already added this handle object's vertices right after the
        // vertex it serves; adding them here would repeat them.
        const bool added = followed && followed->dummy == h && followed->owner == other;
        if (h && !added)
            vertices.insert(vertices.end(), h->vertices.begin(), h->vertices.end());
    }
    if (memberIndex)
        memberIndex->addMembers(this, before);
}

int C2DMesh::getIndex() const
{
    if (!ownerFrame)
        return -1;
    const auto& list = ownerFrame->meshes;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

int C2DMesh::getIndexAt(std::vector<C2DMesh*>* list) const
{
    if (!list)
        return -1;
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? -1 : int(it - list->begin());
}

// Counts only the objects before this one that are not handle objects: in the order A, handle, B,
// the index of B is 1. The result is -1 when the object is in no frame.
int C2DMesh::getIndexWithoutDummies() const
{
    if (!ownerFrame)
        return -1;
    int index = 0;
    for (C2DMesh* m : ownerFrame->meshes) {
        if (m == this)
            return index;
        if (!m->hasDummyNature())
            ++index;
    }
    return -1;
}

int C2DMesh::getRenderingIndex() const
{
    const C2DMesh* chosen = this;
    // Handle objects lead to the object whose vertex they serve. The walk
    // is bounded by the number of distinct objects met, so a chain of
    // handle links can never loop.
    std::unordered_set<const C2DMesh*> visited;
    visited.insert(chosen);
    while (chosen->hasDummyNature() && chosen->vertexFollowingMe && chosen->vertexFollowingMe->owner) {
        const C2DMesh* next = chosen->vertexFollowingMe->owner;
        if (!visited.insert(next).second)
            break;
        chosen = next;
    }
    int index = chosen->getIndex();
    // A brush takes the lowest index among itself and its surfaces: a brush at 7 with surfaces at
    // 3 and 5 yields 3. Surfaces that are in no frame give -1 and are passed over.
    if (chosen->hasBrushNature())
        for (C2DMesh* s : chosen->surfaces()) {
            if (!s)
                continue;
            const int si = s->getIndex();
            if (si >= 0 && si < index)
                index = si;
        }
    return index;
}

// With any set, one locked vertex is enough; otherwise all must be locked. An empty object counts
// as not locked in both cases. Reaching the end means no vertex was locked in the first case and
// all were in the second.
bool C2DMesh::isPointsLocked(bool any) const
{
    if (vertices.empty())
        return false;
    for (C2DVertex* v : vertices) {
        if (any && v->isLocked)
            return true;
        if (!any && !v->isLocked)
            return false;
    }
    return !any;
}

void C2DMesh::refreshVerticesLockState()
{
    std::vector<C2DMesh*> groups;
    if (CModelContext* context = CModelContext::current())
        if (const std::vector<C2DMesh*>* documentGroups = context->groups())
            groups = *documentGroups;
    refreshVerticesLockState(groups);
}

// A lock held by another group wins, so unlocking this object leaves a vertex locked while a
// locked group still contains it. Otherwise the vertex takes this object's own lock state, except
// that a vertex owned by an object of KindStaple keeps the state it has.
void C2DMesh::refreshVerticesLockState(const std::vector<C2DMesh*>& groups)
{
    for (C2DVertex* v : vertices) {
        bool lockedElsewhere = false;
        for (C2DMesh* g : groups)
            if (g && g != this && g->isLocked && g->contains(v)) {
                lockedElsewhere = true;
                break;
            }
        if (lockedElsewhere)
            v->isLocked = true;
        else if (!(v->owner && v->owner->kind == C2DMeshRenderBase::KindStaple))
            v->isLocked = isLocked;
    }
}

// The flag ends true only when the renderer allows control points and at least one vertex has
// editable ones. The validation writes the flag as well, so both paths leave it up to date.
bool C2DMesh::refreshControlPointState()
{
    hasEditableControlPoints = renderer && renderer->isControlPointsAllowed() && validateControlPointState();
    return hasEditableControlPoints;
}

bool C2DMesh::validateControlPointState()
{
    hasEditableControlPoints = false;
    for (C2DVertex* v : vertices)
        if (v->isControlPointsEditables) {
            hasEditableControlPoints = true;
            break;
        }
    return hasEditableControlPoints;
}

// An empty object, or one without a context, counts as not selected.
bool C2DMesh::isFullySelected() const
{
    if (vertices.empty())
        return false;
    CModelContext* context = CModelContext::of(this);
    if (!context)
        return false;
    for (C2DVertex* v : vertices)
        if (!context->isSelected(v))
            return false;
    return true;
}

// The index i must be the position of v in its owner's list, since the count comes from the owner.
// Each spline segment takes four Bezier points, the middle two being its control points, so vertex
// 2 reads point 6 from the segment before it and point 9 from the one after.
void C2DMesh::setControlPointsFromSpline(C2DVertex* v, int i, const CSplineCubicInterpolation& spline)
{
    const int count = int(v->owner ? v->owner->getCount() : 0);
    if (count < 2 || i < 0 || spline.getSegmentCount() == 0) {
        v->resetControlPoints(true, true);
        return;
    }
    const QPointF position(v->x, v->y);
    QPointF cp1;
    if (i > 0)
        cp1 = spline.getBezierPoint(unsigned(4 * (i - 1) + 2));
    else
        cp1 = position - (spline.getBezierPoint(1) - position);
    QPointF cp2;
    if (i == count - 1)
        cp2 = position - (cp1 - position);
    else
        cp2 = spline.getBezierPoint(unsigned(4 * i + 1));
    v->cp1x = float(cp1.x());
    v->cp1y = float(cp1.y());
    v->cp2x = float(cp2.x());
    v->cp2y = float(cp2.y());
}

// Turning it on gives each eligible vertex a handle object with two vertices, one per control
// point. The list can hold vertices of other objects, so the renderer, the spline and the
// refreshed state are taken from each vertex's owner.
void C2DMesh::setControlPointsEditable(bool on)
{
    if (on) {
        CModelContext* context = CModelContext::of(this);
        const long long frame = context ? context->currentFrame() : 0;
        // A handle object lives in the current key frame: with no key frame
        // to hold it, none is made and the control points stay as they are.
        CFrame* keyFrame = context ? context->currentKeyFrame() : nullptr;
        const std::vector<C2DVertex*> list = vertices;
        // Making handles moves no vertex, so one spline per object serves
        // all of its vertices.
        std::unordered_map<C2DMesh*, std::unique_ptr<CSplineCubicInterpolation>> splines;
        for (C2DVertex* v : list) {
            C2DMesh* vOwner = v->owner;
            if (v->isControlPointsEditables || !vOwner || !vOwner->renderer
                || !vOwner->renderer->isControlPointsAllowed() || vOwner->hasDummyNature() || !keyFrame)
                continue;
            C2DMesh* handle = context->createHandleObject();
            if (!handle)
                continue;
            {
                std::unique_ptr<CSplineCubicInterpolation>& spline = splines[vOwner];
                if (!spline)
                    spline = std::make_unique<CSplineCubicInterpolation>(vOwner, vOwner->isClosed, false);
                // This has to come first: the handle's two vertices are created below at the
                // control points it writes.
                setControlPointsFromSpline(v, v->getIndex(), *spline);
            }
            v->isControlPointsEditables = true;
            v->dummy = handle;
            keyFrame->add(handle);
            C2DVertex* h0 = handle->addPoint(v->cp1x, v->cp1y, nullptr, -1);
            C2DVertex* h1 = handle->addPoint(v->cp2x, v->cp2y, nullptr, -1);
            h0->makePointsFollowMe(v, false);
            h1->makePointsFollowMe(v, true);
            handle->makesVertexFollowMe(v);
            handle->saveKeyFrame(frame);
            h0->applyToAllKeyFrames(false);
            h1->applyToAllKeyFrames(false);
            v->updateDummie();
            vOwner->refreshControlPointState();
        }
    } else {
        const std::vector<C2DVertex*> list = vertices;
        for (C2DVertex* v : list)
            if (v->isControlPointsEditables)
                v->setEditableControlPoint(false);
    }
    refreshControlPointState();
}

// Vertices with editable control points keep what the user set. Vertices of other objects are
// skipped as well, because i counts in this list while the spline step works with the owner's
// count.
void C2DMesh::updateCubicControlPoints()
{
    if (vertices.size() < 2) {
        for (C2DVertex* v : vertices)
            if (!v->isControlPointsEditables)
                v->resetControlPoints(true, true);
        return;
    }
    CSplineCubicInterpolation spline(this, isClosed, false);
    for (size_t i = 0; i < vertices.size(); ++i) {
        C2DVertex* v = vertices[i];
        if (v->isControlPointsEditables || v->owner != this)
            continue;
        setControlPointsFromSpline(v, int(i), spline);
    }
}

void C2DMesh::MakeStraightLineBetweenTwoVertices(C2DVertex* a, C2DVertex* b)
{
    if (!a || !b)
        return;
    // Both ends need a handle object before one can be pulled. An end that still has none, or one
    // with fewer than two vertices, is left as it is and not marked as a line.
    if (!b->isControlPointsEditables)
        b->setEditableControlPoint(true);
    if (!a->isControlPointsEditables)
        a->setEditableControlPoint(true);
    // The control point of each end that faces the other end is pulled onto
    // its own vertex: a's second and b's first.
    auto pullHandleOntoVertex = [](C2DVertex* v, size_t handleIndex) {
        if (!v->dummy || v->dummy->getCount() < 2)
            return;
        C2DVertex* h = v->dummy->vertices[handleIndex];
        h->x = v->x;
        h->y = v->y;
        h->updateFollowingPoints();
        v->isLine = true;
    };
    // Handle vertex 1 faces the next vertex and 0 the previous one, so a has to come before b
    // along the outline.
    pullHandleOntoVertex(a, 1);
    pullHandleOntoVertex(b, 0);
}

// Sets all three links: this object to the vertex, the vertex to this object, and the entry in the
// owner's list. A refused vertex leaves the present link unchanged, and null clears only this
// object's side.
void C2DMesh::makesVertexFollowMe(C2DVertex* v)
{
    if (v && v->owner && v->owner->hasDummyNature()) {
        qWarning() << "A handle object cannot follow a vertex of another handle object";
        return;
    }
    vertexFollowingMe = v;
    if (v) {
        if (v->owner)
            v->owner->addDummie(this);
        v->dummy = this;
    }
}

void C2DMesh::makesVertexUnfollow()
{
    if (vertexFollowingMe && vertexFollowingMe->owner)
        vertexFollowingMe->owner->removeDummie(this);
    vertexFollowingMe = nullptr;
}

void C2DMesh::addDummie(C2DMesh* h)
{
    if (h && !listContains(dummies(), h))
        editLinks().dummies.push_back(h);
}

void C2DMesh::removeDummie(C2DMesh* h)
{
    if (links)
        eraseFirst(links->dummies, h);
}

C2DMesh* C2DMesh::getMeshFollowingMe() const
{
    return vertexFollowingMe ? vertexFollowingMe->owner : nullptr;
}

bool C2DMesh::hasDummyNature() const
{
    return renderer && renderer->hasDummyNature();
}

bool C2DMesh::hasBrushNature() const
{
    return renderer && renderer->hasBrushNature();
}

bool C2DMesh::hasPenNature() const
{
    return renderer && renderer->hasPenNature();
}

// Hands the indexes over once: the list is replaced by an empty one, so a second call returns
// nothing.
std::vector<int> C2DMesh::takePendingBrushIndexes()
{
    if (!links)
        return {};
    std::vector<int> indexes(links->pendingBrushIndexes.cbegin(), links->pendingBrushIndexes.cend());
    links->pendingBrushIndexes = QVector<int>();
    return indexes;
}

void C2DMesh::clearPendingBrushIndexes()
{
    if (links)
        links->pendingBrushIndexes.clear();
}

// Makes the link on both sides. addSurface fills only the surface side, so linking should start
// here, and a brush that is already listed changes nothing.
void C2DMesh::addBrush(C2DMesh* b)
{
    if (!b || listContains(brushes(), b))
        return;
    editLinks().brushes.push_back(b);
    b->addSurface(this);
}

void C2DMesh::addSurface(C2DMesh* s)
{
    if (s && !listContains(surfaces(), s))
        editLinks().surfaces.push_back(s);
}

void C2DMesh::removeBrush(C2DMesh* b)
{
    if (!b || !listContains(brushes(), b))
        return;
    if (b->links)
        eraseFirst(b->links->surfaces, this);
    // The links block exists here, because b was found in the brush list above.
    eraseFirst(links->brushes, b);
}

// One-sided: the brushes dropped here still list this object as a surface, whereas removeBrush
// undoes both sides.
void C2DMesh::forgetBrushes()
{
    if (links)
        links->brushes.clear();
}

void C2DMesh::forgetSurfaces()
{
    if (links)
        links->surfaces.clear();
}

void C2DMesh::removeSurface(C2DMesh* s)
{
    if (links)
        eraseFirst(links->surfaces, s);
}

bool C2DMesh::containEraser() const
{
    for (C2DMesh* b : brushes())
        if (b && b->renderer && b->renderer->kind == C2DMeshRenderBase::KindEraser)
            return true;
    return false;
}

bool C2DMesh::containOpaqueBrush() const
{
    for (C2DMesh* b : brushes())
        if (b && b->isOpaque)
            return true;
    return false;
}

void C2DMesh::applyFillCollorToAllPenColor()
{
    for (C2DVertex* v : vertices)
        if (v->pen)
            v->pen->applyColorToTexture(fillColor());
}

// Uses the colour of each vertex, where the fill variant applies one colour to all pens.
void C2DMesh::applyForegroundCollorToAllPenColor()
{
    for (C2DVertex* v : vertices)
        if (v->pen)
            v->pen->applyColorToTexture(v->color);
}

// Appends to the vertices already here rather than replacing them. addPoint gives each new vertex
// its own copy of the pen and a colour from this object, which the source vertex's colour then
// overwrites.
void C2DMesh::copyFrom(C2DMesh* source, bool compressKeyframes)
{
    if (!source || source == this)
        return;
    for (C2DVertex* s : source->vertices) {
        C2DVertex* c = addPoint(s->x, s->y, s->pen, -1);
        c->isLine = s->isLine;
        c->color = s->color;
        c->cp1x = s->cp1x;
        c->cp1y = s->cp1y;
        c->cp2x = s->cp2x;
        c->cp2y = s->cp2y;
        c->copyAllKeyFramesFrom(s, compressKeyframes);
        if (s->isTextureFrozen) {
            c->isTextureFrozen = true;
            c->editFrozenStampCounts() = s->frozenStampCounts();
        }
    }
    kind = source->kind;
    isClosed = source->isClosed;
    isOpaque = source->isOpaque;
    renderer = source->renderer;
    if (renderer)
        kind = renderer->kind;
    hasBrushCorrection = source->hasBrushCorrection;
    // The colours and noise scaling are copied. A copy whose other settings
    // (name, growing end, properties) are its original's then holds the
    // very same settings, and shares the original's block rather than
    // making one of its own (undo snapshots copy every object).
    if (name() == source->name() && getOrientation() == source->getOrientation()
        && properties() == source->properties()) {
        // The block is shared, not copied; the first differing write to either object splits it in
        // editAttributes.
        sharedAttributes = source->sharedAttributes;
        return;
    }
    setFillColor(source->fillColor());
    setForegroundColor(source->foregroundColor());
    setPositionNoiseWidthScaling(source->positionNoiseWidthScaling());
}

// Brushes are duplicated one level deep, without brushes of their own. Without a context no handle
// object can be made, so the copy comes back without editable control points. The copy is not
// added to a frame here.
C2DMesh* C2DMesh::duplicate(float, float, bool withBrushes, bool compressKeyframes)
{
    auto* copy = new C2DMesh(renderer);
    copy->copyFrom(this, compressKeyframes);
    if (withBrushes)
        for (C2DMesh* b : brushes())
            if (b)
                copy->addBrush(b->duplicate(0, 0, false, false));

    CModelContext* context = CModelContext::of(this);
    if (!context)
        return copy;
    for (C2DMesh* h : dummies()) {
        if (!h || !h->renderer || h->renderer->kind != C2DMeshRenderBase::KindHandle || !h->vertexFollowingMe)
            continue;
        C2DVertex* v = h->vertexFollowingMe;
        auto it = std::find(vertices.begin(), vertices.end(), v);
        if (it == vertices.end())
            continue;
        // copyFrom added the vertices in the same order to an empty list, so position i pairs a
        // vertex with its copy.
        const size_t i = size_t(it - vertices.begin());
        if (i >= copy->vertices.size())
            continue;
        C2DMesh* handle = context->createHandleObject();
        if (!handle)
            return copy;
        handle->setInternalRef(h);
        C2DVertex* h0 = handle->addPoint(v->cp1x, v->cp1y, nullptr, -1);
        C2DVertex* h1 = handle->addPoint(v->cp2x, v->cp2y, nullptr, -1);
        C2DVertex* c = copy->vertices[i];
        c->isControlPointsEditables = true;
        c->cp1x = h0->x;
        c->cp1y = h0->y;
        c->cp2x = h1->x;
        c->cp2y = h1->y;
        if (handle->vertices.size() == h->vertices.size())
            for (size_t k = 0; k < handle->vertices.size(); ++k)
                handle->vertices[k]->copyAllKeyFramesFrom(h->vertices[k], false);
        h0->makePointsFollowMe(c, false);
        h1->makePointsFollowMe(c, true);
        // Links the handle object to the copied vertex by hand: this pointer, the entry in the
        // copy's list and the vertex's own pointer are the same three links that
        // makesVertexFollowMe sets.
        handle->vertexFollowingMe = c;
        copy->addDummie(handle);
        c->dummy = handle;
        copy->hasEditableControlPoints = true;
    }
    return copy;
}
