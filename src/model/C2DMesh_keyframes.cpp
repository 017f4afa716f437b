// Keyframe operations over the vertices an object lists: storing and
// loading a frame, marking frames absent and the frame-range commands.
#include "model/C2DMesh.h"

#include <QDebug>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "model/C2DMeshRenderBase.h"
#include "model/CPen.h"
#include "model/CModelContext.h"
#include "platform/CPlatform.h"
#include "platform/CWorkerThreads.h"

namespace {

bool isSkipped(const C2DVertex* v, const C2DMeshRenderBase* skip)
{
    return skip && v->owner && v->owner->renderer == skip;
}

void clearPosition(C2DVertexKeyFrame& k)
{
    k.x = k.y = 0;
    k.cp1x = k.cp1y = k.cp2x = k.cp2y = 0;
    k.invalid = true;
}

// Extends a vertex to every frame given; false when one is refused.
bool extendTo(C2DVertex* v, std::initializer_list<long long> frames)
{
    for (long long f : frames)
        if (!v->createNecessaryKeyFramesFor(f, false))
            return false;
    return true;
}

// Frames lo..hi of every vertex, copied out before a range operation
// overwrites them; `ready` is false for a vertex whose keyframes could not
// be extended to the frames the operation touches (it gets no copy).
struct KeyFrameRange {
    std::vector<QVector<C2DVertexKeyFrame>> buffers;
    std::vector<bool> ready;
};

KeyFrameRange copyOutRange(const std::vector<C2DVertex*>& vertices, long long lo, long long hi, long long last)
{
    KeyFrameRange range{std::vector<QVector<C2DVertexKeyFrame>>(vertices.size()),
                        std::vector<bool>(vertices.size(), false)};
    for (size_t i = 0; i < vertices.size(); ++i)
        range.ready[i] = extendTo(vertices[i], {lo, hi, last});
    for (size_t i = 0; i < vertices.size(); ++i)
        if (range.ready[i])
            range.buffers[i] = vertices[i]->keyframes.mid(int(lo), int(hi - lo + 1));
    return range;
}

bool controlPointsDiffer(float a, float b)
{
    if (std::isnan(a) || std::isnan(b))
        return false;
    return a != b;
}

bool freeSpanDiffers(const C2DVertexKeyFrame& a, const C2DVertexKeyFrame& b)
{
    if (a.x != b.x || a.y != b.y || a.invalid != b.invalid || a.penWidth != b.penWidth)
        return true;
    if (std::isnan(a.cp1x) || std::isnan(b.cp1x) || std::isnan(a.cp1y) || std::isnan(b.cp1y)
        || std::isnan(a.cp2x) || std::isnan(b.cp2x) || std::isnan(a.cp2y) || std::isnan(b.cp2y))
        return false;
    return controlPointsDiffer(a.cp1x, b.cp1x) || controlPointsDiffer(a.cp1y, b.cp1y)
        || controlPointsDiffer(a.cp2x, b.cp2x) || controlPointsDiffer(a.cp2y, b.cp2y);
}

// What a vertex draws with, bit for bit (NaN equals itself), to tell
// whether loading a frame changed it.
struct DrawnState {
    float values[9] = {};
    bool absent = false;

