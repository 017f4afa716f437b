// SVG files imported into the canvas's document: the objects, their
// vertices and control points, holes, clips, gradients, groups, one undo
// step, and files that must be refused without any change.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

#include "canvas/CanvasFixture.h"
#include "document/CMemoryBudget.h"
#include "document/CResolution.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "panels/CBrushTextureSelector.h"
#include "panels/CRendererSettingsPanel.h"
#include "platform/CMemoryWeights.h"
#include "prompt/CImportProgress.h"
#include "renderers/CCubicMeshRender.h"
#include "selection/CGroupTreeItem.h"
#include "selection/CGroupsTree.h"
#include "support/DocumentInvariants.h"
#include "svg/SvgImport.h"
#include "svg/SvgPrescan.h"

namespace {

class SvgImport : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    QString write(const QString& name, const QByteArray& body)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
        return path;
    }

    // Imports an svg element of 1000 x 1000 pixels around the body.
    bool importBody(const QByteArray& body, QString* error = nullptr)
    {
        const QString path = write("drawing.svg", "<svg width='1000' height='1000'>" + body + "</svg>");
        return area->importSvgFile(path, gradient, error);
    }

    // The objects of one kind in frame order (handle objects left out).
    std::vector<C2DMesh*> objects(int kind = 0) const
    {
        std::vector<C2DMesh*> found;
        for (C2DMesh* object : frame()->meshes)
            if (object->kind != C2DMeshRender::KindHandle && (kind == 0 || object->kind == kind))
                found.push_back(object);
        return found;
    }

    static bool linked(C2DMesh* surface, C2DMesh* brush)
    {
        return std::find(surface->brushes().begin(), surface->brushes().end(), brush) != surface->brushes().end() &&
               std::find(brush->surfaces().begin(), brush->surfaces().end(), surface) != brush->surfaces().end();
    }

    QTemporaryDir dir;
    bool gradient = false;
};

void expectAt(const C2DVertex* v, float x, float y)
{
    EXPECT_NEAR(v->x, x, 1e-3);
    EXPECT_NEAR(v->y, y, 1e-3);
}

} // namespace

TEST_F(SvgImport, FilledRectBecomesOneClosedPenObject)
{
    ASSERT_TRUE(importBody("<rect x='10' y='20' width='30' height='40' fill='red'/>"));
    EXPECT_FALSE(gradient);
    const auto pens = objects();
    ASSERT_EQ(pens.size(), 1u);
    C2DMesh* rect = pens[0];
    EXPECT_EQ(rect->kind, C2DMeshRender::KindPen);
    ASSERT_EQ(rect->getCount(), 4);
    EXPECT_TRUE(rect->isClosed);
    EXPECT_TRUE(rect->isOpaque);
    EXPECT_EQ(rect->fillColor(), QColor(255, 0, 0, 255));
    EXPECT_EQ(rect->foregroundColor(), QColor(0, 0, 0, 0));
    for (C2DVertex* v : rect->vertices) {
        ASSERT_TRUE(v->pen);
        EXPECT_EQ(v->pen->width, 0.0f);
        EXPECT_TRUE(v->isControlPointsEditables);
        ASSERT_TRUE(v->dummy);
    }
    expectAt(rect->get(0), 10, 20);
    expectAt(rect->get(2), 40, 60);
    expectDocumentInvariants(drawn());
}

TEST_F(SvgImport, VerticesCarryTheCubicSegmentsAndClosing)
{
    ASSERT_TRUE(importBody("<path d='M 0 0 L 100 0 L 100 100 Z' stroke='#0000ff' stroke-width='3'/>"
                           "<path d='M0 0 C 10 20 30 40 50 60'/><circle cx='50' cy='50' r='10'/>"));
    const auto all = objects();
    ASSERT_EQ(all.size(), 3u);

    C2DMesh* triangle = all[0];
    ASSERT_EQ(triangle->getCount(), 3);
    EXPECT_TRUE(triangle->isClosed);
    C2DVertex* first = triangle->get(0);
    C2DVertex* last = triangle->get(2);
    // The closing segment has both control points on the first vertex.
    EXPECT_EQ(last->cp2x, first->x);
    EXPECT_EQ(last->cp2y, first->y);
    EXPECT_EQ(first->cp1x, first->x);
    EXPECT_EQ(first->cp1y, first->y);
    // A line is a cubic with its controls at the thirds.
    EXPECT_NEAR(first->cp2x, 100.0f / 3, 1e-3);
    EXPECT_NEAR(triangle->get(1)->cp1x, 200.0f / 3, 1e-3);
    EXPECT_EQ(triangle->foregroundColor(), QColor(0, 0, 255));
    EXPECT_EQ(first->pen->width, 3.0f);
    EXPECT_EQ(first->color, QColor(0, 0, 255));
    // The handle object sits on the control points.
    ASSERT_TRUE(first->dummy);
    EXPECT_NEAR(first->dummy->get(1)->x, 100.0f / 3, 1e-3);

    C2DMesh* curve = all[1];
    ASSERT_EQ(curve->getCount(), 2);
    EXPECT_FALSE(curve->isClosed);
    EXPECT_EQ(curve->get(0)->cp2x, 10.0f);
    EXPECT_EQ(curve->get(0)->cp2y, 20.0f);
    EXPECT_EQ(curve->get(1)->cp1x, 30.0f);
    EXPECT_EQ(curve->get(1)->cp1y, 40.0f);
    expectAt(curve->get(1), 50, 60);

    C2DMesh* circle = all[2];
    ASSERT_EQ(circle->getCount(), 5);
    expectAt(circle->get(4), circle->get(0)->x, circle->get(0)->y);
    expectDocumentInvariants(drawn());
}

