#include "document/CDrawn.h"

#include <QDebug>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QOpenGLContext>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <unordered_map>

#include "audio/CAudioDevice.h"
#include "audio/CAudioSample.h"
#include "audio/CAudioSampleViewer.h"
#include "canvas/CRenderArea.h"
#include "colour/CSimpleColorSelector.h"
#include "document/CDocumentReading.h"
#include "document/CDrawnCommit.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CFrameArray.h"
#include "model/CObjectReaper.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "renderers/C2DMeshRender.h"
#include "selection/CGroupsTree.h"
#include "selection/CGroupsWidget.h"
#include "shell/CMainToolBar.h"
#include "shell/CRenderWindow.h"
#include "shell/CResolutionsComboBox.h"
#include "timeline/CTimelinePanel.h"

namespace {

// Every track bound to the group lets go of it (no group, index -1).
void unbindTracks(QVector<CKeyFrameTrack>& tracks, const C2DMesh* group)
{
    if (!group)
        return;
    for (CKeyFrameTrack& track : tracks) {
        if (track.group == group) {
            track.group = nullptr;
            track.groupIndex = -1;
        }
    }
}

// The built-in brush pictures are decoded once for the whole program: every
// new document (File > New, each read, each undo point's copy) shares them.
CTexture* textureFromResource(const QString& name, const QString& resource)
{
    static QMutex mutex;
    static QHash<QString, QImage> decoded;
    QMutexLocker lock(&mutex);
    auto found = decoded.find(resource);
    if (found == decoded.end())
        found = decoded.insert(resource, QImage(resource));
    auto* texture = new CTexture(name);
    texture->setImage(*found);
    return texture;
}

// Points every pen and tool that uses `from` at `to` (null clears the
// pointer and keeps the pen's texture name, so it can be resolved again).
void repointPens(const std::vector<C2DMesh*>& objects, CTexture* from, CTexture* to)
{
    for (C2DMesh* object : objects) {
        if (!object)
            continue;
        for (C2DVertex* v : object->vertices) {
            if (v && v->pen && v->pen->texture == from) {
                v->pen->texture = to;
                if (to)
                    v->pen->textureName = to->name;
            }
        }
    }
}

} // namespace

CDrawn::CDrawn(CRenderArea* area)
    : QObject(nullptr), renderArea(area)
{
    resetTextures();
    QStringList pictures = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
    targetPath = pictures.isEmpty() ? QString("") : pictures.first() + "/" + "mydrawn.png";
    width = 1920;
    height = 1080;
    frameArray = new CFrameArray();
    frameArray->addFrame(0, 1);
    videoPath = QString("");
    replaceTracksByDefault();
}

CDrawn::~CDrawn()
{
    qDeleteAll(changes);
    changes.clear();
    // Objects take their vertices out of the groups as they go; emptying the
    // groups first keeps that cheap and leaves no pointer behind.
    groupIndex.clear();
    for (C2DMesh* group : groups)
        if (group)
            group->removeAll();
    delete frameArray;
    frameArray = nullptr;
    for (C2DMesh* group : groups)
        delete group;
    groups.clear();
    for (CTexture* texture : textures)
        delete texture;
    textures.clear();
    if (CAudioSampleViewer* viewer = getAudioViewer())
        if (viewer->getSample() == audioSample)
            viewer->clear();
    // The device's callback must never reach a deleted sample.
    if (CAudioDevice::Device && audioSample)
        CAudioDevice::Device->removeSample(audioSample);
    delete audioSample;
    audioSample = nullptr;
}

QList<CDrawnCommit*> CDrawn::getChanges() const
{
    return changes;
}

void CDrawn::updateWidgets()
{
    CMainToolBar* bar = getMainToolBar();
    CSimpleColorSelector* swatch = bar ? bar->getColorSelector() : nullptr;
    if (!swatch)
        return;
    const QSignalBlocker blocker(swatch);
    swatch->setColor(backgroundColor);
}

