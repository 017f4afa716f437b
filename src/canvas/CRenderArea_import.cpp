// Importing images, audio and documents into the open one, and merging
// imported content onto the skins and groups of the same names.
#include "canvas/CRenderArea.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <memory>
#include <unordered_set>

#include "audio/CAudio.h"
#include "audio/CAudioSampleViewer.h"
#include "document/CDrawn.h"
#include "document/CDrawnAppendCommit.h"
#include "document/CDrawnCommit.h"
#include "document/CMemoryBudget.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CMathCommon.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "prompt/CImportProgress.h"
#include "prompt/CPromptService.h"
#include "renderers/C2DMeshRender.h"
#include "selection/CBonesMeshRender.h"
#include "selection/CGroupsTree.h"
#include "selection/CMergeTargetSelectionDialog.h"
#include "shell/CRenderWindow.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

namespace {

// The sources of a merge: the selected bones and the selected vertices at
// import time. With merge and a selection, the user picks between the
// selection and the whole scene (which empties both lists) and confirms
// bones whose skeletons are not wholly selected. False when the user
// cancelled.
bool chooseMergeSources(CRenderArea* area, bool merge, std::vector<C2DVertex*>& bones,
                        std::vector<C2DVertex*>& selected)
{
    if (CBonesMeshRender* bonesTool = area->getBonesSelector())
        bones = bonesTool->readAllBonesFromSelection();
    selected = area->selectionStore->vertices;
    if (!merge || (bones.empty() && selected.empty()))
        return true;

    CMergeTargetSelectionDialog dialog(area->getRenderWindow());
    if (CPromptService::instance().run(&dialog) != QDialog::Accepted)
        return false;
    if (!dialog.isOnlySelection()) {
        bones.clear();
        selected.clear();
    }
    for (C2DVertex* bone : bones) {
        if (!bone->owner || area->isThisObjectSelected(bone->owner, true))
            continue;
        const QString title = CRenderArea::tr("Confirm");
        const QString text = CRenderArea::tr(
            "You selected some bones that doesn't have their entire skeletons selected to be source of this merge. "
            "<b>Are you sure you doing right thing and not forgot to select the entire skeleton?</b>");
        const int answer = CPromptService::instance().showMessage(nullptr, QMessageBox::Question, title, text,
                                                                  QMessageBox::Yes | QMessageBox::No);
        return answer != QMessageBox::No;
    }
    return true;
}

} // namespace

namespace {

// Pictures beyond these are refused before they are decoded: a damaged or
// hostile header must not make the import allocate gigabytes.
constexpr int MaxImageSide = 16384;
constexpr qint64 MaxImagePixels = qint64(8192) * 8192;

// Why a picture of this size does not fit the document's memory; empty
// when it does.
QString pictureOverBudget(const QSize& size, const CMemoryBudget& budget)
{
    const qint64 bytes = CMemoryBudget::TextureBytes(size.width(), size.height());
    if (budget.fits(bytes))
        return QString();
    return budget.refusal(CRenderArea::tr("The image (%1 x %2 pixels)").arg(size.width()).arg(size.height()), bytes);
}

// Reads a picture for an image object; null with the reason in why when it
// cannot be used. Its size is weighed against the budget from its header,
// before it is decoded.
QImage readPicture(const QString& path, int maxSide, const CMemoryBudget& budget, QString& why)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (size.isValid()
        && (size.width() > maxSide || size.height() > maxSide || qint64(size.width()) * size.height() > MaxImagePixels)) {
        why = CRenderArea::tr("The image is %1 x %2 pixels; Velumina takes images of at most %3 pixels a side.")
                  .arg(size.width())
                  .arg(size.height())
                  .arg(maxSide);
        return QImage();
    }
    if (size.isValid() && !(why = pictureOverBudget(size, budget)).isEmpty())
        return QImage();
    QImage image = reader.read();
    if (image.isNull()) {
        why = reader.errorString();
        return QImage();
    }
    if (image.width() > maxSide || image.height() > maxSide) {
        why = CRenderArea::tr("The image is %1 x %2 pixels; Velumina takes images of at most %3 pixels a side.")
                  .arg(image.width())
                  .arg(image.height())
                  .arg(maxSide);
        return QImage();
    }
    // A format whose header does not tell the size is weighed once read.
    if (!size.isValid() && !(why = pictureOverBudget(image.size(), budget)).isEmpty())
        return QImage();
    return image;
}

