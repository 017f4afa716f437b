// New documents, opening, importing and saving. A file is always read into
// a separate document first; the open document changes only once the whole
// file was read.
#include "document/CDrawn.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <memory>

#include "audio/CAudio.h"
#include "audio/CAudioSample.h"
#include "audio/CAudioSampleViewer.h"
#include "canvas/CRenderArea.h"
#include "document/CDocumentReading.h"
#include "document/CDrawnCommit.h"
#include "document/CLastSavedProjects.h"
#include "document/CParkedKeyFrames.h"
#include "document/CReadProgressDevice.h"
#include "document/CResolution.h"
#include "document/CSaveFileSet.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CFrameArray.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "panels/CEffectsWidget.h"
#include "renderers/C2DMeshRender.h"
#include "selection/CGroupsTree.h"
#include "timeline/CTimelinePanel.h"

namespace {

// Shifts every index in the tree in place, children included, by the same amount. Imported groups
// are numbered from 0 in their own document, so where five groups exist already, imported group 2
// has to become 7.
void offsetTree(QVector<CGroupTreeListItem>& items, int offset)
{
    for (CGroupTreeListItem& item : items) {
        item.index += offset;
        offsetTree(item.children, offset);
    }
}

// Keeps only entries that name an existing group, each group once; an
// entry that names none is left out with its children.
QVector<CGroupTreeListItem> validTree(const QVector<CGroupTreeListItem>& items, size_t groupCount,
                                      QSet<qint32>& seen)
{
    // With three groups, the entries 0, 5, 0, 2 come out as 0 and 2: 5 names no group and the
    // second 0 is a repeat.
    QVector<CGroupTreeListItem> kept;
    for (const CGroupTreeListItem& item : items) {
        if (item.index < 0 || size_t(item.index) >= groupCount || seen.contains(item.index))
            continue;
        // The index is marked before the children are walked, and `seen` is shared by the whole
        // recursion. A child that names its own parent is therefore dropped, and the first entry
        // met on the way down wins. The callers start each tree with an empty set.
        seen.insert(item.index);
        CGroupTreeListItem copy(item.index, item.expanded, validTree(item.children, groupCount, seen));
        kept.append(copy);
    }
    return kept;
}

// The objects whose keyframes go when a file replaces the document: the
// document's and those of its undo snapshots.
std::vector<C2DMesh*> objectsDroppedOnReplace(const CDrawn& drawn)
{
    // Collects plain pointers without taking ownership. The frame's list is assigned first and the
    // snapshots' objects are appended, so a document without a frame still gives those of its
    // snapshots.
    std::vector<C2DMesh*> objects;
    if (CFrame* frame = drawn.getFrame())
        objects = frame->meshes;
    for (CDrawnCommit* snapshot : drawn.changes)
        objects.insert(objects.end(), snapshot->objects.begin(), snapshot->objects.end());
    return objects;
}

} // namespace

void CDrawn::verifyAndCorrectFileExtension()
{
    // The comparison ignores case: "scene.VEL" stays as it is, while "scene.txt" becomes
    // "scene.txt.vel".
    if (!filePath.toLower().endsWith(".vel"))
        filePath += ".vel";
}

void CDrawn::clearChanges()
{
    // The list owns its snapshots, so they are deleted before it is emptied. The title is built
    // from the path held at this moment; newDrawn() and takeContentFrom() change the path
    // afterwards and so set the title again.
    qDeleteAll(changes);
    changes.clear();
    changesBeyondUndo = false;
    setWindowTitleText("Velumina - " + filePath);
}