void CDrawn::showPageAndGridInToolBar()
{
    CMainToolBar* bar = getMainToolBar();
    if (!bar)
        return;
    // Showing the document's state is no choice of the user: nothing may
    // reach the commands that change the page or take undo points.
    if (CResolutionsComboBox* box = bar->getResolutionsComboBox()) {
        const QSignalBlocker blocker(box);
        box->fillResolutionsCombobox();
        box->selectResolutionBySize(width, height);
    }
    for (auto [button, checked] : {std::make_pair(bar->getGridButton(), isGridEnabled),
                                   std::make_pair(bar->getSnapButton(), isSnapToGridEnabled)}) {
        if (!button)
            continue;
        const QSignalBlocker blocker(button);
        button->setChecked(checked);
    }
}

CFrame* CDrawn::getFrame() const
{
    return frameArray ? frameArray->getCurrentFrame() : nullptr;
}

// ---------------------------------------------------------------------------
// Neighbours

CGroupsTree* CDrawn::getGroupsTree() const
{
    if (!renderArea || renderArea->getDrawn() != this || !CRenderWindow::instance)
        return nullptr;
    CGroupsWidget* panel = CRenderWindow::instance->getGroupsWidget();
    return panel ? panel->getCurrentTree() : nullptr;
}

CMainToolBar* CDrawn::getMainToolBar() const
{
    if (!renderArea || renderArea->getDrawn() != this || !CRenderWindow::instance)
        return nullptr;
    return CRenderWindow::instance->getMainToolBar();
}

CTimelinePanel* CDrawn::getTimelinePanel() const
{
    if (!renderArea || renderArea->getDrawn() != this || !CRenderWindow::instance)
        return nullptr;
    return CRenderWindow::instance->getTimelinePanel();
}

CAudioSampleViewer* CDrawn::getAudioViewer() const
{
    CTimelinePanel* panel = getTimelinePanel();
    return panel ? panel->getViewer() : nullptr;
}

QVector<CGroupTreeListItem> CDrawn::currentGroupsTree() const
{
    if (CGroupsTree* tree = getGroupsTree())
        return tree->toList();
    return groupsTree;
}

void CDrawn::setWindowTitleText(const QString& text)
{
    if (!renderArea || renderArea->getDrawn() != this || !CRenderWindow::instance)
        return;
    CRenderWindow::instance->setWindowTitle(text);
    CRenderWindow::instance->update();
}

void CDrawn::forgetToolObjects()
{
    if (!renderArea || renderArea->getDrawn() != this)
        return;
    for (C2DMeshRender* tool : renderArea->workMeshRenders)
        if (tool)
            tool->currentMesh = nullptr;
    if (renderArea->selectionStore)
        renderArea->selectionStore->removeAll();
}

// ---------------------------------------------------------------------------
// Textures

namespace {

bool sameReadyTexture(const CTexture& kept, const CTexture& incoming)
{
    const bool uploaded = kept.glTexture != 0 || !QOpenGLContext::currentContext();
    return uploaded && !kept.inverted.isNull() && kept.previewRegularColor == incoming.previewRegularColor
           && static_cast<const QImage&>(kept) == static_cast<const QImage&>(incoming);
}

} // namespace

CTexture* CDrawn::replaceOrAddTexture(CTexture* texture)
{
    if (!texture)
        return nullptr;
    auto it = std::find_if(textures.begin(), textures.end(),
                           [&](CTexture* t) { return t && t->name == texture->name; });
    // The same picture under the same name, ready to draw (as when every
    // tool takes the default brush again after an open): the document keeps
    // its own, and no pen of a large drawing needs pointing anew.
    if (it != textures.end() && *it != texture && sameReadyTexture(**it, *texture)) {
        delete texture;
        return *it;
    }
    CDocumentReading::PrepareTexture(texture);
    if (it == textures.end()) {
        textures.push_back(texture);
        return texture;
    }
    CTexture* old = *it;
    if (old == texture)
        return texture;

    // Snapshots keep the name; pointing them at the new texture now means no
    // pen anywhere is left holding the deleted one.
    repointTexture(old, texture);

    delete old;
    *it = texture;
    return texture;
}

