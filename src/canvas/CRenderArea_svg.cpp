// SVG import: every path of an SVG file becomes one object of the current
// frame whose vertices lie on the segment end points and whose control
// points reproduce the cubic segments. Plain shapes become pen objects,
// holes become erasers with an outline brush attached to their shape, and
// clipped shapes become brushes attached to invisible pen objects carrying
// the clip outline; shapes with an id join the document group of that name.
#include "canvas/CRenderArea.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_set>
#include <vector>

#include "document/CDrawn.h"
#include "document/CDrawnAppendCommit.h"
#include "document/CMemoryBudget.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "panels/CBrushTextureSelector.h"
#include "platform/CLogRepeats.h"
#include "panels/CRendererSettingsPanel.h"
#include "renderers/C2DMeshRender.h"
#include "renderers/CCubicMeshRender.h"
#include "renderers/CPainter.h"
#include "selection/CGroupsTree.h"
#include "shell/CRenderWindow.h"
#include "prompt/CImportProgress.h"
#include "svg/SvgImage.h"
#include "svg/SvgImport.h"
#include "svg/SvgPrescan.h"

namespace {

const char* const SvgTextureName = "brush3";
const char* const SvgTextureImage = ":images/brush3.png";

// One import into one frame.
class SvgImporter
{
public:
    SvgImporter(CRenderArea* area, CFrame* frame, const SvgClipPathIndex& clips)
        : area(area), frame(frame), clips(clips), penTool(area->cubicMeshRender), brushTool(area->brushMeshRender),
          eraserTool(area->eraserMeshRender)
    {
    }

    bool hasGradient = false;

    void expectShapes(size_t count)
    {
        joined.reserve(count);
        madeGroups.reserve(count);
    }

    // Puts in place what the import made, once every object is made: the
    // rows of the groups it made (a row added per group as the objects are
    // made would have the groups panel lay out all its rows again each
    // time the progress lets events through), a slice at a time, then drops
    // the vertices that joined a group twice. Tells `report` the steps done
    // of all after each; false as soon as it answers false.
    bool finish(const std::function<bool(long long done, long long total)>& report)
    {
        const std::vector<Joined> repeats = groupsWithRepeats();
        const long long total = static_cast<long long>(madeGroups.size() + repeats.size());
        long long done = 0;
        CGroupsTree* tree = area->getDrawn()->getGroupsTree();
        for (size_t first = 0; first < madeGroups.size(); first += RowsAtOnce) {
            const size_t end = std::min(madeGroups.size(), first + RowsAtOnce);
            if (tree)
                tree->addGroups(std::vector<C2DMesh*>(madeGroups.begin() + long(first), madeGroups.begin() + long(end)));
            done += static_cast<long long>(end - first);
            if (!report(done, total))
                return false;
        }
        madeGroups.clear();
        for (const Joined& entry : repeats) {
            removeRepeatedMembers(entry.group, entry.before);
            if (!report(++done, total))
                return false;
        }
        return report(total, total);
    }

    void importShape(SvgShape* shape)
    {
        const QColor fill = svgPaintColor(shape->fill, &hasGradient);
        const QColor stroke = svgPaintColor(shape->stroke, &hasGradient);
        SvgShape* clip = clips.find(QString::fromUtf8(shape->clipRef));
        if (shape->isClip)
            return;
        const QString id = QString::fromUtf8(shape->id);
        if (clip)
            importClipped(shape, clip, fill, stroke, id);
        else
            importPlain(shape, fill, stroke, id);
    }

private:
    // A group this import found or made, with its member count then.
    struct Joined
    {
        C2DMesh* group;
        size_t before;
        // Made by this import, its repeats dropped as it was made.
        bool made;
        // Joined again by later objects of the same id.
        bool again;
    };

    // Rows added to the groups panel between two reports.
    static constexpr size_t RowsAtOnce = 256;