    explicit DrawnState(const C2DVertex* v)
    {
        const float pen[3] = {v->pen ? v->pen->width : 0.0f, v->pen ? v->pen->angle : 0.0f,
                              v->pen ? v->getNatureAlpha() : 1.0f};
        const float read[9] = {v->x, v->y, v->cp1x, v->cp1y, v->cp2x, v->cp2y, pen[0], pen[1], pen[2]};
        std::memcpy(values, read, sizeof values);
        absent = v->owner && v->owner->isInvalid;
    }
    bool operator==(const DrawnState& other) const
    {
        return absent == other.absent && std::memcmp(values, other.values, sizeof values) == 0;
    }
};

bool isExcluded(const std::vector<C2DVertex*>& excluded, const C2DVertex* v)
{
    return std::find(excluded.begin(), excluded.end(), v) != excluded.end();
}

// Whether a load of `k` into v writes what v holds already: positions,
// presence, and the pen's width, angle and alpha with nothing to repair.
bool showsKey(const C2DVertex* v, const C2DVertexKeyFrame& k)
{
    const float shown[6] = {v->x, v->y, v->cp1x, v->cp1y, v->cp2x, v->cp2y};
    const float kept[6] = {k.x, k.y, k.cp1x, k.cp1y, k.cp2x, k.cp2y};
    if (std::memcmp(shown, kept, sizeof shown) != 0 || (v->owner && v->owner->isInvalid != k.invalid))
        return false;
    if (!v->pen)
        return true;
    if (std::isnan(k.penAngle) || !(k.alpha >= 0 && k.alpha <= 1))
        return false;
    const float pen[3] = {v->pen->width, v->pen->angle, v->getNatureAlpha()};
    const float keptPen[3] = {k.penWidth, k.penAngle, k.alpha};
    return std::memcmp(pen, keptPen, sizeof pen) == 0;
}

// Whether a handle vertex's control point holds the handle's position.
bool followerAgrees(const C2DVertex* handle)
{
    const float* x = handle->getFollowX();
    const float* y = handle->getFollowY();
    return !x || (std::memcmp(x, &handle->x, sizeof(float)) == 0 && std::memcmp(y, &handle->y, sizeof(float)) == 0);
}

// What loading frame `to` into an object that has just been stored does:
// - Nothing: every vertex holds one keyframe for all frames, reaching
//   `to`, equal to what it shows (and the control points its handle object
//   sets on a load are those it has);
// - Extends: the same, but the keyframes are to be extended to `to` with
//   copies of that one, which is all the load would change;
// - Loads: anything else.
enum class LoadEffect { Nothing, Extends, Loads };

LoadEffect loadEffect(const C2DVertex* v, long long to)
{
    const C2DVertexKeyFrameArray& keys = v->keyframes;
    if (keys.hasBlock() || keys.isEmpty() || !showsKey(v, keys.at(0)))
        return LoadEffect::Loads;
    if (v->isControlPointsEditables && v->dummy && v->dummy->getCount() == 2
        && !(followerAgrees(v->dummy->vertices[0]) && followerAgrees(v->dummy->vertices[1])))
        return LoadEffect::Loads;
    return keys.size() <= to ? LoadEffect::Extends : LoadEffect::Nothing;
}

// The same for an object; a handle object is whole (two handle vertices
// on the control points of the vertex it drives, whose handle it is), so
// that the load of that vertex puts the control points where the handle's
// would.
LoadEffect objectLoadEffect(const C2DMesh* object, bool handles, long long to)
{
    if (!C2DVertex::isFrameInRange(to))
        return LoadEffect::Loads;
    LoadEffect effect = LoadEffect::Nothing;
    if (handles) {
        const C2DVertex* driven = object->vertexFollowingMe;
        if (!driven || driven->dummy != object || !driven->isControlPointsEditables || object->getCount() != 2)
            return LoadEffect::Loads;
        for (const C2DVertex* v : object->vertices) {
            const float* x = v->getFollowX();
            if ((x != &driven->cp1x && x != &driven->cp2x) || !followerAgrees(v))
                return LoadEffect::Loads;
        }
        if (!driven->keyframes.isEmpty() && driven->keyframes.size() <= to)
            effect = LoadEffect::Extends;
    }
    for (const C2DVertex* v : object->vertices) {
        const LoadEffect own = loadEffect(v, to);
        if (own == LoadEffect::Loads)
            return own;
        if (own == LoadEffect::Extends)
            effect = own;
    }
    return effect;
}

// Whether the stores of the handle objects driving the object's vertices
// leave its keyframes as its own store left them: each drives a vertex of
// it whose handle it is, with two handle vertices, which its load effect
// found on the control points they follow.
bool handlesChecked(const C2DMesh* object)
{
    for (const C2DMesh* handle : object->dummies()) {
        const C2DVertex* driven = handle->getVertexFollowingMe();
        if (!driven || driven->owner != object || driven->dummy != handle || !driven->isControlPointsEditables
            || handle->getCount() != 2)
            return false;
    }
    return true;
}

// What a handle object's store may change in the vertex it drives.
struct DrivenState {
    explicit DrivenState(const C2DVertex* v, long long frame)
        : size(v->keyframes.size()), block(v->keyframes.hasBlock()),
          key(frame >= 0 && frame < size ? v->keyframes.at(int(frame)) : C2DVertexKeyFrame())
    {
        const float read[4] = {v->cp1x, v->cp1y, v->cp2x, v->cp2y};
        std::memcpy(controlPoints, read, sizeof controlPoints);
    }
    bool operator==(const DrivenState& other) const
    {
        return size == other.size && block == other.block && key.invalid == other.key.invalid
               && std::memcmp(&key, &other.key, 9 * sizeof(float)) == 0
               && std::memcmp(controlPoints, other.controlPoints, sizeof controlPoints) == 0;
    }
    int size;
    bool block;
    C2DVertexKeyFrame key;
    float controlPoints[4];
};

// The visit of the objects [first, last) in their order: the same as every
// object storing frame `from` and then every object loading frame `to`.
bool visitInOrder(C2DMesh* const* first, C2DMesh* const* last, long long from, long long to)
{
    const size_t count = size_t(last - first);
    // What each object's load would do, as found right after its store
    // while it is at hand; and the objects whose state the store of a
    // handle object changed (those found earlier are loaded).
    std::vector<LoadEffect> effects(count, LoadEffect::Loads);
    std::unordered_set<const C2DMesh*> changedSince;
    for (size_t i = 0; i < count; ++i) {
        C2DMesh* object = first[i];
        if (!object)
            continue;
        const bool handles = object->hasDummyNature();
        C2DVertex* driven = handles ? object->vertexFollowingMe : nullptr;
        if (handles) {
            // The store puts the control point each handle vertex follows
            // on the handle, and stores the state of the vertex it drives.
            for (const C2DVertex* v : object->vertices)
                if (!followerAgrees(v) && v->getFollowed()->owner)
                    changedSince.insert(v->getFollowed()->owner);
        }
        if (driven) {
            const DrivenState before(driven, from);
            object->saveKeyFrame(from);
            if (!(DrivenState(driven, from) == before) && driven->owner)
                changedSince.insert(driven->owner);
        } else {
            object->saveKeyFrame(from);
        }
        effects[i] = objectLoadEffect(object, handles, to);
        // An object whose keyframes no later store changes is extended now,
        // while its vertices are at hand, instead of in a second walk over
        // every vertex. A handle object's vertices are written by its own
        // store alone; the vertex it drives is extended with the object
        // holding it (after that object's store), unless that came first.
        if (effects[i] == LoadEffect::Extends && !changedSince.count(object)) {
            if (!handles && handlesChecked(object)) {
                object->createNecessaryKeyFramesFor(to);
                effects[i] = LoadEffect::Nothing;
            } else if (handles) {
                for (C2DVertex* v : object->vertices)
                    v->keyframes.extendRepeatingLast(int(to + 1), false);
                if (driven->keyframes.size() > to)
                    effects[i] = LoadEffect::Nothing;
            }
        }
    }
    bool changed = false;
    for (size_t i = 0; i < count; ++i) {
        C2DMesh* object = first[i];
        if (!object)
            continue;
        const LoadEffect effect = changedSince.count(object) ? LoadEffect::Loads : effects[i];
        if (effect == LoadEffect::Extends)
            object->createNecessaryKeyFramesFor(to);
        else if (effect == LoadEffect::Loads && object->loadKeyFrame(to, false))
            changed = true;
    }
    return changed;
}

// Whether `handle` is the whole handle object of v, alone in reaching into
// its owner: each of its vertices belongs to it, has no handle of its own
// and follows a control point of v if any.
bool isHandleOfVertexOnly(const C2DMesh* handle, const C2DVertex* v)
{
    if (!handle->hasDummyNature() || handle->vertexFollowingMe != v)
        return false;
    for (const C2DVertex* hv : handle->vertices)
        if (!hv || hv->owner != handle || hv->dummy || (hv->getFollowed() && hv->getFollowed() != v))
            return false;
    return true;
}

// The number of objects from `at` on that a visit touches apart from every
// other object: an object (or a null entry) and the handle objects of its
// vertices, which follow it in the list in the order of those vertices.
// The object's vertices are its own (what one follows is read only when its
// owner is a handle object), its list of handle objects holds only those,
// and each handle object reaches nothing but its vertex. 0 when the objects
// at `at` reach further.
size_t unitLength(C2DMesh* const* at, C2DMesh* const* last)
{
    const C2DMesh* object = *at;
    if (!object)
        return 1;
    if (object->hasDummyNature())
        return 0;
    C2DMesh* const* handles = at + 1;
    C2DMesh* const* next = handles;
    for (const C2DVertex* v : object->vertices) {
        if (!v || v->owner != object)
            return 0;
        if (!v->dummy)
            continue;
        if (next == last || *next != v->dummy || !isHandleOfVertexOnly(v->dummy, v))
            return 0;
        ++next;
    }
    for (const C2DMesh* listed : object->dummies())
        if (std::find(handles, next, listed) == next)
            return 0;
    return size_t(next - at);
}

// Whether [first, last) is made of such units whole.
bool isMadeOfUnits(C2DMesh* const* first, C2DMesh* const* last)
{
    while (first != last) {
        const size_t length = unitLength(first, last);
        if (length == 0)
            return false;
        first += length;
    }
    return true;
}

// The list cut into `parts` pieces of about the same length, each cut
// before an object that is no handle object: where a unit would start.
std::vector<size_t> cutsBeforeObjects(const std::vector<C2DMesh*>& objects, size_t parts)
{
    std::vector<size_t> cuts{0};
    for (size_t p = 1; p < parts; ++p) {
        size_t at = std::max(cuts.back() + 1, objects.size() * p / parts);
        while (at < objects.size() && objects[at] && objects[at]->hasDummyNature())
            ++at;
        if (at >= objects.size())
            break;
        cuts.push_back(at);
    }
    cuts.push_back(objects.size());
    return cuts;
}

// How a visit of the list goes: cut into parts visited side by side on
// `threads` threads, or in order on this thread when `cuts` is empty.
struct VisitPlan {
    std::vector<size_t> cuts;
    int threads = 1;
};

// Parts are visited side by side when each is made of whole units: no unit
// reaches into another, so each part's visit in its order leaves exactly
// what the visit of the whole list leaves. The frame's list holds each
// object once (it frees each once). Frames out of range are refused with a
// warning, in order.
VisitPlan planVisit(const std::vector<C2DMesh*>& objects, long long from, long long to)
{
    const size_t perPart = std::max<size_t>(C2DMesh::ObjectsPerVisitPart, 1);
    if (objects.size() / perPart < 2 || !C2DVertex::isFrameInRange(from) || !C2DVertex::isFrameInRange(to))
        return {};
    const int processors = CPlatform::UsableProcessorCount();
    VisitPlan plan;
    plan.threads = std::min(8, processors);
    if (plan.threads < 2)
        return {};
    plan.cuts = cutsBeforeObjects(objects, std::min(objects.size() / perPart, size_t(4 * processors)));
    if (plan.cuts.size() < 3)
        return {};
    C2DMesh* const* first = objects.data();
    std::atomic<bool> units{true};
    CWorkerThreads::forEach(plan.cuts.size() - 1, plan.threads, [&](size_t p) {
        if (units && !isMadeOfUnits(first + plan.cuts[p], first + plan.cuts[p + 1]))
            units = false;
    });
    if (!units)
        return {};
    return plan;
}

} // namespace

