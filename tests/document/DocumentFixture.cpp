/*
 * Builds a live document for the document tests and fills it with content whose values the tests
 * rely on. SetUp makes the window, detaches its canvas and gives that canvas a new document;
 * TearDown releases the canvas before it drops the window. The add helpers append objects to the
 * document's frame, and buildRichDocument calls them in a fixed order, so the tests know each
 * object and group by its index. saveTo writes the document and hands back the bytes found on
 * disk, which the byte comparisons work on.
 */
#include "DocumentFixture.h"

#include <QFile>
#include <QSet>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "renderers/C2DMeshRender.h"
#include "selection/CGroupsTree.h"
#include "shell/CRenderWindow.h"
#include "support/MainWindowCanvas.h"

DocumentFixture::DocumentFixture() = default;
DocumentFixture::~DocumentFixture() = default;

void DocumentFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    window = std::make_unique<CRenderWindow>();
    area = detachCanvas(window.get());
    drawn = new CDrawn(area);
    // From here on the canvas holds the document; `drawn` is a plain pointer that deletes nothing
    // itself.
    area->setDrawn(drawn);
}

void DocumentFixture::TearDown()
{
    // Must come before window.reset(), as the call still needs both the window and its canvas.
    // `area` and `drawn` are cleared because the document is gone afterwards.
    releaseCanvas(window.get(), area); // deletes the document
    area = nullptr;
    drawn = nullptr;
    window.reset();
}

C2DMesh* DocumentFixture::addPenObject(std::initializer_list<QPointF> points)
{
    C2DMesh* object = area->getMeshRenderByKind(C2DMeshRender::KindPen)->createMesh();
    drawn->getFrame()->add(object);
    CPen pen;
    pen.texture = drawn->findTexture("brush");
    pen.textureName = "brush";
    for (const QPointF& p : points) {
        object->addPoint(float(p.x()), float(p.y()), &pen, -1);
        // Widened after the point is added: three points get w, w + 0.5 and w + 1, so pens that
        // change places show up in the saved bytes.
        pen.width += 0.5f;
    }
    object->isClosed = true;
    object->setFillColor(QColor(10, 20, 30, 200));
    return object;
}

C2DMesh* DocumentFixture::addBrushOn(C2DMesh* surface, QPointF at)
{
    C2DMesh* brush = area->getMeshRenderByKind(C2DMeshRender::KindBrush)->createMesh();
    drawn->getFrame()->add(brush);
    CPen pen;
    pen.texture = drawn->findTexture("brush2");
    pen.textureName = "brush2";
    brush->addPoint(float(at.x()), float(at.y()), &pen, -1);
    brush->addPoint(float(at.x() + 5), float(at.y() + 5), &pen, -1);
    // The stroke is an object of the frame in its own right and is also listed as a brush of the
    // surface, so it counts in both places.
    surface->addBrush(brush);
    return brush;
}

C2DMesh* DocumentFixture::addHandle(C2DMesh* object, int index)
{
    C2DVertex* v = object->get(index);
    v->setEditableControlPoint(true);
    return v->dummy;
}