void CDrawn::newDrawn(const CResolution& resolution, QColor color)
{
    clearChanges();
    forgetToolObjects();
    // The groups go first: then no object leaving has a group to leave. The
    // objects go before the textures, whose pens need no repointing then.
    clearGroups();
    // The array gets a frame back at once, so the document is not left without one for the steps
    // that follow.
    if (frameArray) {
        frameArray->clear();
        frameArray->addFrame(0, 1);
    }
    resetTextures();
    clearAudio();

    keyFrames.clear();
    replaceTracksByDefault();

    backgroundColor = color;
    updateWidgets();
    targetPath = QString("");
    spriteSheetPath = QString("");
    pngSequenceFolder = QString("");
    videoPath = QString("");
    spriteSheetColumnCount = 2;
    videoCodec = 2;
    videoQuality = 100;
    videoAudioRate = 48000;
    videoAudioBits = 16;
    isVideoSSAA = false;

    width = qint32(resolution.width);
    height = qint32(resolution.height);
    // clearChanges() put the old path in the title, which is why the title is set once more below.
    filePath = QString();

    lastAnimationExportKind = 0;
    setWindowTitleText("Velumina - ");

    resetAnimationData();
    if (CTimelinePanel* timeline = getTimelinePanel())
        timeline->createTabsForTracksOnUI();
    resetGrid();
    showPageAndGridInToolBar();
    // Several documents can share one render area, as loadBinary() creates one beside the open
    // document. Only the one on show may refresh it.
    if (renderArea && renderArea->getDrawn() == this)
        renderArea->refresh(true);
}

bool CDrawn::load(QString path, bool replacing, const std::function<bool(double)>& reading)
{
    lastError.clear();
    unreadTexturePictures.clear();
    // A wrong extension is refused before the file is touched, with the reason in lastError. The
    // open document is unchanged.
    if (!path.toLower().endsWith(".vel")) {
        lastError = tr("Only Velumina documents (.vel) can be opened.");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        lastError = tr("The file %1 could not be opened: %2").arg(path, file.errorString());
        return false;
    }
    // The file is handed over open; loadBinary() closes it after the read and before the document
    // takes any content.
    return loadBinary(file, path, replacing, reading);
}

bool CDrawn::loadBinary(QFile& file, QString path, bool replacing, const std::function<bool(double)>& reading)
{
    lastError.clear();
    // While a file is read to replace the document, the keyframes of a
    // document large for the memory available wait compressed: it is never
    // held twice where that could run the computer short.
    std::unique_ptr<CParkedKeyFrames> parked;
    // Undo snapshots count too, because takeContentFrom() drops them along with the document's
    // objects. An import keeps the present content, so it parks nothing. Only a failed read calls
    // restore(); after a successful one these objects are on their way out.
    if (replacing)
        parked = std::make_unique<CParkedKeyFrames>(objectsDroppedOnReplace(*this), CParkedKeyFrames::ThresholdBytes());
    auto parsed = std::make_unique<CDrawn>(renderArea);
    parsed->currentFrame = replacing ? 0 : currentFrame;
    parsed->readBudget = CMemoryBudget(this, replacing);
    bool ok = false;
    if (reading) {
        CReadProgressDevice watched(file, reading);
        // A read that was stopped does not count as done, even if readDocument() returned true.
        ok = parsed->readDocument(watched, path) && !watched.stopped();
        // A cancel is no error: the message is wiped, so the caller gets false with an empty
        // lastError.
        if (watched.stopped())
            parsed->lastError.clear();
        // What came while the read's end was worked out is handled before
        // the document takes the content; a cancel now still leaves it as
        // it was.
        if (ok && !reading(1.0))
            ok = false;
    } else {
        ok = parsed->readDocument(file, path);
    }
    file.close();
    // The message and the texture names are copied now because `parsed` may be destroyed a few
    // lines below.
    lastError = parsed->lastError;
    unreadTexturePictures = ok ? parsed->unreadTexturePictures : QStringList();
    if (!ok && parked) {
        // What was read goes first, leaving room for the keyframes.
        parsed.reset();
        parked->restore();
    }

    // An import adds to the open document and ends here, without touching the path, the page size
    // or the list of last projects. A failed one changes nothing.
    if (!replacing) {
        if (ok)
            mergeImportFrom(*parsed, parsed->lastReadWasText);
        return ok;
    }

    if (ok) {
        // The order matters: takeContentFrom() brings the audio file name and the pending flag
        // that loadPendingAudio() then uses up.
        takeContentFrom(*parsed);
        applyOpenedDocumentToWidgets();
        loadPendingAudio();
        if (CEffectsWidget::instance && renderArea && renderArea->getDrawn() == this)
            CEffectsWidget::instance->reloadEffectSettings();
    }
    if (renderArea && renderArea->lastSavedProjects)
        renderArea->lastSavedProjects->addProjectPath(path);
    return ok;
}