TEST_F(SvgImport, HolesBecomeErasersWithAnOutlineBrush)
{
    ASSERT_TRUE(importBody("<path fill='#00ff00' stroke='black' stroke-width='2' "
                           "d='M0 0 H100 V100 H0 Z M25 25 H75 V75 H25 Z'/>"));
    const auto all = objects();
    ASSERT_EQ(all.size(), 3u);
    C2DMesh* outer = all[0];
    C2DMesh* eraser = all[1];
    C2DMesh* outline = all[2];
    EXPECT_EQ(outer->kind, C2DMeshRender::KindPen);
    EXPECT_EQ(eraser->kind, C2DMeshRender::KindEraser);
    EXPECT_EQ(outline->kind, C2DMeshRender::KindBrush);
    expectAt(outer->get(0), 0, 0);
    expectAt(eraser->get(0), 25, 25);
    EXPECT_TRUE(linked(outer, eraser));
    EXPECT_TRUE(linked(outer, outline));
    EXPECT_FALSE(outline->isOpaque);
    EXPECT_EQ(outline->isClosed, eraser->isClosed);
    ASSERT_EQ(outline->getCount(), eraser->getCount());
    for (int i = 0; i < eraser->getCount(); ++i) {
        // The eraser only cuts; the outline draws the contour in the stroke colour.
        EXPECT_EQ(eraser->get(i)->pen->width, 0.0f);
        expectAt(outline->get(i), eraser->get(i)->x, eraser->get(i)->y);
        EXPECT_EQ(outline->get(i)->cp1x, eraser->get(i)->cp1x);
        EXPECT_EQ(outline->get(i)->pen->color, QColor(0, 0, 0));
        EXPECT_NEAR(outline->get(i)->pen->width, 2.0f / area->brushMeshRender->getCorrectionScale() * 1.4f, 1e-5);
        EXPECT_EQ(outline->get(i)->pen->texture, drawn()->findTexture("brush3"));
    }
    // The brush and eraser tools stamp with the outline texture afterwards.
    ASSERT_TRUE(drawn()->findTexture("brush3"));
    EXPECT_FALSE(drawn()->findTexture("brush3")->isNull());
    EXPECT_EQ(area->eraserMeshRender->pen->texture, drawn()->findTexture("brush3"));
    // and their panels' texture strips show it chosen.
    const auto& textures = drawn()->textures;
    const int index = int(std::find(textures.begin(), textures.end(), drawn()->findTexture("brush3")) - textures.begin());
    for (C2DMeshRender* tool : {area->brushMeshRender, area->eraserMeshRender})
        EXPECT_EQ(tool->getSettingsPanel()->brushTextureSelector->getSelectedIndex(), index);
    expectDocumentInvariants(drawn());
}

TEST_F(SvgImport, GradientsGiveTheirFirstStopAndOpacityGivesAlpha)
{
    ASSERT_TRUE(importBody("<linearGradient id='g'><stop offset='0' stop-color='blue'/>"
                           "<stop offset='1' stop-color='red'/></linearGradient>"
                           "<rect width='10' height='10' fill='url(#g)'/>"
                           "<rect width='10' height='10' fill='white' fill-opacity='0.5'/>"));
    EXPECT_TRUE(gradient);
    const auto all = objects();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->fillColor(), QColor(0, 0, 255, 255));
    EXPECT_EQ(all[1]->fillColor(), QColor(255, 255, 255, 127));

    // A gradient stroke takes its first stop too and counts as a gradient.
    ASSERT_TRUE(importBody("<radialGradient id='s'><stop stop-color='#00ff00'/></radialGradient>"
                           "<rect width='10' height='10' fill='none' stroke='url(#s)'/>"));
    EXPECT_TRUE(gradient);
    EXPECT_EQ(objects().back()->foregroundColor(), QColor(0, 255, 0));
    EXPECT_FALSE(objects().back()->isOpaque);
}

TEST_F(SvgImport, ClippedShapesBecomeBrushesOfTheClipOutline)
{
    ASSERT_TRUE(importBody("<defs><clipPath id='c'><path d='M0 0 H10 V10 H0 Z'/></clipPath></defs>"
                           "<g transform='translate(100 0)' clip-path='url(#c)' id='clipped'>"
                           "<rect width='20' height='20' fill='red'/><rect width='5' height='5' fill='blue'/></g>"));
    const auto all = objects();
    // Two clipped shapes: each makes its own clip object and its brush.
    ASSERT_EQ(all.size(), 4u);
    C2DMesh* clip = all[0];
    C2DMesh* brush = all[1];
    EXPECT_EQ(clip->kind, C2DMeshRender::KindPen);
    EXPECT_EQ(clip->fillColor().alpha(), 0);
    EXPECT_EQ(clip->foregroundColor().alpha(), 0);
    EXPECT_FALSE(clip->isOpaque);
    EXPECT_EQ(clip->get(0)->pen->width, 0.0f);
    // Placed by the transform of the shape it clips, once.
    expectAt(clip->get(0), 100, 0);
    expectAt(all[2]->get(0), 100, 0);
    EXPECT_EQ(brush->kind, C2DMeshRender::KindBrush);
    EXPECT_EQ(brush->fillColor(), QColor(255, 0, 0));
    EXPECT_TRUE(linked(clip, brush));
    EXPECT_TRUE(linked(all[2], all[3]));
    EXPECT_FALSE(linked(clip, all[3]));
    // The clip shape itself makes nothing on its own; the id gathers all four.
    C2DMesh* group = drawn()->getGroupByName("clipped");
    ASSERT_TRUE(group);
    for (C2DMesh* object : all)
        for (C2DVertex* v : object->vertices)
            EXPECT_TRUE(group->contains(v));
    expectDocumentInvariants(drawn());
}