// A texture name no texture of the document has: the processor time used so
// far, counted on while it is taken.
QString newImageTextureName(const CDrawn* drawn)
{
    qint64 ticks = qint64(clock());
    while (drawn->getTextureByName(QString::number(ticks)))
        ++ticks;
    return QString::number(ticks);
}

} // namespace

bool CRenderArea::importImageFile(QString path, QString* error)
{
    QString why;
    auto fail = [&](const QString& reason) {
        qDebug("CRenderArea::importImageFile: [%s] %s", qPrintable(path), qPrintable(reason));
        if (error)
            *error = reason;
        return false;
    };
    if (!drawn || !getKeyFrame())
        return fail(tr("There is no drawing to import into."));
    if (!QFile::exists(path))
        return fail(tr("The file does not exist."));
    C2DMeshRender* imageTool = imageMeshRender ? imageMeshRender : getMeshRenderByKind(C2DMeshRender::KindImage);
    if (!imageTool)
        return fail(tr("This canvas has no image renderer."));

    makeCurrent();
    int maxSide = MaxImageSide;
    if (context() && context()->isValid()) {
        GLint glMax = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &glMax);
        if (glMax > 0)
            maxSide = qMin(maxSide, int(glMax));
    }
    const QImage picture = readPicture(path, maxSide, CMemoryBudget(drawn), why);
    if (picture.isNull())
        return fail(why);

    drawn->commit();

    auto* loaded = new CTexture(newImageTextureName(drawn));
    loaded->setImage(picture);
    CTexture* texture = drawn->replaceOrAddTexture(loaded);
    texture->setPreviewRegularColor(true);

    C2DMeshRender* previous = currentMeshRender;
    currentMeshRender = imageTool;
    imageTool->onActivated();
    C2DMesh* object = imageTool->createMesh();

    const float w = float(texture->width());
    const float h = float(texture->height());
    for (const QPointF& corner : {QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)}) {
        CPen pen;
        pen.width = 1.0f;
        pen.texture = texture;
        pen.textureName = texture->name;
        C2DVertex* vertex = object->addPoint(float(corner.x()), float(corner.y()), &pen, -1);
        // The running alpha is not part of a pen's copy.
        if (vertex->pen)
            vertex->pen->alphaV = 1.0f;
    }
    getKeyFrame()->add(object);

    currentMeshRender = previous;
    if (currentMeshRender)
        currentMeshRender->onActivated();
    refresh(true);
    return true;
}

bool CRenderArea::importAudioFile(QString path)
{
    if (!drawn)
        return false;
    commitDrawn();
    if (CAudioSampleViewer* viewer = drawn->getAudioViewer())
        viewer->stop();
    if (CAudio::LoadNewAudioFile(path))
        return true;
    // Nothing changed: the undo point goes again.
    drawn->discardNewestCommit();
    return false;
}

void CRenderArea::importDrawn()
{
    const QString folder = CVeluminaSettings::Instance ? CVeluminaSettings::Instance->getLastDocumentFolder() : QString();
    const QString name =
        CPromptService::instance().askOpenFile(this, tr("Import drawn"), folder, tr("Velumina drawn (*.vel)"));
    importDrawn(name, false, -1, false, false, true);
}