// Every pen and tool of the document, its snapshots included, that uses
// `from` uses `to` instead; with a texture to go to they take its name too.
void CDrawn::repointTexture(CTexture* from, CTexture* to)
{
    if (CFrame* frame = getFrame())
        repointPens(frame->meshes, from, to);
    if (renderArea) {
        for (C2DMeshRender* tool : renderArea->workMeshRenders) {
            if (!tool)
                continue;
            if (tool->currentTexture == from)
                tool->currentTexture = to;
            if (tool->pen && tool->pen->texture == from) {
                tool->pen->texture = to;
                if (to)
                    tool->pen->textureName = to->name;
            }
        }
    }
    for (CDrawnCommit* snapshot : changes)
        repointPens(snapshot->objects, from, to);
    if (renderArea)
        repointPens(renderArea->getCopyBufferObjects(), from, to);
}

void CDrawn::resetTextures()
{
    std::vector<C2DMeshRender*> texturedTools;
    if (renderArea) {
        for (C2DMeshRender* tool : renderArea->workMeshRenders)
            if (tool && tool->pen && tool->pen->texture)
                texturedTools.push_back(tool);
    }

    while (!textures.empty())
        deleteTexture(textures.front());

    CTexture* brush = replaceOrAddTexture(textureFromResource("brush", ":images/brush.png"));
    replaceOrAddTexture(textureFromResource("brush2", ":images/brush2.png"));

    for (C2DMeshRender* tool : texturedTools) {
        tool->currentTexture = brush;
        tool->pen->texture = brush;
        tool->pen->textureName = "brush";
        tool->pen->reset();
    }
}

void CDrawn::deleteTexture(CTexture* texture)
{
    if (!texture)
        return;
    qDebug("Texture will be deleted [%p]", static_cast<void*>(texture));
    if (QOpenGLContext::currentContext())
        texture->ungenerateGLTexture();

    // No pen or tool may keep pointing at a deleted texture: they keep its
    // name and find a texture of that name again when one is added.
    repointTexture(texture, nullptr);

    auto it = std::find(textures.begin(), textures.end(), texture);
    if (it != textures.end())
        textures.erase(it);
    delete texture;
}

void CDrawn::clearTextures()
{
    while (!textures.empty())
        deleteTexture(textures.front());
}

bool CDrawn::containTexture(CTexture* texture) const
{
    return std::find(textures.begin(), textures.end(), texture) != textures.end();
}

bool CDrawn::containTextureByName(const QString& name) const
{
    return getTextureByName(name) != nullptr;
}

CTexture* CDrawn::getTextureByName(const QString& name) const
{
    for (CTexture* texture : textures)
        if (texture && texture->name == name)
            return texture;
    return nullptr;
}

CTexture* CDrawn::findTexture(const QString& name) const
{
    return getTextureByName(name);
}

// ---------------------------------------------------------------------------
// Groups

C2DMesh* CDrawn::createGroup(C2DMesh* selection, QString name, bool addToTree)
{
    auto* group = new C2DMesh(nullptr);
    if (selection)
        group->vertices = selection->vertices;
    group->setName(name);
    addGroup(group);
    if (addToTree)
        if (CGroupsTree* tree = getGroupsTree())
            tree->addGroup(group, true);
    return group;
}

C2DMesh* CDrawn::addSelectionToExistingGroup(C2DMesh* selection, QString name)
{
    C2DMesh* group = getGroupByName(name);
    if (!group)
        return nullptr;
    if (!selection)
        return group;
    std::unordered_set<C2DVertex*> members(group->vertices.begin(), group->vertices.end());
    for (C2DVertex* v : selection->vertices)
        if (members.insert(v).second)
            group->addPoint(v);
    return group;
}

void CDrawn::addGroup(C2DMesh* group)
{
    if (!group)
        return;
    groups.push_back(group);
    groupIndex.addGroup(group);
}

void CDrawn::groupMembersAdded(C2DMesh* group, size_t from)
{
    groupIndex.addMembers(group, from);
}

void CDrawn::renameGroup(C2DMesh* group, const QString& name)
{
    if (!group || group->name() == name)
        return;
    const QString oldName = group->name();
    group->setName(name);
    groupIndex.renamed(group, oldName, groups);
}

void CDrawn::objectMergedInto(const C2DMesh* from, const C2DMesh* to)
{
    groupIndex.objectMerged(from, to);
}

CGroupIndex::Groups CDrawn::groupsHolding(const C2DMesh* object) const
{
    return groupIndex.groupsHolding(object);
}

