#include "document/CDrawnCommit.h"

#include <QDebug>
#include <algorithm>

#include "audio/CAudio.h"
#include "audio/CAudioSample.h"
#include "audio/CAudioSampleViewer.h"
#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CMemoryBudget.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CFrameArray.h"
#include "model/CObjectPlaces.h"
#include "model/CObjectReaper.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "renderers/C2DMeshRender.h"
#include "panels/CEffectsWidget.h"
#include "selection/CGroupsTree.h"
#include "shell/CRenderWindow.h"
#include "timeline/CTimelinePanel.h"

namespace {

// The vertex at the same object and vertex places among `target` as a
// vertex has among `source`, or null when either place is missing there.
// Group members come in runs of one object's vertices in order: the
// object's place is looked up once a run, and a vertex is first looked for
// next to the one before it.
class CorrespondingVertices
{
public:
    CorrespondingVertices(const std::vector<C2DMesh*>& source, const std::vector<C2DMesh*>& target)
        : places(source), target(target)
    {
    }

    C2DVertex* of(const C2DVertex* v)
    {
        if (!v || !v->owner)
            return nullptr;
        if (v->owner != owner) {
            owner = v->owner;
            ownerPlace = places.placeOf(owner);
            vertexPlace = -1;
        }
        const std::vector<C2DVertex*>& vertices = owner->vertices;
        const size_t next = size_t(vertexPlace + 1);
        vertexPlace = next < vertices.size() && vertices[next] == v ? long(next) : long(v->getIndex());
        if (ownerPlace < 0 || vertexPlace < 0 || size_t(ownerPlace) >= target.size())
            return nullptr;
        C2DMesh* copy = target[size_t(ownerPlace)];
        if (!copy || size_t(vertexPlace) >= copy->vertices.size())
            return nullptr;
        return copy->vertices[size_t(vertexPlace)];
    }

private:
    const CObjectPlaces places;
    const std::vector<C2DMesh*>& target;
    const C2DMesh* owner = nullptr;
    long ownerPlace = -1;
    long vertexPlace = -1;
};

// A new group with the name and lock of `group` whose members are the
// corresponding vertices; an empty one for a missing group.
C2DMesh* copyOfGroup(const C2DMesh* group, CorrespondingVertices& corresponding)
{
    auto* copy = new C2DMesh(nullptr);
    if (!group)
        return copy;
    copy->setName(group->name());
    copy->isLocked = group->isLocked;
    copy->vertices.reserve(group->vertices.size());
    for (const C2DVertex* v : group->vertices)
        if (C2DVertex* member = corresponding.of(v))
            copy->vertices.push_back(member);
    return copy;
}

} // namespace

CDrawnCommit::CDrawnCommit(CRenderArea* area)
    : CDrawnCommit(area ? area->getDrawn() : nullptr)
{
    renderArea = area;
}

CDrawnCommit::CDrawnCommit(CDrawn* document)
    : renderArea(document ? document->renderArea : nullptr), drawn(document)
{
    if (!drawn)
        return;
    // Earlier commands' freeing waits for the copying.
    const CObjectReaper::Hold hold;

    if (drawn->audioSample) {
        audioFileName = drawn->audioSample->getFilename();
        if (CAudioSampleViewer* viewer = drawn->getAudioViewer())
            audioStartPosition = viewer->getSampleStartPosition();
    }

    CFrame* frame = drawn->getFrame();
    if (frame) {
        for (C2DMesh* object : frame->meshes)
            if (object)
                object->saveKeyFrame(drawn->currentFrame);
        if (renderArea)
            renderArea->duplicateObjectsFromTo(frame->meshes, objects, false);
    }

    postEffects = drawn->postEffects;
    keyFrames = drawn->keyFrames;
    if (CTimelinePanel* timeline = drawn->getTimelinePanel())
        timeline->saveCurrentTrack();
    else if (drawn->currentTrackIndex >= 0 && drawn->currentTrackIndex < drawn->tracks.size())
        drawn->tracks[drawn->currentTrackIndex].keyframes = drawn->keyFrames;
    currentTrackIndex = drawn->currentTrackIndex;

    for (const CKeyFrameTrack& track : drawn->tracks) {
        CKeyFrameTrack copy(track.name, track.keyframes);
        if (track.group) {
            auto it = std::find(drawn->groups.begin(), drawn->groups.end(), track.group);
            copy.groupIndex = it == drawn->groups.end() ? -1 : qint64(it - drawn->groups.begin());
        }
        tracks.append(copy);
    }

    backgroundColor = drawn->backgroundColor;
    currentFrame = drawn->currentFrame;

    const std::vector<C2DMesh*> noObjects;
    CorrespondingVertices inCopies(frame ? frame->meshes : noObjects, objects);
    groups.reserve(drawn->groups.size());
    for (C2DMesh* group : drawn->groups)
        groups.push_back(copyOfGroup(group, inCopies));

    groupsTree = drawn->currentGroupsTree();
    // Longer keyframe arrays are left out: a copy shares each with the
    // document and with the other steps until one side writes, so counting
    // every array in every step would count one array up to a hundred times.
    bytesHeld = CMemoryBudget::ObjectBytes(objects, groups);
}

CDrawnCommit::CDrawnCommit(CDrawn* document, Empty)
    : renderArea(document ? document->renderArea : nullptr), drawn(document)
{
}