size_t C2DMesh::ObjectsPerVisitPart = 32768;

bool C2DMesh::isVisitedInParts(const std::vector<C2DMesh*>& objects)
{
    return !planVisit(objects, 0, 0).cuts.empty();
}

bool C2DMesh::visitKeyFrame(const std::vector<C2DMesh*>& objects, long long from, long long to)
{
    C2DMesh* const* first = objects.data();
    const VisitPlan plan = planVisit(objects, from, to);
    if (plan.cuts.empty())
        return visitInOrder(first, first + objects.size(), from, to);
    std::atomic<bool> changed{false};
    CWorkerThreads::forEach(plan.cuts.size() - 1, plan.threads, [&](size_t p) {
        // Each part counts its keyframe writes once, at its end.
        const C2DVertexKeyFrameArray::WriteBatch batch;
        if (visitInOrder(first + plan.cuts[p], first + plan.cuts[p + 1], from, to))
            changed = true;
    });
    return changed.load();
}

void C2DMesh::saveKeyFrame(long long frame)
{
    for (C2DVertex* v : vertices) {
        const int before = v->keyframes.size();
        if (!v->createNecessaryKeyFramesFor(frame, false))
            continue;
        if (before == 1)
            for (long long f = frame - 1; f >= 0; --f)
                v->invalidateKeyFrame(f);
        v->saveToKeyFrame(frame);
    }
}

