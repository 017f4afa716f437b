#include "document/CDrawnVerticesCommit.h"

#include <QDebug>
#include <unordered_set>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CObjectPlaces.h"
#include "selection/CBonesMeshRender.h"
#include "shell/CRenderWindow.h"

namespace {

// The objects a move of `moved` changes, each once, in the order met.
std::vector<C2DMesh*> objectsMovedBy(const std::vector<C2DVertex*>& moved)
{
    std::vector<C2DMesh*> objects;
    std::unordered_set<const C2DMesh*> met;
    const auto note = [&](C2DMesh* object) {
        if (object && met.insert(object).second)
            objects.push_back(object);
    };
    for (const C2DVertex* v : moved) {
        if (!v)
            continue;
        if (v->getFollowed())
            note(v->getFollowed()->owner);
        if (!v->owner || met.count(v->owner))
            continue;
        note(v->owner);
        for (C2DMesh* handle : v->owner->dummies())
            note(handle);
    }
    return objects;
}

qint64 heapBlock(size_t bytes)
{
    // What the allocator takes for a block: its header, rounded to 16.
    return bytes == 0 ? 0 : qint64((bytes + 8 + 15) / 16 * 16);
}

} // namespace

bool CDrawnVerticesCommit::MovesOnlyTheirObjects(const std::vector<C2DVertex*>& moved)
{
    for (const C2DVertex* v : moved)
        if (v && v->owner && v->owner->kind == CBonesMeshRender::Kind)
            return false;
    return true;
}

CDrawnVerticesCommit::CDrawnVerticesCommit(CDrawn* document, const std::vector<C2DVertex*>& moved)
    : CDrawnCommit(document, Empty())
{
    if (!drawn)
        return;
    currentFrame = drawn->currentFrame;
    CFrame* frame = drawn->getFrame();
    if (!frame)
        return;
    objectCount = frame->meshes.size();
    const std::vector<C2DMesh*> objects = objectsMovedBy(moved);
    if (objects.empty())
        return;
    // Each object's first place in the frame: one pass over the frame's
    // list looking its objects up among the few changed ones (a table of all
    // the frame's objects took a fifth of a second of a large drawing's
    // pointer release).
    const CObjectPlaces changed(objects);
    std::vector<long> places(objects.size(), -1);
    for (size_t i = 0; i < frame->meshes.size(); ++i) {
        const long k = changed.placeOf(frame->meshes[i]);
        if (k >= 0 && places[size_t(k)] < 0)
            places[size_t(k)] = long(i);
    }

    noted.reserve(objects.size());
    for (size_t k = 0; k < objects.size(); ++k) {
        C2DMesh* object = objects[k];
        const long place = places[k];
        if (place < 0)
            continue;
        // As a snapshot of the whole document does: what the object shows
        // is its keyframe at the current frame.
        object->saveKeyFrame(currentFrame);
        ObjectState state;
        state.place = size_t(place);
        state.keyframes.reserve(object->vertices.size());
        for (const C2DVertex* v : object->vertices)
            state.keyframes.push_back(v ? v->keyframes : C2DVertexKeyFrameArray());
        bytesHeld += heapBlock(sizeof(C2DVertexKeyFrameArray) * state.keyframes.capacity());
        noted.push_back(std::move(state));
    }
    bytesHeld += heapBlock(sizeof(ObjectState) * noted.capacity());
}

void CDrawnVerticesCommit::restoreToArea()
{
    if (!drawn)
        return;
    CFrame* frame = drawn->getFrame();
    if (!frame)
        return;
    // Back to the frame the move was made at, as any undo does; the visit
    // stores what the frame left shows first, then the notes are written
    // over it.
    if (drawn->currentFrame != currentFrame) {
        if (CRenderWindow::instance && renderArea && renderArea->getDrawn() == drawn) {
            CRenderWindow::instance->goToFrame(currentFrame, false, true, true, true);
        } else {
            C2DMesh::visitKeyFrame(frame->meshes, drawn->currentFrame, currentFrame);
            drawn->currentFrame = currentFrame;
        }
    }
    if (frame->meshes.size() != objectCount) {
        qWarning("CDrawnVerticesCommit::restoreToArea() - the document holds %zu objects where the move left %zu; "
                 "nothing is moved back",
                 frame->meshes.size(), objectCount);
        return;
    }
    for (const ObjectState& state : noted) {
        C2DMesh* object = frame->meshes[state.place];
        if (!object || object->vertices.size() != state.keyframes.size())
            continue;
        for (size_t i = 0; i < state.keyframes.size(); ++i)
            if (C2DVertex* v = object->vertices[i])
                v->keyframes = state.keyframes[i];
        object->loadKeyFrame(currentFrame, false);
    }
}