// Shapes are let go as their objects are made, but a plain shape that
// clips later shapes is still read for each of them.
TEST_F(SvgImport, AShapeClippingLaterShapesIsReadForEach)
{
    ASSERT_TRUE(importBody("<path id='p' d='M0 0 H10 V10 H0 Z'/>"
                           "<g clip-path='url(#p)'><rect x='20' width='5' height='5'/></g>"
                           "<g clip-path='url(#p)'><rect x='40' width='5' height='5'/></g>"));
    const auto all = objects();
    // The shape's own object, then a clip object and a brush per clipped shape.
    ASSERT_EQ(all.size(), 5u);
    for (size_t i : {size_t(1), size_t(3)}) {
        SCOPED_TRACE(i);
        ASSERT_EQ(all[i]->getCount(), all[0]->getCount());
        for (long k = 0; k < all[0]->getCount(); ++k)
            expectAt(all[i]->get(int(k)), all[0]->get(int(k))->x, all[0]->get(int(k))->y);
        EXPECT_TRUE(linked(all[i], all[i + 1]));
    }
    expectAt(all[2]->get(0), 20, 0);
    expectAt(all[4]->get(0), 40, 0);
    expectDocumentInvariants(drawn());
}

TEST_F(SvgImport, IdsBecomeOneGroupAcrossImports)
{
    const QByteArray body = "<g id='eyes'><circle cx='10' cy='10' r='3'/><circle cx='30' cy='10' r='3'/></g>"
                            "<rect width='5' height='5'/>";
    ASSERT_TRUE(importBody(body));
    ASSERT_TRUE(importBody(body));
    EXPECT_EQ(drawn()->getAllGroupByName("eyes").size(), 1);
    C2DMesh* eyes = drawn()->getGroupByName("eyes");
    ASSERT_TRUE(eyes);
    int circleVertices = 0;
    for (C2DMesh* object : objects())
        if (object->getCount() == 5)
            circleVertices += 5;
    EXPECT_EQ(circleVertices, 20);
    // Each vertex once, handles included.
    std::vector<C2DVertex*> sorted = eyes->vertices;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
    int members = 0;
    for (C2DVertex* v : eyes->vertices)
        if (!v->isHandleVertex())
            members++;
    EXPECT_EQ(members, 20);
    expectDocumentInvariants(drawn());
}