bool C2DMesh::loadKeyFrame(long long frame, bool markInvalid)
{
    bool changed = false;
    for (C2DVertex* v : vertices) {
        if (!v->createNecessaryKeyFramesFor(frame, markInvalid))
            continue;
        if (changed) {
            v->loadFromKeyFrame(frame);
            continue;
        }
        const DrawnState before(v);
        v->loadFromKeyFrame(frame);
        changed = !(DrawnState(v) == before);
    }
    return changed;
}

void C2DMesh::createNecessaryKeyFramesFor(long long frame)
{
    for (C2DVertex* v : vertices)
        v->createNecessaryKeyFramesFor(frame, false);
}

void C2DMesh::setFrameCount(unsigned int count)
{
    if (count < 1 || count > C2DVertex::MaxFrameCount) {
        qWarning() << "setFrameCount: frame count" << count << "refused";
        return;
    }
    for (C2DVertex* v : vertices) {
        v->createNecessaryKeyFramesFor((long long)count - 1, false);
        if (v->keyframes.size() > int(count))
            v->keyframes.resize(int(count));
    }
}

int C2DMesh::getFrameCount() const
{
    return vertices.empty() ? 0 : vertices.front()->keyframes.size();
}

bool C2DMesh::isInvalidAtFrame(long long frame) const
{
    for (C2DVertex* v : vertices)
        if (v->isInvalidAtFrame(frame))
            return true;
    return false;
}