    // The groups whose members added by this import may hold a vertex
    // twice, each once with its member count before the import: those it
    // found by name, and those it made that more objects joined later. A
    // group made and joined once holds none.
    std::vector<Joined> groupsWithRepeats() const
    {
        // A group is noted each time this import finds it by name, with its
        // size then: the first (smallest) size is where this import began.
        std::vector<Joined> sorted = joined;
        std::sort(sorted.begin(), sorted.end(), [](const Joined& a, const Joined& b) {
            return a.group != b.group ? std::less<C2DMesh*>()(a.group, b.group) : a.before < b.before;
        });
        std::vector<Joined> repeats;
        for (size_t i = 0; i < sorted.size();) {
            size_t next = i + 1;
            while (next < sorted.size() && sorted[next].group == sorted[i].group)
                ++next;
            if (next - i > 1 || !sorted[i].made || sorted[i].again)
                repeats.push_back(sorted[i]);
            i = next;
        }
        return repeats;
    }

    // Drops the vertices from position `before` on that are there twice,
    // keeping the first of each; the members a group had before the import
    // stay as they were, so that undoing it gives them back exactly.
    static void removeRepeatedMembers(C2DMesh* group, size_t before)
    {
        auto& list = group->vertices;
        std::unordered_set<C2DVertex*> seen;
        auto out = list.begin() + long(before);
        for (auto it = out; it != list.end(); ++it)
            if (seen.insert(*it).second)
                *out++ = *it;
        list.erase(out, list.end());
    }

    static void setPen(C2DMeshRender* tool, const QColor& color, float width)
    {
        tool->pen->color = color;
        tool->pen->width = width;
    }

    float brushWidth(const SvgShape* shape, const QColor& stroke) const
    {
        return stroke.alpha() >= 1 ? shape->strokeWidth / brushTool->getCorrectionScale() * 1.4f : 0.0f;
    }

    C2DMesh* makeObject(C2DMeshRender* tool, const QColor& foreground, const QColor& fill, bool opaque)
    {
        C2DMesh* object = tool->createMesh();
        frame->add(object);
        object->setForegroundColor(foreground);
        object->setFillColor(fill);
        object->isOpaque = opaque;
        return object;
    }

    static void setControlPoints(C2DVertex* v, float cp1x, float cp1y, float cp2x, float cp2y)
    {
        v->cp1x = cp1x;
        v->cp1y = cp1y;
        v->cp2x = cp2x;
        v->cp2y = cp2y;
    }

    // The vertices of one path with the tool pen P: one vertex per segment
    // end, the cubic controls as editable control points. A closed path
    // drops the end of its closing line (it repeats the start) and closes
    // with a straight segment onto the first vertex.
    static void addPathVertices(C2DMesh* object, const SvgPath* path, CPen* pen, const QColor& stroke)
    {
        const int segments = svgPathVertexCount(path) - 1;
        if (segments < 0)
            return;
        const float* pts = path->pts;

        auto append = [&](float x, float y) {
            C2DVertex* v = object->addPoint(x, y, pen, -1);
            v->pen->color = stroke;
            v->color = stroke;
            // Controls no segment sets stay on the vertex.
            setControlPoints(v, x, y, x, y);
            return v;
        };
        C2DVertex* previous = append(pts[0], pts[1]);
        for (int s = 0; s < segments; ++s) {
            const float* p = &pts[s * 6];
            C2DVertex* v = append(p[6], p[7]);
            previous->setEditableControlPoint(true, false);
            v->setEditableControlPoint(true, false);
            previous->cp2x = p[2];
            previous->cp2y = p[3];
            v->cp1x = p[4];
            v->cp1y = p[5];
            previous->updateDummie();
            v->updateDummie();
            previous = v;
        }
        object->isClosed = path->closed != 0;
        if (object->isClosed) {
            C2DVertex* first = object->vertices.front();
            C2DVertex* last = object->vertices.back();
            last->cp2x = first->x;
            last->cp2y = first->y;
            first->cp1x = first->x;
            first->cp1y = first->y;
            last->updateDummie();
            first->updateDummie();
        }
    }