bool CDrawn::groupIndexMatches(QString* why) const
{
    return groupIndex.describes(groups, why);
}

void CDrawn::deleteGroup(C2DMesh* group)
{
    // A group the list no longer holds (taken out without being deleted)
    // may still be bound to a track: the track lets go of it all the same.
    // A group in the list loses its row before its tracks are unbound, as
    // the row's removal may take the undo snapshot, which must see the
    // tracks still bound.
    if (!removeGroup(group, true, true))
        unbindTracks(tracks, group);
}

bool CDrawn::removeGroup(C2DMesh* group, bool deleteIt, bool removeFromTree)
{
    auto it = std::find(groups.begin(), groups.end(), group);
    if (it == groups.end() || !group)
        return false;
    // The row goes first: its removal may take the undo snapshot, which
    // must see the document as it was.
    if (removeFromTree)
        if (CGroupsTree* tree = getGroupsTree()) {
            tree->removeGroup(group);
            it = std::find(groups.begin(), groups.end(), group);
            if (it == groups.end())
                return false;
        }
    groupIndex.removeGroup(group);
    groups.erase(it);
    if (deleteIt) {
        // A deleted group must not stay bound to a track.
        unbindTracks(tracks, group);
        group->removeAll();
        delete group;
    }
    return true;
}

void CDrawn::deleteAllGroups()
{
    // Nothing points at the groups once the list and the index let go:
    // they are freed off this thread with the index's entries.
    groupIndex.clearForDeletedGroups();
    std::vector<C2DMesh*> gone;
    gone.swap(groups);
    CObjectReaper::instance().deleteLists(std::move(gone));
    groupsTree.clear();
}

void CDrawn::clearGroups()
{
    for (CKeyFrameTrack& track : tracks)
        track.group = nullptr;
    deleteAllGroups();
    if (CGroupsTree* tree = getGroupsTree())
        tree->clearGroups();
}

void CDrawn::deleteGroupsFrom(size_t first)
{
    if (first >= groups.size())
        return;
    std::vector<C2DMesh*> gone(groups.begin() + long(first), groups.end());
    groups.resize(first);
    std::vector<const C2DMesh*> leaving(gone.begin(), gone.end());
    std::sort(leaving.begin(), leaving.end());
    for (CKeyFrameTrack& track : tracks)
        if (std::binary_search(leaving.begin(), leaving.end(), track.group)) {
            track.group = nullptr;
            track.groupIndex = -1;
        }
    if (first == 0)
        groupIndex.clearForDeletedGroups();
    else
        for (C2DMesh* group : gone)
            groupIndex.removeGroup(group);
    CObjectReaper::instance().deleteLists(std::move(gone));
}

void CDrawn::removeMeshFromGroups(C2DMesh* object)
{
    if (!object)
        return;
    // Stripping a group leaves the index as it is: take the list first.
    const std::vector<C2DMesh*> holding = groupIndex.groupsHolding(object);
    for (C2DMesh* group : holding) {
        auto& list = group->vertices;
        list.erase(std::remove_if(list.begin(), list.end(), [&](C2DVertex* v) { return v && v->owner == object; }),
                   list.end());
    }
    groupIndex.forgetObject(object);
}

std::vector<C2DMesh*> CDrawn::takeOutObjects(CFrame* frame, const std::vector<C2DMesh*>& objects)
{
    std::vector<C2DMesh*> taken = frame->takeOut(objects);
    if (frame == getFrame() && frame->meshes.empty() && !taken.empty()) {
        // Members are vertices of the frame's objects: none stays.
        for (C2DMesh* group : groups)
            if (group)
                group->removeAll();
        groupIndex.clearMembers();
    } else {
        removeMeshesFromGroups(taken);
    }
    return taken;
}