void CDrawnCommit::releaseObjects()
{
    if (!renderArea)
        return;
    if (renderArea->selectionStore)
        renderArea->selectionStore->removeAll();
    for (C2DMeshRender* tool : renderArea->workMeshRenders)
        if (tool)
            tool->currentMesh = nullptr;
}

CDrawnCommit::~CDrawnCommit()
{
    // The copies point only at one another: they are freed off this thread.
    groups.erase(std::remove(groups.begin(), groups.end(), nullptr), groups.end());
    objects.erase(std::remove(objects.begin(), objects.end(), nullptr), objects.end());
    CObjectReaper::instance().deleteLists(std::move(groups));
    CObjectReaper::instance().deleteObjects(std::move(objects));
}

void CDrawnCommit::fixOrphansTextures()
{
    if (!drawn)
        return;
    for (C2DMesh* object : objects) {
        if (!object)
            continue;
        for (C2DVertex* v : object->vertices) {
            if (!v || !v->pen)
                continue;
            CPen* pen = v->pen;
            if (pen->texture && drawn->containTexture(pen->texture))
                continue;
            // A texture that is gone and has no successor of its name leaves
            // the pen untextured rather than pointing at freed memory.
            pen->texture = drawn->getTextureByName(pen->textureName);
        }
    }
}

void CDrawnCommit::restoreToArea()
{
    if (!drawn || !drawn->frameArray)
        return;
    // What leaves is freed once the restore is done, not while it allocates.
    const CObjectReaper::Hold hold;

    // The copies are made before the document's objects leave: those are
    // freed on the freeing thread, which would otherwise share the heap with
    // the copying.
    fixOrphansTextures();
    std::vector<C2DMesh*> copies;
    if (renderArea)
        renderArea->duplicateObjectsFromTo(objects, copies, false);

    releaseObjects();

    // The groups go first: then no object leaving has a group to leave.
    drawn->clearGroups();
    drawn->frameArray->clear();
    if (renderArea && renderArea->getDrawn() == drawn)
        renderArea->releaseKeptGeometry();

    drawn->backgroundColor = backgroundColor;
    drawn->updateWidgets();

    drawn->keyFrames.clear();
    drawn->keyFrames = keyFrames;

    CFrame* frame = drawn->frameArray->addFrame(0, 1);
    frame->meshes = std::move(copies);

    CorrespondingVertices inDocument(objects, frame->meshes);
    drawn->groups.reserve(groups.size());
    for (C2DMesh* copy : groups)
        drawn->addGroup(copyOfGroup(copy, inDocument));
    drawn->refreshGroupMembersLockState();

    drawn->tracks.clear();
    drawn->currentTrackIndex = currentTrackIndex;
    for (const CKeyFrameTrack& copy : tracks) {
        CKeyFrameTrack track(copy.name, copy.keyframes);
        if (copy.groupIndex >= 0 && copy.groupIndex < qint64(drawn->groups.size()))
            track.group = drawn->groups[size_t(copy.groupIndex)];
        drawn->tracks.append(track);
    }
    if (drawn->tracks.isEmpty())
        drawn->tracks.append(CKeyFrameTrack("Default", {}));
    if (drawn->currentTrackIndex < 0 || drawn->currentTrackIndex >= drawn->tracks.size())
        drawn->currentTrackIndex = 0;


    frame->ownAllMeshes();
    for (C2DMesh* object : frame->meshes)
        if (object)
            object->loadKeyFrame(drawn->currentFrame, false);

    if (CRenderWindow::instance && renderArea && renderArea->getDrawn() == drawn) {
        CRenderWindow::instance->goToFrame(currentFrame, false, true, true, true);
    } else {
        for (C2DMesh* object : frame->meshes)
            if (object)
                object->loadKeyFrame(currentFrame, false);
    }
    drawn->currentFrame = currentFrame;

    drawn->postEffects = postEffects;
    if (CEffectsWidget::instance && renderArea && renderArea->getDrawn() == drawn)
        CEffectsWidget::instance->reloadEffectSettings();

    drawn->groupsTree = groupsTree;
    if (CGroupsTree* tree = drawn->getGroupsTree()) {
        tree->fromList(groupsTree, true);
        for (C2DMesh* group : drawn->groups)
            tree->updateGroupUI(group, true, false, nullptr);
    }

    bool isLive = renderArea && renderArea->getDrawn() == drawn;
    if (isLive) {
        if (!audioFileName.isEmpty()) {
            // A snapshot whose audio can no longer be decoded restores no audio
            // rather than keeping the track of a later state.
            if ((!drawn->audioSample || drawn->audioSample->getFilename() != audioFileName)
                && !CAudio::LoadNewAudioFile(audioFileName))
                CAudio::Unload();
            if (CAudioSampleViewer* viewer = drawn->getAudioViewer())
                viewer->setSampleStartPosition(audioStartPosition);
        } else if (drawn->audioSample) {
            qDebug("Apagando o audio q exisita e colocando nenhum");
            CAudio::Unload();
        }
    }

    if (CTimelinePanel* timeline = drawn->getTimelinePanel())
        timeline->createTabsForTracksOnUI();
    else
        drawn->keyFrames = drawn->tracks[drawn->currentTrackIndex].keyframes;
}