    // The objects of one shape join the group of its id, made from the
    // first of them when the document has none of that name.
    void joinGroup(const std::vector<C2DMesh*>& objects, const QString& id)
    {
        if (id.isEmpty() || objects.empty())
            return;
        bool made = false;
        if (!lastGroup || id != lastId) {
            CDrawn* drawn = area->getDrawn();
            lastId = id;
            lastGroup = drawn->getGroupByName(id);
            if (lastGroup) {
                joined.push_back({lastGroup, lastGroup->vertices.size(), false, false});
            } else {
                lastGroup = drawn->createGroup(objects.front(), id, false);
                made = lastGroup != nullptr;
                if (made) {
                    joined.push_back({lastGroup, 0, true, false});
                    madeGroups.push_back(lastGroup);
                }
            }
        } else {
            joined.back().again = true;
        }
        if (!lastGroup)
            return;
        // Room for every vertex the objects bring (their handles' too) at
        // once; a group that goes on growing over many shapes grows
        // geometrically.
        auto& members = lastGroup->vertices;
        size_t adding = 0;
        for (const C2DMesh* object : objects) {
            adding += object->vertices.size();
            for (const C2DMesh* handle : object->dummies())
                adding += handle ? handle->vertices.size() : 0;
        }
        const size_t needed = members.size() + adding;
        if (members.capacity() < needed)
            members.reserve(made ? needed : std::max(needed, 2 * members.capacity()));
        for (C2DMesh* object : objects)
            lastGroup->addMeshOnce(object);
        if (made) {
            // The group starts as a copy of its first object's vertices,
            // which that object's joining repeats: the repeats go now, as
            // they would at the end, and the list keeps no spare room.
            std::unordered_set<C2DVertex*> seen;
            members.erase(std::remove_if(members.begin(), members.end(),
                                         [&seen](C2DVertex* v) { return !seen.insert(v).second; }),
                          members.end());
            members.shrink_to_fit();
        }
    }

    void importPlain(SvgShape* shape, const QColor& fill, const QColor& stroke, const QString& id)
    {
        std::vector<SvgPath*> paths;
        for (SvgPath* path = shape->paths; path; path = path->next)
            paths.push_back(path);
        // The holes were found when the drawing was checked against the
        // budget (svgIsImportable), and marked on their paths.
        std::vector<size_t> order;
        for (int hole = 0; hole < 2; ++hole)
            for (size_t i = 0; i < paths.size(); ++i)
                if ((paths[i]->hole != 0) == (hole == 1))
                    order.push_back(i);

        C2DMesh* lastPenObject = nullptr;
        std::vector<C2DMesh*> made;
        made.reserve(order.size());
        for (size_t i : order) {
            const bool isHole = paths[i]->hole != 0;
            C2DMesh* object = nullptr;
            if (!isHole) {
                object = makeObject(penTool, stroke, fill, fill.alpha() > 0);
                lastPenObject = object;
            } else {
                object = makeObject(eraserTool, stroke, fill, fill.alpha() > 0);
                if (lastPenObject)
                    lastPenObject->addBrush(object);
            }
            setPen(penTool, stroke, stroke.alpha() >= 1 ? shape->strokeWidth : 0.0f);
            addPathVertices(object, paths[i], isHole ? eraserTool->pen : penTool->pen, stroke);
            if (isHole && lastPenObject)
                addHoleOutline(shape, object, lastPenObject, fill, stroke);
            made.push_back(object);
        }
        joinGroup(made, id);
    }

    void addHoleOutline(SvgShape* shape, C2DMesh* eraser, C2DMesh* owner, const QColor& fill, const QColor& stroke)
    {
        C2DMesh* outline = makeObject(brushTool, stroke, fill, false);
        owner->addBrush(outline);
        const float width = brushWidth(shape, stroke);
        setPen(brushTool, stroke, width);
        for (C2DVertex* source : eraser->vertices) {
            C2DVertex* v = outline->addPoint(source->x, source->y, brushTool->pen, -1);
            v->pen->color = stroke;
            v->color = stroke;
            v->pen->width = width;
            v->setEditableControlPoint(true, false);
            setControlPoints(v, source->cp1x, source->cp1y, source->cp2x, source->cp2y);
            v->updateDummie();
        }
        outline->refreshControlPointState();
        outline->isClosed = eraser->isClosed;
        // The eraser only cuts the hole; the outline draws its contour.
        for (C2DVertex* v : eraser->vertices)
            if (v->pen)
                v->pen->width = 0;
    }