void CDrawn::removeMeshesFromGroups(const std::vector<C2DMesh*>& objects)
{
    // With no object indexed, no group holds a vertex.
    if (objects.empty() || groupIndex.objectCount() == 0)
        return;
    // When about as many objects leave as there are groups or objects the
    // groups hold, every group is walked once and the index taken again
    // from what stays, rather than each leaving object looked up.
    if (objects.size() * 2 >= std::max(groupIndex.objectCount(), groups.size())) {
        std::vector<const C2DMesh*> leaving(objects.begin(), objects.end());
        std::sort(leaving.begin(), leaving.end());
        // Members come in runs of one owner: each owner is looked up once.
        const C2DMesh* lastOwner = nullptr;
        bool lastLeaves = false;
        auto leaves = [&](const C2DVertex* v) {
            if (!v)
                return false;
            if (v->owner != lastOwner) {
                lastOwner = v->owner;
                lastLeaves = std::binary_search(leaving.begin(), leaving.end(), lastOwner);
            }
            return lastLeaves;
        };
        for (C2DMesh* group : groups) {
            if (!group)
                continue;
            auto& list = group->vertices;
            list.erase(std::remove_if(list.begin(), list.end(), leaves), list.end());
        }
        groupIndex.rebuildMembers(groups);
        return;
    }
    // Only objects some group holds have groups to leave. Sorted lists
    // answer "is it leaving" without a node per object, which counts when a
    // whole large drawing leaves at once.
    std::vector<const C2DMesh*> leaving;
    std::vector<C2DMesh*> touched;
    for (const C2DMesh* object : objects) {
        const CGroupIndex::Groups holding = groupIndex.groupsHolding(object);
        if (holding.empty())
            continue;
        leaving.push_back(object);
        touched.insert(touched.end(), holding.begin(), holding.end());
    }
    if (leaving.empty())
        return;
    std::sort(leaving.begin(), leaving.end());
    leaving.erase(std::unique(leaving.begin(), leaving.end()), leaving.end());
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (C2DMesh* group : touched) {
        auto& list = group->vertices;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](C2DVertex* v) {
                                      return v && std::binary_search(leaving.begin(), leaving.end(), v->owner);
                                  }),
                   list.end());
    }
    groupIndex.forgetObjects(leaving);
}

QStringList CDrawn::getGroupNames() const
{
    QStringList names;
    for (C2DMesh* group : groups)
        if (group)
            names.append(group->name());
    return names;
}

bool CDrawn::isSpotlightGroup(const C2DMesh* group)
{
    return group->name().compare(QStringLiteral("spotlight"), Qt::CaseInsensitive) == 0;
}

C2DMesh* CDrawn::getGroupByName(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    const std::vector<C2DMesh*>& named = groupIndex.groupsNamed(name);
    return named.empty() ? nullptr : named.front();
}

QList<C2DMesh*> CDrawn::getAllGroupByName(const QString& name) const
{
    QList<C2DMesh*> found;
    for (C2DMesh* group : groupIndex.groupsNamed(name))
        found.append(group);
    return found;
}

void CDrawn::refreshGroupMembersLockState()
{
    // For each member: how many locked groups hold it (each counted once).
    struct Count
    {
        int locked = 0;
        const C2DMesh* lastGroup = nullptr;
    };
    std::unordered_map<C2DVertex*, Count> lockedIn;
    for (C2DMesh* group : groups)
        if (group && group->isLocked)
            for (C2DVertex* v : group->vertices) {
                Count& count = lockedIn[v];
                if (count.lastGroup != group) {
                    count.lastGroup = group;
                    count.locked++;
                }
            }
    // Each group in turn sets its members, as group by group: locked when
    // another locked group holds them, else as the group is (staple
    // vertices keep theirs then).
    for (C2DMesh* group : groups) {
        if (!group)
            continue;
        for (C2DVertex* v : group->vertices) {
            auto it = lockedIn.find(v);
            const int elsewhere = it == lockedIn.end() ? 0 : it->second.locked - (group->isLocked ? 1 : 0);
            if (elsewhere > 0)
                v->isLocked = true;
            else if (!(v->owner && v->owner->kind == C2DMeshRender::KindStaple))
                v->isLocked = group->isLocked;
        }
    }
}

void CDrawn::refreshAllVerticesLockState()
{
    QSet<C2DVertex*> locked;
    for (C2DMesh* group : groups)
        if (group && group->isLocked)
            for (C2DVertex* v : group->vertices)
                locked.insert(v);
    CFrame* frame = getFrame();
    if (!frame)
        return;
    for (C2DMesh* object : frame->meshes)
        if (object)
            for (C2DVertex* v : object->vertices)
                if (v)
                    v->isLocked = locked.contains(v);
}