void C2DMesh::copyKeyFrame(long long from, long long to)
{
    if (from < 0 || to < 0)
        return;
    for (C2DVertex* v : vertices) {
        if (v->keyframes.size() <= from || v->keyframes.size() <= to)
            return;
        if (v->owner && v->owner != this
            && v->keyframes.at(int(from)).invalid != v->keyframes.at(int(to)).invalid)
            v->owner->copyKeyFrame(from, to);
        v->copyKeyFrameFromTo(from, to);
    }
}

void C2DMesh::invalidateFrame(long long frame, long long currentFrame, C2DMeshRenderBase* skip)
{
    for (C2DVertex* v : vertices) {
        if (isSkipped(v, skip))
            continue;
        if (!v->createNecessaryKeyFramesFor(frame, false))
            continue;
        clearPosition(v->keyframes[int(frame)]);
        if (frame == currentFrame && v->owner)
            v->owner->isInvalid = true;
    }
    if (frame == currentFrame)
        isInvalid = true;
}

void C2DMesh::invalidateFrameRange(long long start, long long end, long long currentFrame, C2DMeshRenderBase* skip)
{
    if (end < start || start < 0 || end < 0 || vertices.empty())
        return;
    const bool coversCurrent = currentFrame >= start && currentFrame <= end;
    for (C2DVertex* v : vertices) {
        if (isSkipped(v, skip))
            continue;
        if (!v->createNecessaryKeyFramesFor(end, false))
            continue;
        C2DVertexKeyFrame* data = v->keyframes.data();
        for (long long f = start; f <= end; ++f)
            clearPosition(data[f]);
        if (coversCurrent) {
            isInvalid = true;
            if (v->owner)
                v->owner->isInvalid = true;
        }
    }
}