    void importClipped(SvgShape* shape, SvgShape* clip, const QColor& fill, const QColor& stroke, const QString& id)
    {
        std::vector<C2DMesh*> clipObjects;
        for (SvgPath* path = clip->paths; path; path = path->next) {
            C2DMesh* object = makeObject(penTool, Qt::transparent, Qt::transparent, false);
            penTool->pen->width = 0;
            addPathVertices(object, path, penTool->pen, stroke);
            clipObjects.push_back(object);
        }
        for (SvgPath* path = shape->paths; path; path = path->next) {
            C2DMesh* object = makeObject(brushTool, stroke, fill, fill.alpha() > 0);
            setPen(brushTool, stroke, brushWidth(shape, stroke));
            addPathVertices(object, path, brushTool->pen, stroke);
            for (C2DMesh* clipObject : clipObjects) {
                clipObject->addBrush(object);
                joinGroup({clipObject}, id);
            }
            joinGroup({object}, id);
        }
    }

    CRenderArea* area;
    CFrame* frame;
    const SvgClipPathIndex& clips;
    C2DMeshRender* penTool;
    C2DMeshRender* brushTool;
    C2DMeshRender* eraserTool;
    // The group the last object joined, by its id. Groups are found by
    // name through the document's index: this import keeps no table of
    // its own per id.
    QString lastId;
    C2DMesh* lastGroup = nullptr;
    // Each group this import found or made, as it found or made it.
    std::vector<Joined> joined;
    // The groups it made, in order, still without rows.
    std::vector<C2DMesh*> madeGroups;
};

// The outline texture the brush and eraser tools of an import stamp with.
std::unique_ptr<CTexture> makeOutlineTexture()
{
    auto texture = std::make_unique<CTexture>(SvgTextureName);
    texture->setImage(QImage(SvgTextureImage));
    return texture;
}

void stampWithOutlineTexture(CRenderArea* area, CTexture* texture)
{
    for (C2DMeshRender* tool : {area->brushMeshRender, area->eraserMeshRender}) {
        tool->currentTexture = texture;
        tool->pen->texture = texture;
        tool->pen->textureName = texture->name;
    }
}

// Where the file's read and the first look at its path data end in the
// reading half of the bar, the parse taking the rest.
constexpr double ReadShare = 0.1;
constexpr double PrescanShare = 0.3;

// About how many objects the import ties to groups: those of the shapes
// with an id, each path's object with the handle objects of its vertices
// (a clipped shape's clip paths again).
size_t groupedObjectCount(SvgImage* image, const SvgClipPathIndex& clips)
{
    size_t count = 0;
    auto addPaths = [&count](const SvgShape* shape) {
        for (const SvgPath* path = shape->paths; path; path = path->next)
            count += 1 + size_t(svgPathVertexCount(path));
    };
    for (const SvgShape* shape = image->shapes; shape; shape = shape->next) {
        if (shape->isClip || shape->id[0] == '\0')
            continue;
        addPaths(shape);
        if (const SvgShape* clip = clips.find(QString::fromUtf8(shape->clipRef)))
            addPaths(clip);
    }
    return count;
}

// The pens and texture of the three tools an import draws with, put back
// when it is cancelled.
class SvgToolState
{
public:
    explicit SvgToolState(CRenderArea* area)
    {
        for (C2DMeshRender* tool : std::initializer_list<C2DMeshRender*>{area->cubicMeshRender, area->brushMeshRender,
                                                                         area->eraserMeshRender}) {
            auto pen = std::make_unique<CPen>();
            tool->pen->copyTo(pen.get());
            saved.push_back({tool, std::move(pen), tool->currentTexture});
        }
    }