QString CDrawn::unreadTexturePicturesText() const
{
    if (unreadTexturePictures.isEmpty())
        return QString();
    if (unreadTexturePictures.size() == 1)
        return tr("The picture of the texture \"%1\" could not be read. The texture opens without a picture.")
            .arg(unreadTexturePictures.front());
    QStringList names;
    for (const QString& name : unreadTexturePictures)
        names << QString("\"%1\"").arg(name);
    return tr("The pictures of the textures %1 could not be read. These textures open without pictures.")
        .arg(names.join(", "));
}

void CDrawn::takeContentFrom(CDrawn& source)
{
    // The old content is let go first, then most of the new is swapped in. What was swapped out
    // stays with `source`, which loadBinary() destroys when it returns.
    clearChanges();
    forgetToolObjects();
    clearGroups();
    clearAudio();

    // A legacy text without textures keeps the document's: the incoming pens
    // take them by name.
    if (source.lastReadWasText && source.textTexturesKept) {
        // The incoming pens are bound by name to the textures that stay here. A name that is not
        // among them gives a null texture.
        const QHash<QString, CTexture*> kept = CDocumentReading::TexturesByName(textures);
        if (CFrame* incoming = source.getFrame())
            for (C2DMesh* object : incoming->meshes)
                for (C2DVertex* v : object->vertices)
                    if (v->pen)
                        v->pen->texture = kept.value(v->pen->textureName);
    } else {
        // From here on the name lookups below find the incoming textures, so the pens must be
        // repointed after this swap.
        std::swap(textures, source.textures);
    }

    // The copy buffer's pens may point at textures that are gone: they take
    // the textures of the same names, or none.
    if (renderArea)
        for (C2DMesh* object : renderArea->getCopyBufferObjects())
            for (C2DVertex* v : object->vertices)
                if (v->pen && v->pen->texture)
                    v->pen->texture = getTextureByName(v->pen->textureName);

    // The tools' pens may point at textures that are gone: point them at the
    // textures of the same names (the default brush otherwise).
    if (renderArea) {
        CTexture* brush = getTextureByName("brush");
        for (C2DMeshRender* tool : renderArea->workMeshRenders) {
            if (!tool)
                continue;
            if (tool->currentTexture) {
                CTexture* same = getTextureByName(tool->currentTexture->name);
                tool->currentTexture = same ? same : brush;
            }
            if (tool->pen && tool->pen->texture) {
                // A tool pen naming a texture that is gone gets the brush, and its stored name
                // changes with it; otherwise name and texture would disagree. Where there is no
                // brush either, the texture becomes null and the name stays.
                CTexture* same = getTextureByName(tool->pen->textureName);
                tool->pen->texture = same ? same : brush;
                if (tool->pen->texture)
                    tool->pen->textureName = tool->pen->texture->name;
            }
        }
    }

    std::swap(frameArray, source.frameArray);
    std::swap(groups, source.groups);
    std::swap(groupIndex, source.groupIndex);
    // Each group holds the address of the index it reports to. Swapping exchanges the contents and
    // not the addresses, so without this the groups would still point into `source`.
    for (C2DMesh* group : groups)
        group->memberIndex = &groupIndex;
    groupsTree = source.groupsTree;
    keyFrames = source.keyFrames;
    tracks = source.tracks;
    currentTrackIndex = source.currentTrackIndex;

    postEffects = source.postEffects;
    currentFrame = source.currentFrame;
    frameStart = source.frameStart;
    frameEnd = source.frameEnd;
    frameRate = source.frameRate;
    // The in and out marks and snapping are not taken from the file; they start afresh with each
    // opened document.
    frameIn = -1;
    frameOut = -1;
    snapDivisor = source.snapDivisor;
    isSnapToGridEnabled = false;
    gridColor = source.gridColor;
    gridTileSize = source.gridTileSize;
    isGridEnabled = source.isGridEnabled;
    gridLineThickness = source.gridLineThickness;
    width = source.width;
    height = source.height;
    pngSequenceName = source.pngSequenceName;
    pngSequenceFolder = source.pngSequenceFolder;
    targetPath = source.targetPath;
    spriteSheetPath = source.spriteSheetPath;
    spriteSheetColumnCount = source.spriteSheetColumnCount;
    lastAnimationExportKind = source.lastAnimationExportKind;
    // The legacy text holds no video settings, so the ones already set here survive opening it.
    if (!source.lastReadWasText) {
        videoPath = source.videoPath;
        videoCodec = source.videoCodec;
        videoQuality = source.videoQuality;
        videoAudioRate = source.videoAudioRate;
        videoAudioBits = source.videoAudioBits;
        isVideoSSAA = source.isVideoSSAA;
    }
    backgroundColor = source.backgroundColor;
    isTargetOnlySelection = source.isTargetOnlySelection;
    filePath = source.filePath;
    isAudioError = false;
    audioErrorMessage.clear();
    // Only the name, the start position and the flag are taken here. The audio itself is loaded
    // later by loadPendingAudio().
    audioFileNameDuringError = source.audioFileNameDuringError;
    sampleStartPositionDuringFileError = source.sampleStartPositionDuringFileError;
    hasPendingAudio = source.hasPendingAudio;
    currentLastIndex = 0;

    // The tree, the tracks and the track index may not agree with what the file really held.
    // Afterwards each tree entry names an existing group, there is at least one track, and the
    // index lies inside the list: with two tracks, an index of 2 becomes 0.
    QSet<qint32> seen;
    groupsTree = validTree(groupsTree, groups.size(), seen);
    if (tracks.isEmpty())
        tracks.append(CKeyFrameTrack("Default", keyFrames));
    if (currentTrackIndex < 0 || currentTrackIndex >= tracks.size())
        currentTrackIndex = 0;

    setWindowTitleText("Velumina - " + filePath);
}