void CRenderArea::importDrawn(QString path, bool merge, long long frame, bool invalidateOldSkins,
                              bool invalidateOldObjects, bool morph)
{
    if (!drawn || path.isEmpty() || !QFile::exists(path))
        return;
    if (currentMeshRender)
        currentMeshRender->cancel();
    if (editMode) {
        swapEditMode();
        if (!meshRenders.empty())
            meshRenders.front()->onActivated();
    }
    // The undo point before the import; it goes on the undo stack only once
    // the import has run to its end, and a cancelled import is taken back
    // with it.
    auto before = std::make_unique<CDrawnCommit>(drawn);
    // Appending only adds objects and groups: a cancel takes them away and
    // leaves the rest as it is.
    CDrawnAppendCommit appended(drawn);
    // Merging deletes imported groups with their rows; this snapshot alone
    // stands before the import.
    const CGroupsTree::CoveredChange covered;
    CFrame* frameList = getKeyFrame();
    const int objectCount = frameList ? frameList->getCount() : 0;
    const unsigned int groupCount = unsigned(drawn->groups.size());
    // What the snapshot does not hold and an import may change: the
    // textures it brings and a legacy text's frame range and rate.
    const size_t textureCount = drawn->textures.size();
    const qint64 frameStart = drawn->frameStart, frameEnd = drawn->frameEnd, frameRate = drawn->frameRate;
    std::vector<C2DVertex*> bones;
    std::vector<C2DVertex*> selectedVertices;
    if (!chooseMergeSources(this, merge, bones, selectedVertices))
        return;

    // Until the import ends, repaints show the frame as it was.
    AppendingObjects appending(this);
    QWidget* parent = renderWindow ? static_cast<QWidget*>(renderWindow) : static_cast<QWidget*>(this);
    const QString name = QFileInfo(path).fileName();
    CImportProgress progress(parent, tr("Import drawn"), tr("Reading %1...").arg(name));
    if (renderWindow)
        renderWindow->setStatusMessage(tr("Importing vel..."), 0, true);
    if (!drawn->load(path, false, [&progress](double fraction) { return progress.reading(fraction); })) {
        if (progress.cancelled()) {
            // Nothing was appended: the read stops before the document is
            // touched.
            if (renderWindow)
                renderWindow->setStatusMessage(QString(), 0, true);
            return;
        }
        if (renderWindow)
            renderWindow->setStatusMessage(tr("Fail on vel importing"), 0, true);
        QString text = tr("There was a problem when Velumina was loading this file. It could be permission "
                          "issues or this file was created with some new Velumina version");
        if (!drawn->getLastError().isEmpty())
            text += "\n\n" + drawn->getLastError();
        CPromptService::instance().showMessage(this, QMessageBox::Warning, tr("This is not my day!"), text);
        return;
    }

    // Appending is the first step of making the content; merging adds its
    // own.
    progress.setText(tr("Merging %1...").arg(name));
    const int appendSteps = 1;
    const int steps = appendSteps + (merge ? MergeImportSteps : 0);

    // Past the last report the import goes to its end: its undo point goes
    // on the stack then, before any the merge takes.
    auto report = [&](int done) {
        if (!progress.making(done, steps))
            return false;
        if (done == steps)
            drawn->commit(before.release());
        return true;
    };
    bool going = report(appendSteps);
    // The appended objects become the selection.
    clearSelection();
    frameList = getKeyFrame();
    if (going && frameList)
        for (int i = objectCount; i < frameList->getCount(); ++i)
            for (C2DVertex* v : frameList->get(i)->vertices)
                selectionStore->addPoint(v);
    if (going && merge)
        going = mergeImportedContent(unsigned(objectCount), groupCount, frame, invalidateOldSkins, bones,
                                     selectedVertices, invalidateOldObjects, morph,
                                     [&report](int done) { return report(appendSteps + done); });

    if (!going) {
        // Everything goes back as the undo of the import would take it,
        // and the textures the import brought go too.
        if (merge)
            restoreStep(*before);
        else
            restoreStep(appended);
        while (drawn->textures.size() > textureCount)
            drawn->deleteTexture(drawn->textures.back());
        drawn->frameStart = frameStart;
        drawn->frameEnd = frameEnd;
        drawn->frameRate = frameRate;
        if (renderWindow)
            renderWindow->setStatusMessage(QString(), 0, true);
        update();
        return;
    }

    for (C2DMeshRender* tool : meshRenders)
        tool->reset();
    if (renderWindow)
        renderWindow->setStatusMessage(tr("Vel was imported"), 0, true);
    swapEditMode();
    update();
    drawn->commit();
    // A merge changes what was there; appending only adds objects above it.
    if (!merge)
        appending.keepFrozenLayer();
    const QString unreadPictures = drawn->unreadTexturePicturesText();
    if (!unreadPictures.isEmpty())
        CPromptService::instance().showMessage(this, QMessageBox::Warning, tr("Texture pictures"), unreadPictures);
}