    void restore() const
    {
        for (const Saved& s : saved) {
            s.pen->copyTo(s.tool->pen);
            s.tool->currentTexture = s.texture;
        }
    }

    // A finished import leaves the tools' pens as it last set them, unless
    // that draws nothing (a shape without a stroke sets no width and no
    // colour): such a pen gets back the width and colour it had before.
    void keepPensVisible() const
    {
        for (const Saved& s : saved) {
            CPen* pen = s.tool->pen;
            if (pen->width > 0 && pen->color.alpha() > 0)
                continue;
            pen->width = s.pen->width;
            pen->color = s.pen->color;
        }
    }

private:
    struct Saved
    {
        C2DMeshRender* tool;
        std::unique_ptr<CPen> pen;
        CTexture* texture;
    };
    std::vector<Saved> saved;
};

} // namespace

bool CRenderArea::importSvgFile(QString path, bool& hasGradient, QString* error)
{
    const CLogRepeats::Read logged;
    hasGradient = false;
    auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    CFrame* frame = getKeyFrame();
    if (!drawn || !frame || !cubicMeshRender || !brushMeshRender || !eraserMeshRender)
        return refuse(tr("There is no drawing to import into."));

    // Until the import ends, repaints show the frame as it was.
    AppendingObjects appending(this);
    // Reading the file fills the first half of the bar, making the objects
    // the second; Cancel stops either and leaves everything as it was.
    QWidget* parent = renderWindow ? static_cast<QWidget*>(renderWindow) : static_cast<QWidget*>(this);
    CImportProgress progress(parent, tr("Import Svg"), tr("Reading %1...").arg(QFileInfo(path).fileName()), true);
    // The reading half is shared by the file's read, the first look at its
    // path data and the parse, about as they take.
    auto reading = [&progress](double from, double to) {
        return [&progress, from, to](double fraction) { return progress.reading(from + fraction * (to - from)); };
    };

    QString why;
    SvgFileText text;
    if (!svgReadFile(QFile::encodeName(path).constData(), text, &why, reading(0, ReadShare)))
        return refuse(progress.cancelled() ? QString() : why);
    // A drawing the document cannot hold changes nothing at all; one far
    // over the room left is refused from a first look at its path data,
    // before the parse.
    const CMemoryBudget budget(drawn);
    SvgImportSize least;
    if (!svgPrescan(text, &least, reading(ReadShare, PrescanShare)))
        return refuse(QString());
    if (!budget.fits(least.bytes()))
        return refuse(budget.refusal(tr("The drawing (at least %L1 points in %L2 objects)")
                                         .arg(least.vertices)
                                         .arg(least.objects),
                                     least.bytes()));

    // The parse holds its records beside the text: together they keep
    // within the room left.
    SvgImage* image = svgParse(text, "px", 96.0f, &why, reading(PrescanShare, 1),
                               std::max<qint64>(0, budget.room() - qint64(text.length)));
    text = SvgFileText();
    if (!image)
        return refuse(progress.cancelled() ? QString() : why);
    SvgClipPathIndex clips(image->shapes, SvgClipPathIndex::ReferencedIds);
    svgPlaceClipPaths(image, clips);
    if (!svgIsImportable(image, clips, budget.room(), &why)) {
        svgDelete(image);
        return refuse(why);
    }

    // One undo step takes the whole import back. It only notes where the
    // objects and groups end now: the import appends and changes nothing
    // that was there.
    auto step = std::make_unique<CDrawnAppendCommit>(drawn);
    const bool textureWasThere = drawn->findTexture(SvgTextureName) != nullptr;
    SvgToolState tools(this);

    // The brush and eraser tools stamp with the outline texture.
    CTexture* texture = drawn->findTexture(SvgTextureName);
    if (!texture) {
        if (isValid() && glStarted)
            makeCurrent();
        texture = drawn->replaceOrAddTexture(makeOutlineTexture().release());
    }
    if (texture)
        stampWithOutlineTexture(this, texture);

    progress.setText(tr("Making the objects of %1...").arg(QFileInfo(path).fileName()));
    long long shapeCount = 0;
    for (SvgShape* shape = image->shapes; shape; shape = shape->next)
        shapeCount++;
    SvgImporter importer(this, frame, clips);
    importer.expectShapes(size_t(shapeCount));
    // Each shape is freed as soon as its objects are made, so that the
    // parsed drawing and the objects made of it are not all held at once;
    // the shapes a clip reference names stay until the end.
    const QSet<const SvgShape*> clipTargets = svgClipTargets(image, clips);
    SvgShape* kept = nullptr;
    SvgShape** keptEnd = &kept;
    long long done = 0;
    drawn->expectGroupedObjects(groupedObjectCount(image, clips));
    while (image->shapes && !progress.cancelled()) {
        SvgShape* shape = image->shapes;
        importer.importShape(shape);
        image->shapes = shape->next;
        shape->next = nullptr;
        if (clipTargets.contains(shape)) {
            *keptEnd = shape;
            keptEnd = &shape->next;
        } else {
            svgDeleteShape(shape);
        }
        progress.making(++done, shapeCount);
    }
    *keptEnd = image->shapes;
    image->shapes = kept;
    svgDelete(image);
    if (!progress.cancelled())
        importer.finish([&progress](long long done, long long total) { return progress.finishing(done, total); });

    if (progress.cancelled()) {
        // Everything goes as the undo of the import would take it, and what
        // the import set up besides.
        step->restoreToArea();
        if (texture && !textureWasThere)
            drawn->deleteTexture(texture);
        tools.restore();
        refresh(false);
        return refuse(QString());
    }

    if (texture) {
        for (C2DMeshRender* tool : {brushMeshRender, eraserMeshRender}) {
            // A panel not made yet shows the tool's texture when it is made.
            CRendererSettingsPanel* panel = tool->settingsPanel;
            if (panel && panel->brushTextureSelector)
                panel->brushTextureSelector->selectTexture(texture);
        }
        if (currentMeshRender && currentMeshRender->settingsPanel)
            currentMeshRender->settingsPanel->update();
    }
    tools.keepPensVisible();
    hasGradient = importer.hasGradient;
    drawn->commit(step.release());
    appending.keepFrozenLayer();
    // The settings are written (which waits for the disk) only when the
    // folder changes.
    const QString folder = QFileInfo(path).absolutePath();
    if (CVeluminaSettings::Instance && CVeluminaSettings::Instance->getLastSvgFolder() != folder) {
        CVeluminaSettings::Instance->setLastSvgFolder(folder);
        CVeluminaSettings::Instance->saveToFile();
    }
    refresh(false);
    return true;
}