void CDrawn::applyOpenedDocumentToWidgets()
{
    if (!CResolution::Resolutions.isEmpty()) {
        bool hasPreset = false;
        // Entry 0 is left out of the search. A page size that none of the other entries has, say
        // 1000 x 700, is handed to RedefineUserDefinedResolution(), before updateWidgets() runs.
        for (int i = 1; i < CResolution::Resolutions.size(); ++i) {
            const CResolution& preset = CResolution::Resolutions[i];
            if (int(preset.width) == width && int(preset.height) == height) {
                hasPreset = true;
                break;
            }
        }
        if (!hasPreset)
            CResolution::RedefineUserDefinedResolution(QString(), float(width), float(height), 0);
    }
    updateWidgets();
    showPageAndGridInToolBar();

    if (CGroupsTree* tree = getGroupsTree()) {
        tree->fromList(groupsTree, true);
        for (const CKeyFrameTrack& track : tracks)
            if (track.group)
                tree->updateGroupUI(track.group, false, true, nullptr);
    }
    // The canvas rebuilds the timeline (its track tabs) after an open.
}

void CDrawn::loadPendingAudio()
{
    if (!hasPendingAudio)
        return;
    // The flag is cleared before the attempt, so a file that fails to load is tried once per open
    // and not again.
    hasPendingAudio = false;
    QString path = audioFileNameDuringError;
    bool live = renderArea && renderArea->getDrawn() == this;
    bool loaded = live && CAudio::LoadNewAudioFile(path);
    // An empty name means there was no audio and is not reported. A name that could not be loaded
    // is, also when this document is not the one on show.
    if (!loaded && !path.trimmed().isEmpty()) {
        isAudioError = true;
        audioErrorMessage = tr("It was not possible open audio file <b>") + path +
                            tr("</b>. Please verify this file and try to import it again to your project.");
    }
    if (CAudioSampleViewer* viewer = getAudioViewer())
        viewer->setSampleStartPosition(sampleStartPositionDuringFileError);
}