void C2DMesh::copyKeyFrameRangeTo(long long a, long long b, long long to, bool clearSource, bool reverse)
{
    const long long lo = std::min(a, b);
    const long long hi = std::max(a, b);
    if (lo < 0 || to < 0 || !C2DVertex::isFrameInRange(to + (hi - lo))) {
        qWarning() << "copyKeyFrameRangeTo: range" << a << b << "to" << to << "refused";
        return;
    }
    const int n = int(hi - lo + 1);

    const KeyFrameRange range = copyOutRange(vertices, lo, hi, to + (hi - lo));
    const std::vector<QVector<C2DVertexKeyFrame>>& buffers = range.buffers;
    const std::vector<bool>& ready = range.ready;
    if (clearSource)
        for (size_t i = 0; i < vertices.size(); ++i)
            if (ready[i]) {
                C2DVertexKeyFrame* data = vertices[i]->keyframes.data();
                for (long long f = lo; f <= hi; ++f)
                    data[f] = C2DVertexKeyFrame::cleared();
            }
    for (size_t i = 0; i < vertices.size(); ++i) {
        if (!ready[i])
            continue;
        C2DVertexKeyFrame* data = vertices[i]->keyframes.data();
        const QVector<C2DVertexKeyFrame>& buffer = buffers[i];
        for (int j = 0; j < n; ++j)
            data[to + j] = buffer.at(reverse ? n - 1 - j : j);
    }
}

void C2DMesh::stretchKeyFrameRangeTo(long long a, long long b, long long to, int factor)
{
    if (factor <= 0)
        return;
    const long long lo = std::min(a, b);
    const long long hi = std::max(a, b);
    if (lo < 0 || to < 0 || hi - lo >= C2DVertex::MaxFrameCount
        || !C2DVertex::isFrameInRange((hi - lo) * factor + to)) {
        qWarning() << "stretchKeyFrameRangeTo: range" << a << b << "to" << to << "by" << factor << "refused";
        return;
    }
    const int n = int(hi - lo + 1);

    const KeyFrameRange range = copyOutRange(vertices, lo, hi, (hi - lo) * factor + to);
    const std::vector<QVector<C2DVertexKeyFrame>>& buffers = range.buffers;
    const std::vector<bool>& ready = range.ready;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const QVector<C2DVertexKeyFrame>& buffer = buffers[i];
        if (!ready[i] || buffer.size() < 2)
            continue;
        C2DVertexKeyFrame* data = vertices[i]->keyframes.data();
        for (int h = 0; h < n - 1; ++h)
            for (int k = 0; k < factor; ++k)
                data[to + (long long)h * factor + k].linearInterpolateTo(buffer.at(h), buffer.at(h + 1), float(k + 1),
                                                                         float(factor), CMathCommon::Linear);
    }
}

C2DMesh::InterpolationResult C2DMesh::interpolateKeyFrameRangeTo(long long start, long long end, int mode,
                                                                 bool clearMarkers, std::vector<C2DVertex*> excluded,
                                                                 CMathCommon::ENonLinearInterpolationTypes type)
{
    CModelContext* context = CModelContext::current();
    const QVector<CKeyFrame> markers = context ? context->markersInOrder() : QVector<CKeyFrame>();
    const InterpolationResult result = interpolateKeyFrameRangeWithMarkers(start, end, mode, markers, excluded, type);
    if (clearMarkers && context)
        context->clearMarkers();
    return result;
}