// Each group an import fills holds every vertex of its objects (their
// handles' too) once, whether the objects came from one shape or several,
// in a row or apart, clipped or with a hole, and whether the import made
// the group or found it in the document.
TEST_F(SvgImport, GroupsHoldEachVertexOfTheirObjectsOnce)
{
    struct Case
    {
        const char* what;
        QByteArray body;
    };
    const Case cases[] = {
        {"one shape", "<path id='a' d='M0 0 L10 0 L10 10 Z'/>"},
        {"shapes of one id in a row", "<g id='a'><rect width='5' height='5'/><rect x='10' width='5' height='5'/></g>"},
        {"shapes of one id apart", "<path id='a' d='M0 0 L10 0 L10 10 Z'/><path id='b' d='M20 0 L30 0 L30 10 Z'/>"
                                   "<path id='a' d='M40 0 L50 0 L50 10 Z'/>"},
        {"a clipped shape of two paths", "<defs><clipPath id='c'><path d='M0 0 H10 V10 H0 Z'/></clipPath></defs>"
                                         "<g id='a' clip-path='url(#c)'><path d='M0 0 L10 0 L10 10 Z'/>"
                                         "<path d='M0 0 L5 0 L5 5 Z'/></g>"},
        {"a shape with a hole", "<path id='a' d='M0 0 L30 0 L30 30 Z M5 5 L10 5 L10 10 Z'/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        area->newDrawn(CResolution("New", 1920, 1080, 0), Qt::white);
        for (int import = 0; import < 2; ++import) {
            SCOPED_TRACE(import == 0 ? "made" : "found");
            ASSERT_TRUE(importBody(c.body));
            ASSERT_FALSE(drawn()->groups.empty());
            for (C2DMesh* group : drawn()->groups) {
                std::vector<C2DVertex*> sorted = group->vertices;
                std::sort(sorted.begin(), sorted.end());
                EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
                for (C2DMesh* object : objects()) {
                    if (std::none_of(object->vertices.begin(), object->vertices.end(),
                                     [group](C2DVertex* v) { return group->contains(v); }))
                        continue;
                    for (C2DVertex* v : object->vertices) {
                        EXPECT_TRUE(group->contains(v));
                        if (v->dummy) {
                            for (C2DVertex* handle : v->dummy->vertices)
                                EXPECT_TRUE(group->contains(handle));
                        }
                    }
                }
            }
            expectDocumentInvariants(drawn());
        }
    }
}

TEST_F(SvgImport, OneUndoTakesTheImportBack)
{
    addObject(area->cubicMeshRender, {{1, 1}, {2, 2}});
    drawn()->clearChanges();
    ASSERT_TRUE(importBody("<g id='eyes'><rect width='5' height='5'/></g><circle r='4'/>"));
    EXPECT_TRUE(area->hasUnsavedChanges());
    EXPECT_EQ(drawn()->changes.size(), 1);
    EXPECT_EQ(settings->getLastSvgFolder(), QFileInfo(dir.path()).absoluteFilePath());
    ASSERT_TRUE(area->rollbackDrawn());
    EXPECT_EQ(objects().size(), 1u);
    EXPECT_EQ(frame()->getCount(), 1);
    EXPECT_FALSE(drawn()->getGroupByName("eyes"));
    expectDocumentInvariants(drawn());
}

TEST_F(SvgImport, RefusedFilesChangeNothing)
{
    const QString folder = settings->getLastSvgFolder();
    struct Case
    {
        const char* what;
        QByteArray body;
        const char* reason;
    };
    QByteArray longPath = "<path d='M0 0";
    for (int i = 0; i <= SvgImportLimits::MaxVerticesPerPath; ++i)
        longPath += " L" + QByteArray::number(i % 100) + " 1";
    longPath += "'/>";
    const Case cases[] = {
        {"far away", "<rect x='1e7' width='5' height='5'/>", "farther"},
        {"overflowing", "<path d='M0 0 L3e38 0 L3e38 3e38'/><g transform='scale(1e30)'><rect width='1e30' "
                        "height='1e30'/></g>", "farther"},
        {"too wide a stroke", "<path stroke='red' stroke-width='1e9' d='M0 0 L1 1'/>", "wider"},
        {"one long path", longPath, "points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString why;
        EXPECT_FALSE(importBody(c.body, &why));
        EXPECT_TRUE(why.contains(c.reason)) << qPrintable(why);
        EXPECT_EQ(frame()->getCount(), 0);
        EXPECT_FALSE(drawn()->hasChanges());
        EXPECT_FALSE(drawn()->findTexture("brush3"));
        EXPECT_EQ(settings->getLastSvgFolder(), folder);
    }
    QString why;
    EXPECT_FALSE(area->importSvgFile(dir.filePath("missing.svg"), gradient, &why));
    EXPECT_FALSE(gradient);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(settings->getLastSvgFolder(), folder);

    // A file that is no SVG imports nothing, successfully.
    EXPECT_TRUE(area->importSvgFile(write("text.svg", "just words"), gradient));
    EXPECT_EQ(frame()->getCount(), 0);
}

// What a drawing may add follows the memory budget documents are opened
// with, its drawing on the canvas counted: 1.6 million points in 80,000
// paths (an id on each, a quarter with a hole) fit the share for content of
// a machine with 8 GB, and a drawing over the budget is refused with the
// reason.
TEST(SvgImportBudget, PointsFollowTheMemoryBudget)
{
    const long long eightGigabyteContent = CMemoryBudget::ContentShare(qint64(4) << 30);
    // 1.52 million points, the outlines of 20,000 holes of four points, and
    // an object for each path and hole outline.
    SvgImportSize large;
    large.vertices = 80000 * 19 + 20000 * 4;
    large.objects = 80000 + 2 * 20000;
    EXPECT_LE(large.bytes(), eightGigabyteContent);
    EXPECT_GE(svgVertexBudget(eightGigabyteContent), 1800000);
    EXPECT_EQ(svgVertexBudget(0), 0);
    QByteArray text = "<svg><path d='M0 0 L10 0 L10 10 Z'/><path d='M20 0 L30 0 L30 10 Z'/></svg>";
    SvgImage* image = svgParse(text.data(), "px", 96);
    ASSERT_TRUE(image);
    const SvgClipPathIndex clips(image->shapes);
    using namespace CMemoryWeights;
    const long long bytes = of(SvgImportVertex, 6) + of(SvgImportDrawnVertex, 6) + of(SvgImportObject, 2);
    QString why;
    EXPECT_TRUE(svgIsImportable(image, clips, bytes, &why)) << qPrintable(why);
    EXPECT_FALSE(svgIsImportable(image, clips, bytes - 1, &why));
    EXPECT_TRUE(why.contains("memory holds")) << qPrintable(why);
    svgDelete(image);
}

// An SVG body and the vertices and objects counted for it.
struct SizeCase
{
    const char* what;
    const char* body;
    long long vertices;
    long long objects;
};

// The budget counts what the import makes: a path's vertices once (a
// closed path's end is its start), an outline for each hole, a clipped
// shape's paths once with the clip's paths again.
TEST_F(SvgImport, BudgetCountsWhatTheImportMakes)
{
    const SizeCase cases[] = {
        {"one path", "<path d='M0 0 L10 0 L10 10 Z'/>", 3, 1},
        {"an open path", "<path d='M0 0 L10 0 L10 10 L0 10'/>", 4, 1},
        {"two shapes", "<path d='M0 0 L10 0 L10 10 Z'/><path d='M0 0 L10 0 Z'/>", 6, 2},
        {"a shape with a hole", "<path d='M0 0 L30 0 L30 30 Z M5 5 L10 5 L10 10 Z'/>", 9, 3},
        {"a shape of two paths side by side", "<path d='M0 0 L10 0 L10 10 Z M20 0 L30 0 L30 10 L20 10 Z'/>", 7,
         2},
        {"a clipped shape", "<defs><clipPath id='c'><path d='M0 0 H10 V10 H0 Z'/></clipPath></defs>"
                            "<g clip-path='url(#c)'><path d='M0 0 L10 0 L10 10 Z'/></g>", 3 + 4, 2},
        {"a clipped shape twice", "<defs><clipPath id='c'><path d='M0 0 H10 V10 H0 Z'/></clipPath></defs>"
                                  "<g clip-path='url(#c)'><path d='M0 0 L10 0 L10 10 Z'/>"
                                  "<path d='M0 0 L10 0 L10 10 Z'/></g>", 2 * (3 + 4), 4},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray text = QByteArray("<svg>") + c.body + "</svg>";
        const QByteArray original = text;
        SvgImage* image = svgParse(text.data(), "px", 96);
        ASSERT_TRUE(image);
        const SvgClipPathIndex clips(image->shapes);
        const SvgImportSize size = svgImportSize(image, clips);
        EXPECT_EQ(size.vertices, c.vertices);
        EXPECT_EQ(size.objects, c.objects);
        // The first pass over the text never counts more than the import
        // makes.
        const SvgImportSize least = svgPrescan(original.constData(), size_t(original.size()));
        EXPECT_LE(least.vertices, size.vertices);
        EXPECT_LE(least.objects, size.objects);
        QString why;
        EXPECT_TRUE(svgIsImportable(image, clips, size.bytes(), &why)) << qPrintable(why);
        EXPECT_FALSE(svgIsImportable(image, clips, size.bytes() - 1, &why));
        svgDelete(image);

        area->newDrawn(CResolution("New", 1920, 1080, 0), Qt::white);
        ASSERT_TRUE(importBody(c.body));
        long long made = 0;
        for (const C2DMesh* object : objects())
            made += object->getCount();
        EXPECT_EQ(made, c.vertices);
        EXPECT_EQ(objects().size(), size_t(c.objects));
    }
}

// What the parse and the budget count for an SVG body.
SvgImportSize parsedSize(const QByteArray& body)
{
    QByteArray text = QByteArray("<svg>") + body + "</svg>";
    SvgImage* image = svgParse(text.data(), "px", 96);
    if (!image)
        return SvgImportSize();
    const SvgClipPathIndex clips(image->shapes);
    const SvgImportSize size = svgImportSize(image, clips);
    svgDelete(image);
    return size;
}

// The first pass reads a path's data as the parser does: in every way of
// writing numbers and commands, and in data the parser reads past, it
// counts what the import makes of the paths it draws (an arc as one
// segment), and nothing of what is not drawn: defs, clip paths, comments,
// other elements' attributes. The figures are those of the parse.
TEST(SvgPrescan, CountsWhatTheImportMakesOfDrawnPaths)
{
    const SizeCase cases[] = {
        {"lines", "<path d='M0 0 L10 0 L10 10 Z'/>", 3, 1},
        {"lines after a move", "<path d='M0 0 10 0 10 10 0 10'/>", 4, 1},
        {"relative, packed numbers", "<path d='m0 0l1.5.5-2-2 3e1,4E-1'/>", 4, 1},
        {"horizontal and vertical", "<path d='M0 0h10v10h-10z'/>", 4, 1},
        {"cubics and quadratics", "<path d='M0 0C1 1 2 2 3 3 4 4 5 5 6 6S1 1 2 2Q1 1 2 2T5 5'/>", 6, 1},
        {"two subpaths", "<path d='M0 0 L1 1 M5 5 L6 6 L7 7'/>", 5, 2},
        {"after a close", "<path d='M0 0 L1 1 Z L5 5'/>", 5, 2},
        {"a move alone", "<path d='M0 0'/>", 0, 0},
        {"lines before the first move", "<path d='L5 5 6 6 M0 0 L1 1'/>", 2, 1},
        {"an unknown command", "<path d='M0 0 L1 1 &#32;2 2 3 3'/>", 2, 1},
        {"a move without numbers ends the path", "<path d='M0 0 L1 1 m L5 5 L6 6'/>", 2, 1},
        {"letters and numbers after a move", "<path d='M9 9 h5 v5 m ig5 l 1 1 C 1 2 3 4 5 6 Z'/>", 3, 1},
        {"a close after a move without numbers", "<path d='M0 0 L1 1 M Z L5 5 L6 6'/>", 5, 2},
        {"numbers run together with letters", "<path d='M09 10 h5 v5 H0 V0 z m 5 5 l 1 1 C 1YMid 4 5 6'/>", 7, 2},
        {"defs and clip paths", "<defs><path d='M0 0 L1 1'/></defs><clipPath id='c'><path d='M0 0 L1 1'/>"
                                "</clipPath><path d='M0 0 L1 1'/>", 2, 1},
        {"a comment and data", "<!-- <path d='M0 0 L1 1'/> --><![CDATA[<path d='M0 0 L1 1'/>]]>"
                               "<path id='d' d=\"M0 0 L1 1\" data-d='M0 0 L1 1 L2 2'></path>", 2, 1},
    };
    // The first pass counts as the case says; what the import makes is the
    // same, or at least that much where the pass cannot tell.
    const auto check = [](const SizeCase& c, bool exact) {
        SCOPED_TRACE(c.what);
        const QByteArray text = QByteArray("<svg>") + c.body + "</svg>";
        const SvgImportSize least = svgPrescan(text.constData(), size_t(text.size()));
        EXPECT_EQ(least.vertices, c.vertices);
        EXPECT_EQ(least.objects, c.objects);
        const SvgImportSize made = parsedSize(c.body);
        if (exact) {
            EXPECT_EQ(made.vertices, c.vertices);
            EXPECT_EQ(made.objects, c.objects);
        } else {
            EXPECT_LE(least.vertices, made.vertices);
            EXPECT_LE(least.objects, made.objects);
        }
    };
    for (const SizeCase& c : cases)
        check(c, true);
    // An arc makes one to eight segments: the first pass counts one. Other
    // shapes count as nothing.
    const SizeCase atLeast[] = {
        {"an arc", "<path d='M0 0 A5 5 0 0 1 10 10'/>", 2, 1},
        {"a closed arc", "<path d='M0 0 A5 5 0 1 1 10 0 Z'/>", 3, 1},
        {"an arc of no radius", "<path d='M0 0 a0 0 0 0 0 0 0'/>", 2, 1},
        {"other shapes", "<rect width='10' height='10'/><circle r='5'/>", 0, 0},
    };
    for (const SizeCase& c : atLeast)
        check(c, false);
}

// A file is read a piece at a time, and its text looked over for the
// budget with the same care: progress hears more of it each time, to the
// whole; the text is the file's up to its first NUL, where the parse stops
// too; progress answering false stops either with nothing kept.
TEST(SvgFileText, IsReadAndLookedOverWithProgress)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("large.svg");
    const QByteArray drawn = "<svg>" + QByteArray("<g/>").repeated(800000) + "<path d='M0 0 L10 0 L10 10 Z'/>";
    const QByteArray content = drawn + QByteArray(1, '\0') + "<path d='M0 0 L1 1'/></svg>";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(content), content.size());
    file.close();
    const QByteArray name = QFile::encodeName(path);

    for (int stopAt : {0, 1, 2}) {
        SCOPED_TRACE(stopAt);
        std::vector<double> read;
        std::vector<double> looked;
        auto hear = [stopAt](std::vector<double>& heard, int stage) {
            return [&heard, stopAt, stage](double fraction) {
                heard.push_back(fraction);
                return !(stopAt == stage && heard.size() == 2);
            };
        };
        SvgFileText text;
        QString why;
        const bool wasRead = svgReadFile(name.constData(), text, &why, hear(read, 1));
        if (stopAt == 1) {
            EXPECT_FALSE(wasRead);
            EXPECT_FALSE(text.text);
            EXPECT_EQ(read.size(), 2u);
            EXPECT_FALSE(why.isEmpty());
            continue;
        }
        ASSERT_TRUE(wasRead) << qPrintable(why);
        EXPECT_GE(read.size(), 4u);
        EXPECT_TRUE(std::is_sorted(read.begin(), read.end()));
        EXPECT_EQ(read.back(), 1.0);
        ASSERT_EQ(text.length, size_t(drawn.size()));
        EXPECT_EQ(QByteArray(text.text.get(), int(text.length)), drawn);

        SvgImportSize least;
        least.objects = -1;
        const bool lookedOver = svgPrescan(text, &least, hear(looked, 2));
        if (stopAt == 2) {
            EXPECT_FALSE(lookedOver);
            EXPECT_EQ(least.objects, -1);
            continue;
        }
        ASSERT_TRUE(lookedOver);
        EXPECT_GE(looked.size(), 4u);
        EXPECT_TRUE(std::is_sorted(looked.begin(), looked.end()));
        const SvgImportSize plain = svgPrescan(content.constData(), size_t(content.size()));
        EXPECT_EQ(least.objects, plain.objects);
        EXPECT_EQ(least.vertices, plain.vertices);
        EXPECT_EQ(least.objects, 1);

        SvgImage* image = svgParse(text, "px", 96);
        ASSERT_TRUE(image);
        int shapes = 0;
        for (SvgShape* shape = image->shapes; shape; shape = shape->next)
            shapes++;
        EXPECT_EQ(shapes, 1);
        svgDelete(image);
    }
}