void CDrawn::mergeImportFrom(CDrawn& source, bool legacyText)
{
    CFrame* frame = getFrame();
    CFrame* imported = source.getFrame();
    if (!frame || !imported)
        return;
    // Both counts are taken before anything is added and mark where the imported part begins. With
    // four objects here and three imported, the loop at the end runs over 4 to 6.
    currentLastIndex = frame->getCount();
    int groupBase = int(groups.size());

    // Textures whose names the document has already stay; the imported pens
    // use them.
    QHash<CTexture*, CTexture*> replaced;
    const QHash<QString, CTexture*> existingByName = CDocumentReading::TexturesByName(textures);
    for (CTexture* texture : source.textures) {
        if (CTexture* existing = existingByName.value(texture->name)) {
            // The imported pens keep the deleted texture's address until the loop below repoints
            // them. Until then it serves only as a key and must not be dereferenced.
            replaced.insert(texture, existing);
            delete texture;
        } else {
            textures.push_back(texture);
        }
    }
    // Each texture was either deleted or handed over, so `source` must not go on listing it. The
    // same holds for the objects and groups cleared further down.
    source.textures.clear();

    for (C2DMesh* object : imported->meshes) {
        for (C2DVertex* v : object->vertices)
            if (v->pen && v->pen->texture && replaced.contains(v->pen->texture))
                v->pen->texture = replaced.value(v->pen->texture);
        frame->add(object);
    }
    imported->meshes.clear();

    for (C2DMesh* group : source.groups)
        addGroup(group);
    source.groups.clear();
    source.groupIndex.clear();
    refreshGroupMembersLockState();

    QSet<qint32> seen;
    // The tree is checked while its indexes still count from 0 and shifted only afterwards. The
    // other way round, valid entries would exceed the number of imported groups and be dropped.
    QVector<CGroupTreeListItem> tree = validTree(source.groupsTree, groups.size() - size_t(groupBase), seen);
    offsetTree(tree, groupBase);
    groupsTree += tree;
    // Only the imported entries go to the view, which shows the others already.
    if (CGroupsTree* view = getGroupsTree())
        view->fromList(tree, false);

    if (legacyText) {
        frameStart = source.frameStart;
        frameEnd = source.frameEnd;
        frameRate = source.frameRate;
    }

    // Brings the imported objects, and only those, to the frame the document is showing.
    for (int i = currentLastIndex; i < frame->getCount(); ++i)
        frame->get(i)->loadKeyFrame(currentFrame, false);
}

void CDrawn::storeWorkingState()
{
    saveFrameToCurrentKeyFrame();
    // keyFrames is the working list of the current track. Without this copy the track would keep
    // its older list.
    if (currentTrackIndex >= 0 && currentTrackIndex < tracks.size())
        tracks[currentTrackIndex].keyframes = keyFrames;
}

bool CDrawn::save()
{
    lastError.clear();
    verifyAndCorrectFileExtension();
    storeWorkingState();
    if (!saveBinary())
        return false;
    // The undo snapshots go only once the file was written; a failed save leaves them in place.
    clearChanges();
    return true;
}

bool CDrawn::saveAs()
{
    verifyAndCorrectFileExtension();
    return save();
}

bool CDrawn::saveCopy(const QString& path)
{
    lastError.clear();
    CSaveFileSet file;
    // The lambda holds `path` by reference, which is fine only because save() runs it before this
    // function returns.
    file.add(path, [this, &path](QIODevice& device) { return writeCopy(device, path); });
    if (file.save())
        return true;
    lastError = file.errorString();
    return false;
}

bool CDrawn::writeCopy(QIODevice& device, const QString& path)
{
    storeWorkingState();
    // The audio reference is stored relative to the file being written.
    struct OwnPath {
        QString& path;
        const QString own;
        // Puts the document's own path back however the function is left, by an exception too.
        // `path` refers to filePath itself, while `own` is a copy made before the change.
        ~OwnPath() { path = own; }
    } restore{filePath, filePath};
    filePath = path;
    return writeBinary(device);
}