// ---------------------------------------------------------------------------
// Keyframe markers

QVector<CKeyFrame> CDrawn::getKeyframesInOrder() const
{
    QVector<CKeyFrame> ordered;
    for (const CKeyFrame& marker : keyFrames) {
        auto at = std::find_if(ordered.begin(), ordered.end(),
                               [&](const CKeyFrame& k) { return k.frame >= marker.frame; });
        if (at != ordered.end() && at->frame == marker.frame)
            continue;
        ordered.insert(at, marker);
    }
    return ordered;
}

CKeyFrame* CDrawn::getKeyframesByFrameIndex(quint64 frame)
{
    for (CKeyFrame& marker : keyFrames)
        if (quint64(marker.frame) == frame)
            return &marker;
    return nullptr;
}

bool CDrawn::removeKeyFrameByFrameIndex(quint64 frame)
{
    for (int i = 0; i < keyFrames.size(); ++i) {
        if (quint64(keyFrames[i].frame) == frame) {
            keyFrames.remove(i);
            return true;
        }
    }
    return false;
}

void CDrawn::removeKeyFrameRange(qint64 from, qint64 to)
{
    keyFrames.erase(std::remove_if(keyFrames.begin(), keyFrames.end(),
                                   [&](const CKeyFrame& k) { return from <= k.frame && k.frame <= to; }),
                    keyFrames.end());
}