TEST_F(SvgImport, FindClipPathNamesShapesByUrl)
{
    const QString path = write("clip.svg", "<svg><path id='a' d='M0 0 L1 1'/><path id='b' d='M0 0 L1 1'/></svg>");
    SvgImage* image = svgParseFromFile(QFile::encodeName(path).constData(), "px", 96);
    ASSERT_TRUE(image);
    EXPECT_EQ(findClipPath(image->shapes, "url(#b)"), image->shapes->next);
    EXPECT_EQ(findClipPath(image->shapes, "url(#a)"), image->shapes);
    EXPECT_EQ(findClipPath(image->shapes, "url(b)"), nullptr);
    EXPECT_EQ(findClipPath(image->shapes, "URL(#b)"), nullptr);
    EXPECT_EQ(findClipPath(image->shapes, "url(#c)"), nullptr);
    const SvgClipPathIndex index(image->shapes);
    EXPECT_EQ(index.find("url(#b)"), image->shapes->next);
    EXPECT_EQ(index.find("b"), nullptr);
    svgDelete(image);
}

// An index of the referenced ids only answers every shape's own clip
// reference as the full look-up does, and nothing else.
TEST(SvgClipPathIndexScope, ReferencedIdsAnswerTheShapesReferences)
{
    const char* const drawings[] = {
        "<svg><defs><clipPath id='c'><path d='M0 0 H10 V10 Z'/></clipPath></defs>"
        "<path id='p' clip-path='url(#c)' d='M0 0 L5 5 L0 5 Z'/></svg>",
        // A reference to a plain shape, a duplicated id, one to nothing.
        "<svg><path id='a' d='M0 0 L5 5 L0 5 Z'/><path id='a' d='M1 1 L5 5 L0 5 Z'/>"
        "<path id='b' clip-path='url(#a)' d='M0 0 L5 5 L0 5 Z'/>"
        "<path clip-path='url(#missing)' d='M0 0 L5 5 L0 5 Z'/></svg>",
        "<svg><path id='a' d='M0 0 L5 5 L0 5 Z'/></svg>",
    };
    for (const char* drawing : drawings) {
        SCOPED_TRACE(drawing);
        QByteArray text(drawing);
        SvgImage* image = svgParse(text.data(), "px", 96);
        ASSERT_TRUE(image);
        const SvgClipPathIndex index(image->shapes, SvgClipPathIndex::ReferencedIds);
        for (SvgShape* shape = image->shapes; shape; shape = shape->next) {
            const QString reference = QString::fromUtf8(shape->clipRef);
            EXPECT_EQ(index.find(reference), findClipPath(image->shapes, reference)) << qPrintable(reference);
        }
        EXPECT_EQ(index.find("url(#p)"), nullptr);
        svgDelete(image);
    }
}