// ---------------------------------------------------------------------------
// Merging imported content

namespace {

double distance(const C2DVertex* a, const C2DVertex* b)
{
    const double dx = double(b->x) - double(a->x);
    const double dy = double(b->y) - double(a->y);
    return std::sqrt(dx * dx + dy * dy);
}

// The direction from a to b in degrees, in [0, 360); 0 when they meet.
double angle(const C2DVertex* a, const C2DVertex* b)
{
    const double dx = double(b->x) - double(a->x);
    const double length = distance(a, b);
    if (length == 0)
        return 0;
    const double degrees = std::acos(std::max(-1.0, std::min(1.0, dx / length))) * CMathCommon::RadiansToDegrees;
    return b->y > a->y ? 360 - degrees : degrees;
}

// A length ratio for fitting; points that meet give no scale (1).
double ratio(double length, double base)
{
    return base == 0 ? 1.0 : length / base;
}

template <typename T>
bool listed(const std::vector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

template <typename T>
void listOnce(std::vector<T*>& list, T* item)
{
    if (item && !listed(list, item))
        list.push_back(item);
}


// One merge of imported content, step by step: the imported objects from
// `firstImportedObject` on and the imported groups from
// `firstImportedGroup` on, in the document of `area`.
class ImportedContentMerge
{
public:
    ImportedContentMerge(CRenderArea* area, unsigned int firstImportedObject, long long frame,
                         std::pair<long long, long long> range, std::vector<C2DVertex*> bones,
                         std::vector<C2DVertex*> selectedVertices)
        : area(area), drawn(area->getDrawn()), objects(area->getKeyFrame()), bonesTool(area->getBonesSelector()),
          firstImportedObject(firstImportedObject), frame(frame), current(drawn->currentFrame),
          hasRange(range.first >= 0 && range.second >= 0), rangeLow(std::min(range.first, range.second)),
          rangeHigh(std::max(range.first, range.second)), bones(std::move(bones)),
          selectedVertices(std::move(selectedVertices))
    {
    }

    // The imported content as it is at the chosen frame of its own timeline.
    void takeImportedFrame()
    {
        for (C2DMesh* object : imported()) {
            if (object->isInvalidAtFrame(frame))
                listOnce(toDelete, object);
            else
                object->loadKeyFrame(frame, true);
        }
    }

    // Imported skins move onto the existing bones whose skins have the same
    // names.
    void handOverSkins(bool invalidateOldSkins, bool morph)
    {
        for (C2DMesh* skeleton : imported()) {
            if (goneObjects.count(skeleton))
                continue;
            if (skeleton->kind != CBonesMeshRender::Kind) {
                if (skeleton->isInvalidAtFrame(frame))
                    listOnce(toDelete, skeleton);
                continue;
            }
            bool handedOver = false;
            const std::vector<C2DVertex*> skeletonBones = skeleton->vertices;
            for (C2DVertex* importedBone : skeletonBones)
                if (!goneVertices.count(importedBone))
                    handedOver |= handOverSkinOf(skeleton, importedBone, invalidateOldSkins, morph);
            if (handedOver && !goneObjects.count(skeleton))
                listOnce(toDelete, skeleton);
        }
    }

    // Everything imported is placed at the current frame.
    void placeAtCurrentFrame()
    {
        for (C2DMesh* object : imported()) {
            object->saveKeyFrame(current);
            if (current > 0)
                object->invalidateFrameRange(0, current - 1, -1, nullptr);
            object->setFrameCount(unsigned(current + 1));
        }
    }

    void deleteLeftOvers()
    {
        for (C2DMesh* object : toDelete)
            if (!goneObjects.count(object) && objects->contain(object)) {
                goneObjects.insert(object);
                area->deleteObject(object, false);
            }
        toDelete.clear();
    }

    // Imported groups fold into the existing groups of their names.
    void foldGroups(unsigned int firstImportedGroup, bool invalidateOldObjects, bool morph)
    {
        std::vector<C2DMesh*> collected;
        for (size_t i = firstImportedGroup; i < drawn->groups.size(); ++i)
            if (drawn->getAllGroupByName(drawn->groups[i]->name()).size() >= 2)
                collected.push_back(drawn->groups[i]);
        if (invalidateOldObjects
            && std::none_of(selectedVertices.begin(), selectedVertices.end(),
                            [&](C2DVertex* v) { return bonesTool->isBone(v); }))
            selectedVertices.clear();
        const std::unordered_set<C2DVertex*> selectedSet(selectedVertices.begin(), selectedVertices.end());
        for (C2DMesh* group : collected)
            if (C2DMesh* target = foldTarget(group, selectedSet))
                foldGroup(group, target, invalidateOldObjects, morph);
    }

    // The imported objects become the selection, after an undo point.
    void selectImported()
    {
        area->clearSelection();
        drawn->commit();
        for (C2DMesh* object : imported())
            area->addMeshToSelection(object, false, false, false);
        area->refresh(true);
    }

private:
    std::vector<C2DMesh*> imported() const
    {
        std::vector<C2DMesh*> list;
        for (int i = int(firstImportedObject); i < objects->getCount(); ++i)
            list.push_back(objects->get(i));
        return list;
    }

    // Deletes a vertex deleted on the way, never to be touched again; gives
    // its owner.
    C2DMesh* deleteVertex(C2DVertex* v)
    {
        C2DMesh* owner = v->owner;
        goneVertices.insert(v);
        moved.erase(v);
        bones.erase(std::remove(bones.begin(), bones.end(), v), bones.end());
        selectedVertices.erase(std::remove(selectedVertices.begin(), selectedVertices.end(), v),
                               selectedVertices.end());
        if (owner)
            owner->removeAndDelete(v, true);
        return owner;
    }

    void deleteIfEmpty(C2DMesh* object)
    {
        if (!object || goneObjects.count(object) || !object->vertices.empty())
            return;
        goneObjects.insert(object);
        toDelete.erase(std::remove(toDelete.begin(), toDelete.end(), object), toDelete.end());
        area->deleteObject(object, false);
    }

    // The existing skin of the name of the imported bone's skin that takes
    // it over (the first before it, of a bone among the chosen ones), or
    // null; an imported skin with no such target is dropped when it comes
    // first of its name.
    C2DMesh* skinTarget(C2DMesh* skin)
    {
        const QList<C2DMesh*> named = drawn->getAllGroupByName(skin->name());
        if (named.size() < 2)
            return nullptr;
        C2DMesh* target = nullptr;
        bool reachedSkin = false;
        for (C2DMesh* group : named) {
            if (group == skin) {
                reachedSkin = true;
                break;
            }
            if (bones.empty() || listed(bones, bonesTool->getBoneFromThisSkin(group))) {
                target = group;
                break;
            }
        }
        if (reachedSkin || !target) {
            if (reachedSkin)
                drawn->deleteGroup(skin);
            return nullptr;
        }
        return target;
    }

    // Moves the skin of one imported bone onto the existing skin of its
    // name; true when there was one to take it.
    bool handOverSkinOf(C2DMesh* skeleton, C2DVertex* importedBone, bool invalidateOldSkins, bool morph)
    {
        C2DMesh* skin = bonesTool->getSkinFromThisBone(importedBone);
        if (!skin)
            return false;
        C2DMesh* target = skinTarget(skin);
        if (!target)
            return false;
        C2DVertex* targetBone = bonesTool->getBoneFromThisSkin(target);
        if (!targetBone || targetBone == importedBone) {
            drawn->deleteGroup(skin);
            return true;
        }

        // The fit: the imported bone's length and direction onto the
        // existing one's.
        double scale = 1;
        double turn = 0;
        const int o = targetBone->getIndex();
        const int n = importedBone->getIndex();
        C2DMesh* targetSkeleton = targetBone->owner;
        if (o >= 1 && n >= 1) {
            C2DVertex* parentO = targetSkeleton->vertices[size_t(o - 1)];
            C2DVertex* parentN = skeleton->vertices[size_t(n - 1)];
            scale = ratio(distance(parentO, targetBone), distance(parentN, importedBone));
            turn = angle(importedBone, parentN) - angle(targetBone, parentO);
        } else if (o == 0 && n == 0 && targetSkeleton->vertices.size() >= 2 && skeleton->vertices.size() >= 2) {
            scale = ratio(distance(targetBone, targetSkeleton->vertices[1]),
                          distance(importedBone, skeleton->vertices[1]));
        }

        const std::vector<C2DVertex*> oldMembers = target->vertices;
        const bool morphSkin = morph && oldMembers.size() == skin->vertices.size();
        bool movedAny = false;
        for (C2DVertex* v : std::vector<C2DVertex*>(skin->vertices)) {
            if (bonesTool->isBone(v))
                continue;
            if (!moved.count(v)) {
                const double r = distance(importedBone, v);
                const double a = (angle(importedBone, v) - turn) * CMathCommon::DegreesToRadians;
                if (v->pen)
                    v->pen->width = float(double(v->pen->width) * scale);
                v->x = float(double(targetBone->x) + r * scale * std::cos(a));
                v->y = float(double(targetBone->y) - r * scale * std::sin(a));
                moved.insert(v);
                movedAny = true;
            }
            if (!morphSkin)
                target->vertices.push_back(v);
        }
        drawn->groupMembersAdded(target, oldMembers.size());

        if (movedAny && invalidateOldSkins && !oldMembers.empty()) {
            if (!morphSkin)
                hideOldSkin(oldMembers);
            else
                morphOldSkin(target, skin);
        }
        drawn->deleteGroup(skin);
        return true;
    }

    // The old skin objects hide behind the new ones.
    void hideOldSkin(const std::vector<C2DVertex*>& oldMembers)
    {
        std::vector<C2DMesh*> hidden;
        for (C2DVertex* v : oldMembers)
            if (!bonesTool->isBone(v))
                listOnce(hidden, v->owner);
        for (C2DMesh* object : hidden) {
            object->invalidateFrame(current, -1, nullptr);
            if (hasRange)
                object->invalidateFrameRange(rangeLow, rangeHigh, -1, nullptr);
            object->loadKeyFrame(current, false);
            object->isInvalid = true;
        }
    }

    // The old skin takes the new shapes, which then go.
    void morphOldSkin(C2DMesh* target, C2DMesh* skin)
    {
        for (size_t i = 0; i < target->vertices.size() && i < skin->vertices.size(); ++i) {
            C2DVertex* old = target->vertices[i];
            if (bonesTool->isBone(old))
                continue;
            old->x = skin->vertices[i]->x;
            old->y = skin->vertices[i]->y;
        }
        for (C2DVertex* v : std::vector<C2DVertex*>(skin->vertices))
            deleteIfEmpty(deleteVertex(v));
    }

    // The existing group an imported group folds into: the first of its
    // name, or with a selection the first of its name wholly selected.
    C2DMesh* foldTarget(C2DMesh* group, const std::unordered_set<C2DVertex*>& selectedSet) const
    {
        if (selectedSet.empty()) {
            C2DMesh* target = drawn->getGroupByName(group->name());
            if (!target || target == group)
                return nullptr;
            qDebug("Names [%s] %ld %ld", qPrintable(group->name()), long(target->vertices.size()),
                   long(group->vertices.size()));
            return target;
        }
        for (C2DMesh* candidate : drawn->getAllGroupByName(group->name())) {
            if (candidate == group)
                continue;
            if (std::all_of(candidate->vertices.begin(), candidate->vertices.end(),
                            [&](C2DVertex* v) { return selectedSet.count(v) > 0; }))
                return candidate;
        }
        return nullptr;
    }

    void foldGroup(C2DMesh* group, C2DMesh* target, bool invalidateOldObjects, bool morph)
    {
        if (morph && target->vertices.size() == group->vertices.size()) {
            for (size_t i = 0; i < target->vertices.size(); ++i) {
                target->vertices[i]->x = group->vertices[i]->x;
                target->vertices[i]->y = group->vertices[i]->y;
            }
            std::vector<C2DMesh*> emptied;
            for (C2DVertex* v : std::vector<C2DVertex*>(group->vertices))
                listOnce(emptied, deleteVertex(v));
            drawn->deleteGroup(group);
            for (C2DMesh* object : emptied)
                deleteIfEmpty(object);
            return;
        }
        if (invalidateOldObjects) {
            target->invalidateFrame(current, current, bonesTool);
            if (hasRange)
                target->invalidateFrameRange(rangeLow, rangeHigh, current, bonesTool);
        }
        const size_t before = target->vertices.size();
        for (C2DVertex* v : group->vertices)
            target->vertices.push_back(v);
        drawn->groupMembersAdded(target, before);
        drawn->deleteGroup(group);
    }

    CRenderArea* area;
    CDrawn* drawn;
    CFrame* objects;
    CBonesMeshRender* bonesTool;
    const unsigned int firstImportedObject;
    const long long frame;
    const long long current;
    const bool hasRange;
    const long long rangeLow;
    const long long rangeHigh;
    std::vector<C2DVertex*> bones;
    std::vector<C2DVertex*> selectedVertices;
    std::vector<C2DMesh*> toDelete;
    std::unordered_set<C2DVertex*> moved;
    // Objects and vertices deleted on the way, never to be touched again.
    std::unordered_set<C2DMesh*> goneObjects;
    std::unordered_set<C2DVertex*> goneVertices;
};

} // namespace

bool CRenderArea::mergeImportedContent(unsigned int firstImportedObject, unsigned int firstImportedGroup,
                                       long long frame, bool invalidateOldSkins, std::vector<C2DVertex*> bones,
                                       std::vector<C2DVertex*> selectedVertices, bool invalidateOldObjects,
                                       bool morph, const std::function<bool(int done)>& step)
{
    if (!drawn || !getKeyFrame() || !getBonesSelector())
        return true;
    std::pair<long long, long long> range(-1, -1);
    if (CTimelinePanel* panel = renderWindow ? renderWindow->getTimelinePanel() : nullptr)
        if (CTimelineWidget* ruler = panel->getTimeline())
            range = ruler->getSelection();

    ImportedContentMerge merge(this, firstImportedObject, frame, range, std::move(bones), std::move(selectedVertices));
    const std::function<void()> steps[] = {
        [&] { merge.takeImportedFrame(); },
        [&] { merge.handOverSkins(invalidateOldSkins, morph); },
        [&] { merge.placeAtCurrentFrame(); },
        [&] { merge.deleteLeftOvers(); },
        [&] { merge.foldGroups(firstImportedGroup, invalidateOldObjects, morph); },
    };
    static_assert(sizeof(steps) / sizeof(steps[0]) == MergeImportSteps, "one report a step");
    int done = 0;
    for (const std::function<void()>& run : steps) {
        run();
        if (step && !step(++done))
            return false;
    }
    merge.selectImported();
    return true;
}