namespace {

// What the warm-up draws, 200 x 200 pixels: the kinds of objects imports
// make, four times over so that the strokes are shared out between the
// tessellation threads as a large drawing's are.
QByteArray warmUpSvg(float x, float y, float scale)
{
    const char* const shapes =
        "<path d='M10 10 L60 10 L60 45 Z' fill='#3070b0' stroke='#202020' stroke-width='3'/>"
        "<path d='M80 10 C100 0 120 30 140 10 A20 20 0 0 1 140 45 Z' fill='#b07030' stroke='#101010' "
        "stroke-width='1.5'/>"
        "<path d='M160 5 L195 5 L195 45 L160 45 Z M170 15 L185 15 L185 35 L170 35 Z' fill='#40a040' "
        "stroke='#202020' stroke-width='2'/>"
        "<path d='M20 20 L180 40' fill='none' stroke='#a03030' stroke-width='6'/>"
        "<rect x='100' y='2' width='40' height='20' fill='#5050c0' fill-opacity='0.5'/>";
    QByteArray svg = QString("<svg xmlns='http://www.w3.org/2000/svg' width='200' height='200'>"
                             "<g transform='translate(%1 %2) scale(%3)'>")
                         .arg(double(x))
                         .arg(double(y))
                         .arg(double(scale))
                         .toUtf8();
    for (int row = 0; row < 4; ++row)
        svg += QString("<g transform='translate(0 %1)'>").arg(row * 50).toUtf8() + shapes + "</g>";
    svg += "</g></svg>";
    return svg;
}

// Tries to find the window drawn and idle, a quarter of a second apart.
constexpr int WarmUpTryMs = 250;
constexpr int WarmUpTries = 40;
// A frame of more objects (a document opened at start) has made the
// rasteriser's code by drawing itself, and rebuilding its frozen layer
// after the warm-up would cost more than the warm-up saves.
constexpr size_t WarmUpMostObjects = 2000;

} // namespace