// Every SVG of a real icon theme imports into the document model: nothing
// crashes, hangs or lands outside the icon's page.
TEST_F(SvgImport, EveryIconOfTheAdwaitaThemeImports)
{
    QStringList files;
    QDirIterator it("/usr/share/icons/Adwaita", {"*.svg"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    // The scripts install the theme.
    ASSERT_GT(files.size(), 100);

    QElapsedTimer clock;
    clock.start();
    int objectCount = 0;
    for (const QString& file : files) {
        SCOPED_TRACE(qPrintable(file));
        QString why;
        ASSERT_TRUE(area->importSvgFile(file, gradient, &why)) << qPrintable(why);
        for (C2DMesh* object : frame()->meshes) {
            for (C2DVertex* v : object->vertices) {
                ASSERT_TRUE(std::isfinite(v->x) && std::isfinite(v->y));
                ASSERT_LE(std::fabs(v->x), 2048.0f);
                ASSERT_LE(std::fabs(v->y), 2048.0f);
            }
            if (object->kind != C2DMeshRender::KindHandle)
                objectCount++;
        }
        frame()->clear();
        drawn()->clearGroups();
        drawn()->clearChanges();
    }
    EXPECT_GT(objectCount, files.size());
    RecordProperty("icons", files.size());
    RecordProperty("milliseconds", int(clock.elapsed()));
}

namespace {

// A document with an object held by the group "eyes" beside a group of
// its own, saved, with nothing to undo.
struct GroupedDocument
{
    explicit GroupedDocument(CRenderArea* area)
    {
        CDrawn* drawn = area->getDrawn();
        auto* object = new C2DMesh(area->cubicMeshRender);
        object->kind = area->cubicMeshRender->kind;
        for (int i = 0; i < 3; ++i)
            object->addPoint(float(10 * i), 5.0f, nullptr, -1);
        drawn->getFrame()->add(object);
        drawn->createGroup(object, "eyes", true);
        drawn->createGroup(nullptr, "other", true);
        drawn->clearChanges();
    }
};

// Where each vertex of a group is: (object position, vertex position).
std::vector<std::pair<int, int>> memberPlaces(CFrame* frame, const C2DMesh* group)
{
    std::vector<std::pair<int, int>> places;
    for (C2DVertex* v : group->vertices) {
        const auto& meshes = frame->meshes;
        places.emplace_back(int(std::find(meshes.begin(), meshes.end(), v->owner) - meshes.begin()), v->getIndex());
    }
    return places;
}

// Shapes that join "eyes" and groups of their own, after a long
// description: the file is read in a few steps before any object is made.
QByteArray groupedDrawing(int shapes)
{
    QByteArray svg = "<svg width='1000' height='1000'>";
    for (int i = 0; i < 3; ++i)
        svg += "<desc>" + QByteArray(70 * 1024, 'x') + "</desc>";
    for (int i = 0; i < shapes; ++i)
        svg += "<rect id='" + (i % 3 == 0 ? QByteArray("eyes") : "shape-" + QByteArray::number(i)) + "' x='" +
               QByteArray::number(i) + "' width='5' height='5' stroke='red'/>";
    return svg + "</svg>";
}

} // namespace

// The import's undo step records where the document ended: undone after
// other steps were undone (which rebuild every object), it still takes
// exactly the imported objects, the new groups and the members the import
// added to an existing group.
TEST_F(SvgImport, UndoAfterOtherUndoesTakesExactlyTheImport)
{
    GroupedDocument before(area);
    const auto eyesBefore = memberPlaces(frame(), drawn()->getGroupByName("eyes"));
    const QVector<CGroupTreeListItem> treeBefore = drawn()->currentGroupsTree();
    ASSERT_EQ(treeBefore.size(), 2);
    ASSERT_TRUE(importBody(groupedDrawing(6).mid(int(strlen("<svg width='1000' height='1000'>")))
                               .chopped(int(strlen("</svg>")))));
    EXPECT_GT(drawn()->getGroupByName("eyes")->vertices.size(), eyesBefore.size());
    EXPECT_EQ(drawn()->changes.size(), 1);

    // A later edit with a whole snapshot, undone.
    area->commitDrawn();
    frame()->meshes.front()->vertices.front()->x = 500;
    ASSERT_TRUE(area->rollbackDrawn());
    EXPECT_EQ(frame()->meshes.front()->vertices.front()->x, 0.0f);

    ASSERT_TRUE(area->rollbackDrawn());
    EXPECT_EQ(frame()->getCount(), 1);
    EXPECT_EQ(drawn()->getGroupNames(), QStringList({"eyes", "other"}));
    EXPECT_EQ(memberPlaces(frame(), drawn()->getGroupByName("eyes")), eyesBefore);
    EXPECT_TRUE(drawn()->getGroupByName("other")->vertices.empty());
    EXPECT_EQ(drawn()->currentGroupsTree(), treeBefore);
    EXPECT_FALSE(drawn()->hasChanges());
    EXPECT_FALSE(window->windowTitle().contains('*'));
    expectDocumentInvariants(drawn());
}

// Each group the import makes gets one row, after the rows already there
// and in the order of its first shape; a group the document had keeps its
// single row. The rows show the groups' names and the point icon.
TEST_F(SvgImport, NewGroupsGetOneRowEachInDrawingOrder)
{
    GroupedDocument before(area);
    ASSERT_TRUE(importBody("<path id='b' d='M0 0 L10 0 L10 10 Z'/><path id='eyes' d='M0 0 L10 0 L10 10 Z'/>"
                           "<path id='a' d='M0 0 L10 0 L10 10 Z M2 2 L4 2 L4 4 Z'/>"
                           "<path id='b' d='M20 0 L30 0 L30 10 Z'/>"));
    EXPECT_EQ(drawn()->getGroupNames(), QStringList({"eyes", "other", "b", "a"}));
    const QVector<CGroupTreeListItem> rows = drawn()->currentGroupsTree();
    ASSERT_EQ(rows.size(), 4);
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].index, i);
        EXPECT_TRUE(rows[i].children.isEmpty());
    }
    CGroupsTree* tree = drawn()->getGroupsTree();
    ASSERT_NE(tree, nullptr);
    for (C2DMesh* group : {drawn()->getGroupByName("b"), drawn()->getGroupByName("a")}) {
        CGroupTreeItem* row = tree->findGroupItem(group);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(1), group->name());
        EXPECT_EQ(row->kindIcon, ":images/groupVertex.png");
    }
    expectDocumentInvariants(drawn());
}