C2DMesh::InterpolationResult C2DMesh::interpolateKeyFrameRangeWithMarkers(
    long long start, long long end, int mode, const QVector<CKeyFrame>& markers,
    const std::vector<C2DVertex*>& excluded, CMathCommon::ENonLinearInterpolationTypes type)
{
    InterpolationResult result;

    if (markers.size() >= 2) {
        result.usedMarkers = true;
        // The arrays are extended to the last marker a span reads, so that
        // no span reads past the end of an array.
        long long needed = std::max(start, end);
        for (int m = 0; m + 1 < markers.size(); ++m) {
            const long long f0 = markers[m].frame, f1 = markers[m + 1].frame;
            if (f0 >= 0 && f1 > f0 + 1 && f0 + 1 <= end && f1 - 1 >= start)
                needed = std::max(needed, f1);
        }
        if (needed < 0)
            return result;
        for (C2DVertex* v : vertices)
            v->createNecessaryKeyFramesFor(needed, false);

        for (int m = 0; m + 1 < markers.size(); ++m) {
            const long long f0 = markers[m].frame;
            const long long f1 = markers[m + 1].frame;
            if (f0 < 0 || f1 <= f0)
                continue;
            const long long first = std::max(f0 + 1, start);
            const long long last = std::min(f1 - 1, end);
            if (first > last)
                continue;
            const auto easing = CMathCommon::ENonLinearInterpolationTypes(markers[m].interpolationType);
            for (C2DVertex* v : vertices) {
                if (isExcluded(excluded, v) || v->keyframes.size() <= f1)
                    continue;
                const C2DVertexKeyFrame from = v->keyframes.at(int(f0));
                const C2DVertexKeyFrame to = v->keyframes.at(int(f1));
                C2DVertexKeyFrame* data = v->keyframes.data();
                for (long long f = first; f <= last; ++f) {
                    data[f].linearInterpolateTo(from, to, float(f - f0), float(f1 - f0), easing);
                    ++result.count;
                }
            }
        }
        return result;
    }

    const long long lo = std::min(start, end);
    const long long hi = std::max(start, end);
    result.count = int(vertices.size());
    if (lo < 0 || !C2DVertex::isFrameInRange(hi))
        return result;
    const int n = int(hi - lo + 1);
    const bool hasMarker = markers.size() == 1;
    const long long markerFrame = hasMarker ? markers.front().frame : -1;

    std::vector<QVector<C2DVertexKeyFrame>> buffers(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        C2DVertex* v = vertices[i];
        if (extendTo(v, {lo, hi, hi - lo}))
            buffers[i] = v->keyframes.mid(int(lo), n);
    }
    if (mode != 0)
        return result;

    for (size_t i = 0; i < vertices.size(); ++i) {
        C2DVertex* v = vertices[i];
        const QVector<C2DVertexKeyFrame>& B = buffers[i];
        if (isExcluded(excluded, v) || B.size() < 2)
            continue;
        const int last = B.size() - 1;
        int s = 0;
        while (s < last) {
            int e = s;
            if (hasMarker) {
                e = last;
                for (int j = s + 1; j <= last; ++j)
                    if (lo + j == markerFrame) {
                        e = j;
                        break;
                    }
            } else {
                for (int j = s + 1; j <= last; ++j)
                    if (freeSpanDiffers(B.at(j), B.at(s))) {
                        e = j;
                        break;
                    }
                if (e == s) {
                    // Nothing changes from s to the end: every later span
                    // (each starting before the last frame) would be empty
                    // too, which leaves valid keyframes as they are and
                    // resets absent ones to the defaults. Do that at once
                    // instead of rescanning from each frame.
                    if (B.at(s).invalid) {
                        C2DVertexKeyFrame* data = v->keyframes.data();
                        for (int k = s; k < last; ++k)
                            data[lo + k] = C2DVertexKeyFrame::cleared();
                    }
                    break;
                }
            }
            if (e > s && B.at(e).invalid != B.at(s).invalid)
                --e;
            C2DVertexKeyFrame* data = v->keyframes.data();
            for (int k = 0; k <= e - s; ++k)
                data[lo + s + k].linearInterpolateTo(B.at(s), B.at(e), float(k), float(e - s), type);
            s = (hasMarker && e - 1 > s) ? e : e + 1;
        }
    }
    return result;
}

void C2DMesh::copyKeyFramesFrom(C2DMesh* other)
{
    if (!other || vertices.empty() || vertices.size() != other->vertices.size())
        return;
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i]->copyAllKeyFramesFrom(other->vertices[i], false);
}