// Objects end up in the frame as a, b, stroke, eraser and handle, which makes 5 with a at index 0
// and b at 1. Changing the order of the calls changes the indexes that the reading tests use.
void DocumentFixture::buildRichDocument()
{
    C2DMesh* a = addPenObject({{100, 100}, {200, 100}, {150, 180}});
    C2DMesh* b = addPenObject({{300, 300}, {350, 320}});
    addBrushOn(a, {120, 120});
    C2DMesh* eraser = area->getMeshRenderByKind(C2DMeshRender::KindEraser)->createMesh();
    drawn->getFrame()->add(eraser);
    eraser->addPoint(130, 130, nullptr, -1);
    a->addBrush(eraser);
    addHandle(a, 1);

    // Animate: move a on frames 3 and 7, hide b before frame 2.
    for (long long frame : {3LL, 7LL}) {
        // Stores the frame being left before moving on, or its changes would be lost. Vertex 0 of
        // a starts at x = 100, becomes 130 on frame 3 and 200 on frame 7, with pen widths 6 and
        // 10.
        drawn->saveFrameToCurrentKeyFrame();
        drawn->currentFrame = frame;
        for (C2DMesh* object : drawn->getFrame()->meshes)
            object->loadKeyFrame(frame, false);
        a->get(0)->x += 10.0f * float(frame);
        a->get(0)->pen->width = 3.0f + float(frame);
    }
    // The loop stores a frame when it leaves it, so the last one, 7, still has to be stored here.
    drawn->saveFrameToCurrentKeyFrame();
    b->invalidateFrameRange(0, 1, -1, nullptr);
    drawn->currentFrame = 0;
    for (C2DMesh* object : drawn->getFrame()->meshes)
        object->loadKeyFrame(0, false);
    a->get(2)->isTextureFrozen = true;
    a->get(2)->editFrozenStampCounts() = {3, 4, 5};

    C2DMesh* g1 = drawn->createGroup(nullptr, "Arm", false);
    g1->addPoint(a->get(0));
    g1->addPoint(b->get(1));
    C2DMesh* g2 = drawn->createGroup(nullptr, "Locked", false);
    g2->addPoint(b->get(0));
    g2->isLocked = true;
    drawn->createGroup(nullptr, "Empty", false);
    // Group 1 contains group 0 and group 2 stands beside it: three groups, but two entries at the
    // top level.
    setGroupsTree({CGroupTreeListItem(1, true, {CGroupTreeListItem(0, false)}), CGroupTreeListItem(2, false)});

    drawn->keyFrames = {CKeyFrame{0, 1}, CKeyFrame{7, 3}};
    CKeyFrameTrack arm("Arm", {CKeyFrame{2, 2}});
    arm.group = g1;
    drawn->tracks.append(arm);

    // Values differ from what a file without such fields loads with, for example 5 sheet columns
    // instead of 2 and quality 70 instead of 100, so a field that gets lost is noticed.
    drawn->width = 1000;
    drawn->height = 700;
    drawn->backgroundColor = QColor(1, 2, 3, 4);
    drawn->targetPath = "/tmp/still.png";
    drawn->isTargetOnlySelection = true;
    drawn->isGridEnabled = true;
    drawn->snapDivisor = 4.0f;
    drawn->gridColor = QColor(9, 8, 7, 6);
    drawn->gridLineThickness = 2.5;
    drawn->gridTileSize = QSize(20, 40);
    drawn->postEffects.setIsSaturate(true);
    drawn->postEffects.setSaturation(0.25f);
    drawn->postEffects.setIsGlare(true);
    drawn->postEffects.setGlareBlurSize(7.0f);
    drawn->frameStart = 1;
    drawn->frameEnd = 60;
    drawn->frameRate = 12;
    drawn->pngSequenceName = "frame";
    drawn->pngSequenceFolder = "/tmp/frames";
    drawn->spriteSheetPath = "/tmp/sheet.png";
    drawn->spriteSheetColumnCount = 5;
    drawn->videoPath = "/tmp/movie.avi";
    drawn->videoCodec = 1;
    drawn->videoQuality = 70;
    drawn->isVideoSSAA = true;
    drawn->lastAnimationExportKind = 2;
}

void DocumentFixture::setGroupsTree(const QVector<CGroupTreeListItem>& tree)
{
    drawn->groupsTree = tree;
    // The panel may be absent; the list kept by the document is set either way.
    if (CGroupsTree* view = drawn->getGroupsTree())
        view->fromList(tree, true);
}

QByteArray DocumentFixture::saveTo(const QString& file)
{
    // The document keeps this path afterwards, so a test that compares filePath has to note it
    // after saving.
    drawn->filePath = file;
    EXPECT_TRUE(drawn->save()) << qPrintable(drawn->getLastError());
    return readAll(drawn->filePath);
}

QByteArray DocumentFixture::readAll(const QString& file)
{
    QFile f(file);
    // A file that can't be opened gives the same result as an empty one; callers that need content
    // must check for it.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}