// Cancel, while the file is read or while its objects are made, leaves the
// document as it was to the byte, with its undo steps and title, and the
// tools and settings as they were; an import let run reports its progress
// through the whole bar, reading first.
TEST_F(SvgImport, CancelLeavesEverythingAsItWas)
{
    struct Case
    {
        const char* what;
        // Cancels at the first report for which this holds.
        std::function<bool(int value, int maximum)> cancelAt;
    };
    const Case cases[] = {
        {"at the first report", [](int, int) { return true; }},
        {"at the first object", [](int value, int maximum) { return value > maximum / 2; }},
        {"at the last shape", [](int value, int maximum) { return value == maximum; }},
        // Some of the new groups have their rows then.
        {"while the groups get their rows",
         [](int value, int maximum) { return value > maximum - CImportProgress::FinishingBar && value < maximum; }},
        {"never", [](int, int) { return false; }},
    };
    // More new groups than get their rows at once.
    const QString path = write("grouped.svg", groupedDrawing(900));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        area->newDrawn(CResolution("New", 1920, 1080, 0), Qt::white);
        GroupedDocument document(area);
        area->commitDrawn();
        const QString title = window->windowTitle();
        const QString folder = settings->getLastSvgFolder();
        const QColor penColour = area->cubicMeshRender->pen->color;
        const std::vector<C2DMesh*> objectsBefore = frame()->meshes;
        const std::vector<C2DMesh*> groupsBefore = drawn()->groups;
        const std::vector<C2DVertex*> eyesBefore = drawn()->getGroupByName("eyes")->vertices;
        const QVector<CGroupTreeListItem> treeBefore = drawn()->currentGroupsTree();
        const QString savedBefore = dir.filePath("before.vel");
        ASSERT_TRUE(drawn()->saveCopy(savedBefore));

        std::vector<int> values;
        prompts.recordProgress(values, 2000, c.cancelAt);
        QString why = "unset";
        const bool imported = area->importSvgFile(path, gradient, &why);
        prompts.progress = nullptr;
        ASSERT_FALSE(values.empty());
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        if (std::none_of(values.begin(), values.end(), [&c](int value) { return c.cancelAt(value, 2000); })) {
            EXPECT_TRUE(imported);
            EXPECT_EQ(values.back(), 2000);
            EXPECT_GE(std::count_if(values.begin(), values.end(), [](int v) { return v < 1000; }), 3);
            EXPECT_GT(frame()->getCount(), 900);
            expectDocumentInvariants(drawn());
            continue;
        }
        EXPECT_FALSE(imported);
        EXPECT_TRUE(why.isEmpty()) << qPrintable(why);
        EXPECT_EQ(frame()->meshes, objectsBefore);
        EXPECT_EQ(drawn()->groups, groupsBefore);
        EXPECT_EQ(drawn()->getGroupByName("eyes")->vertices, eyesBefore);
        EXPECT_EQ(drawn()->currentGroupsTree(), treeBefore);
        EXPECT_EQ(drawn()->changes.size(), 1);
        EXPECT_EQ(window->windowTitle(), title);
        EXPECT_EQ(settings->getLastSvgFolder(), folder);
        EXPECT_EQ(area->cubicMeshRender->pen->color, penColour);
        EXPECT_FALSE(drawn()->findTexture("brush3"));
        expectDocumentInvariants(drawn());
        expectSavesAsBefore(drawn(), savedBefore, dir.filePath("after.vel"));
    }
}