bool CDrawn::containKeyFrame(qint64 frame) const
{
    for (const CKeyFrame& marker : keyFrames)
        if (marker.frame == frame)
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Frames and audio

void CDrawn::saveFrameToCurrentKeyFrame()
{
    CFrame* frame = getFrame();
    if (!frame)
        return;
    for (C2DMesh* object : frame->meshes)
        if (object)
            object->saveKeyFrame(currentFrame);
}

void CDrawn::resetAnimationData()
{
    currentFrame = 0;
    frameStart = 0;
    frameEnd = 100;
    frameRate = 30;
    frameIn = -1;
    frameOut = -1;
}

void CDrawn::clearAudio()
{
    if (CAudioSampleViewer* viewer = getAudioViewer())
        viewer->clear();
    // The device's callback must never reach a deleted sample.
    if (CAudioDevice::Device && audioSample)
        CAudioDevice::Device->removeSample(audioSample);
    delete audioSample;
    audioSample = nullptr;
}

void CDrawn::replaceTracksByDefault()
{
    tracks.clear();
    tracks.append(CKeyFrameTrack("Default", {}));
    currentTrackIndex = 0;
}

void CDrawn::resetGrid()
{
    snapDivisor = 1.0f;
    isGridEnabled = false;
    isSnapToGridEnabled = false;
    gridColor = QColor(0, 0, 100, 70);
    gridLineThickness = 1.0;
    gridTileSize = QSize(50, 50);
}

// ---------------------------------------------------------------------------
// Fixed test shapes

void CDrawn::addShape(const std::vector<QPointF>& points, bool straight)
{
    C2DMeshRender* penTool = renderArea ? renderArea->getMeshRenderByKind(C2DMeshRender::KindPen) : nullptr;
    CFrame* frame = getFrame();
    if (!penTool || !frame)
        return;
    C2DMesh* object = penTool->createMesh();
    frame->add(object);
    for (const QPointF& p : points) {
        CPen pen;
        object->addPoint(float(p.x()), float(p.y()), &pen, -1);
    }
    object->isClosed = true;
    if (straight && object->getCount() > 1) {
        for (long i = 0; i + 1 < object->getCount(); ++i)
            C2DMesh::MakeStraightLineBetweenTwoVertices(object->get(int(i)), object->get(int(i + 1)));
        C2DMesh::MakeStraightLineBetweenTwoVertices(object->get(int(object->getCount() - 1)), object->get(0));
    }
    renderArea->refresh(false);
}

namespace {

void setControlPoints(C2DVertex* v, float cp1x, float cp1y, float cp2x, float cp2y)
{
    v->setEditableControlPoint(true);
    v->cp1x = cp1x;
    v->cp1y = cp1y;
    v->cp2x = cp2x;
    v->cp2y = cp2y;
    v->updateDummie();
}

} // namespace

void CDrawn::addQuad()
{
    addShape({{500, 500}, {650, 500}, {650, 650}, {500, 650}}, true);
}

void CDrawn::addRectangle()
{
    addShape({{500, 500}, {850, 500}, {850, 650}, {500, 650}}, true);
}

void CDrawn::addTriangle()
{
    addShape({{100, 100}, {150, 0}, {200, 100}}, true);
}

void CDrawn::addStar()
{
    addShape({{825.85, 249.6},
              {876.41, 95.84},
              {928.35, 249.02},
              {1095.84, 250.08},
              {960.68, 349.19},
              {1011.03, 510.32},
              {876.41, 412.27},
              {739.66, 510.32},
              {793.72, 350.78},
              {659.63, 252.2}},
             true);
}

void CDrawn::addCircle()
{
    CFrame* frame = getFrame();
    int before = frame ? frame->getCount() : 0;
    addShape({{500, 500}, {550, 550}, {600, 500}, {550, 450}}, false);
    if (!frame || frame->getCount() <= before)
        return;
    C2DMesh* object = frame->get(before);
    setControlPoints(object->get(0), 500, 470, 500, 535);
    setControlPoints(object->get(2), 600, 535, 600, 470);
}

void CDrawn::addHalfCircle()
{
    CFrame* frame = getFrame();
    int before = frame ? frame->getCount() : 0;
    addShape({{500, 500}, {550, 450}, {600, 500}}, false);
    if (!frame || frame->getCount() <= before)
        return;
    C2DMesh* object = frame->get(before);
    C2DMesh::MakeStraightLineBetweenTwoVertices(object->get(2), object->get(0));
    setControlPoints(object->get(0), 500, 500, 500, 475);
    setControlPoints(object->get(2), 600, 475, 600, 500);
    setControlPoints(object->get(1), 518.75f, 450, 581.25f, 450);
}

// ---------------------------------------------------------------------------
// Reader helpers

void CDrawn::linkBrushIndexes(C2DMesh* object, const std::vector<int>& indexes)
{
    CFrame* frame = getFrame();
    if (!object || !frame)
        return;
    object->forgetBrushes();
    int objectCount = frame->getCount();
    for (int index : indexes) {
        if (index < 0 || index >= objectCount) {
            qDebug("C2DMesh::loadBrush() : Failing loading brush %d / %d", index, objectCount);
            continue;
        }
        C2DMesh* brush = frame->get(index);
        if (brush == object || !brush->renderer || !brush->renderer->hasBrushNature()) {
            qDebug("C2DMesh::loadBrush() : Failing loading brush(InvalidNature) %p brushIndex %d kind %d",
                   static_cast<void*>(brush), index, brush->kind);
            continue;
        }
        object->addBrush(brush);
    }
}

bool CDrawn::tieHandleObjects(const std::vector<HandleJoin>& joins, int fromIndex,
                              const std::function<bool()>& going)
{
    CFrame* frame = getFrame();
    if (!frame)
        return true;
    fromIndex = qMax(0, fromIndex);
    for (const HandleJoin& join : joins) {
        if (going && !going())
            return false;
        C2DMesh* handle = join.handle;
        if (!handle || !handle->renderer || !handle->renderer->hasDummyNature())
            continue;
        if (join.object < 0 || join.vertex < 0 || handle->getCount() < 2)
            continue;
        qint64 position = qint64(join.object) + fromIndex;
        if (position >= frame->getCount())
            continue;
        C2DMesh* parent = frame->get(int(position));
        // A handle serves a vertex of a drawn object, never another handle,
        // and a vertex has at most one handle.
        if (parent == handle || !parent->renderer || parent->renderer->hasDummyNature())
            continue;
        if (join.vertex >= parent->getCount())
            continue;
        C2DVertex* v = parent->get(join.vertex);
        if (v->dummy || handle->getVertexFollowingMe())
            continue;
        handle->get(0)->makePointsFollowMe(v, false);
        handle->get(1)->makePointsFollowMe(v, true);
        handle->makesVertexFollowMe(v);
        v->isControlPointsEditables = true;
        parent->hasEditableControlPoints = true;
        handle->get(0)->updateFollowingPoints();
        handle->get(1)->updateFollowingPoints();
    }
    return true;
}