void CRenderArea::warmUpDrawingSoon()
{
    QTimer::singleShot(WarmUpTryMs, this, [this] {
        const bool idle = glStarted && renderingReady && drawn && getKeyFrame() && isVisible()
                          && !isOffScreenRendering && !isPlayingBack() && appendingShownCount < 0
                          && !QApplication::activeModalWidget();
        if (idle)
            warmUpDrawing();
        else if (++warmUpTries < WarmUpTries && !drawingWarmedUp)
            warmUpDrawingSoon();
    });
}

void CRenderArea::warmUpDrawing()
{
    if (drawingWarmedUp || !isValid() || !frozenLayerPainter || !frozenLayerPainter->isValid() || !cubicMeshRender
        || !brushMeshRender || !eraserMeshRender)
        return;
    drawingWarmedUp = true;
    if (getKeyFrame()->meshes.size() > WarmUpMostObjects)
        return;

    // In the middle of the canvas, about 200 pixels wide, as the view
    // stands: what falls outside it is not drawn.
    const C2DVertex centre = stow(float(width()) / 2, float(height()) / 2);
    const float unit = stowMetrics(1, 1).x;
    QByteArray svg = warmUpSvg(centre.x - 100 * unit, centre.y - 100 * unit, unit);
    SvgImage* image = svgParse(svg.data(), "px", 96.0f);
    if (!image)
        return;
    SvgClipPathIndex clips(image->shapes, SvgClipPathIndex::ReferencedIds);
    svgPlaceClipPaths(image, clips);
    if (!svgIsImportable(image, clips, std::numeric_limits<long long>::max() / 4, nullptr)) {
        svgDelete(image);
        return;
    }

    makeCurrent();
    // The tools' pens and texture as an import sets them, put back after;
    // the outline texture is the warm-up's own, not the document's.
    SvgToolState tools(this);
    std::unique_ptr<CTexture> texture = makeOutlineTexture();
    stampWithOutlineTexture(this, texture.get());
    CFrame scratch;
    {
        // The handle objects of control points join the current frame as
        // they are made: they move over to the warm-up's frame, appended
        // last there and taken back before anything else sees them.
        CFrame* frame = getKeyFrame();
        const size_t before = frame->meshes.size();
        SvgImporter importer(this, &scratch, clips);
        for (SvgShape* shape = image->shapes; shape; shape = shape->next)
            importer.importShape(shape);
        for (size_t i = before; i < frame->meshes.size(); ++i)
            scratch.add(frame->meshes[i]);
        frame->meshes.resize(before);
    }
    svgDelete(image);

    CPainter* previous = currentPainter;
    currentPainter = frozenLayerPainter;
    frozenLayerPainter->begin(true, true);
    if (drawn->backgroundColor.alphaF() == 1.0)
        drawDrawnBase(true);
    drawObjects(scratch.meshes, 0, static_cast<long long>(scratch.meshes.size()));
    frozenLayerPainter->end(true, QRect());
    currentPainter = previous;
    tools.restore();

    for (C2DMesh* object : scratch.meshes)
        if (object && object->renderer)
            C2DMeshRender::of(object)->prepareMeshForDistruction(object);
    scratch.clear();
    texture.reset();
    // The layer holds the warm-up now: the next frame builds it anew.
    invalidateFrozenLayer();
    keptPicture.forget();
    doneCurrent();
    update();
}
