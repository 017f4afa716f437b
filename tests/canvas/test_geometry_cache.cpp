// The pen renderer keeps each object's tessellated geometry and draws it
// again while nothing it is made from changes: every kind of change makes
// it anew, with the pixels of drawing the object afresh, and zoom and pan
// reuse it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "CanvasFixture.h"
#include "PictureDifference.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"
#include "model/CObjectReaper.h"
#include "model/CTexture.h"
#include "platform/GlibcHeap.h"
#include "renderers/CCubicMeshRender.h"
#include "renderers/CStrokeGeometryCache.h"

class GeometryCache : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        showCentredCanvas(area);
        if (IsSkipped() || HasFatalFailure())
            return;
        penRenderer = area->cubicMeshRender;
        ASSERT_NE(penRenderer, nullptr);
        brush = drawn()->findTexture("brush");
        ASSERT_NE(brush, nullptr);
        otherTexture = std::make_unique<CTexture>(QStringLiteral("dots"), 16, 16, QImage::Format_ARGB32);
        otherTexture->fill(Qt::transparent);
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x)
                otherTexture->setPixelColor(x, y, QColor(255, 255, 255, 200));

        wide = stroke({{150, 150}, {600, 420}, {900, 180}, {1300, 500}}, QColor(10, 20, 30), 40, nullptr);
        thin = stroke({{100, 700}, {700, 650}, {1200, 900}}, QColor(200, 30, 30), 1, nullptr);
        soft = stroke({{300, 950}, {900, 850}, {1700, 1000}}, QColor(120, 0, 120, 128), 30, nullptr);
        stamped = stroke({{200, 300}, {800, 200}, {1600, 600}}, QColor(0, 90, 200), 30, brush);
        filled = stroke({{1000, 550}, {1500, 600}, {1450, 950}, {1050, 900}}, QColor(0, 0, 0), 4, nullptr);
        filled->isClosed = true;
        filled->isOpaque = true;
        filled->setFillColor(QColor(250, 220, 90));
    }

    void TearDown() override
    {
        CStrokeGeometryCache::setEnabled(true);
        CanvasFixture::TearDown();
        otherTexture.reset();
    }

    C2DMesh* stroke(const std::vector<QPointF>& points, const QColor& color, float width, CTexture* texture)
    {
        C2DMesh* object = penRenderer->createMesh();
        CPen pen;
        penRenderer->pen->copyTo(&pen);
        pen.color = color;
        pen.width = width;
        pen.texture = texture;
        pen.textureName = texture ? texture->name : QString();
        for (const QPointF& p : points) {
            C2DVertex* v = object->addPoint(float(p.x()), float(p.y()), &pen, -1);
            v->color = color;
        }
        frame()->add(object);
        return object;
    }

    // A whole repaint: the frozen layer is rebuilt, every object drawn.
    QImage frameImage()
    {
        area->refresh(true);
        return ::frameImage(area);
    }

    QImage freshImage()
    {
        CStrokeGeometryCache::setEnabled(false);
        const QImage image = frameImage();
        CStrokeGeometryCache::setEnabled(true);
        return image;
    }

    CStrokeGeometryCache& cache() { return penRenderer->getGeometryCache(); }

    // `count` more strokes of three vertices over the page, in a few
    // colours and widths.
    void addStrokes(int count)
    {
        for (int i = 0; i < count; ++i) {
            const float x = float(60 + (i % 8) * 220);
            const float y = float(60 + (i / 8) * 110);
            stroke({{x, y}, {x + 90, y + 70}, {x + 180, y + 10}}, QColor(20 * (i % 12), 40, 200 - 10 * (i % 12)),
                   float(1 + i % 6), nullptr);
        }
    }

    CCubicMeshRender* penRenderer = nullptr;
    CTexture* brush = nullptr;
    std::unique_ptr<CTexture> otherTexture;
    C2DMesh* wide = nullptr;
    C2DMesh* thin = nullptr;
    C2DMesh* soft = nullptr;
    C2DMesh* stamped = nullptr;
    C2DMesh* filled = nullptr;
};

TEST_F(GeometryCache, AnUnchangedRepaintReusesEveryObjectWithTheSamePixels)
{
    frameImage();
    EXPECT_EQ(cache().builds(), 5);
    // The stamped stroke's first stamp depends on where the last stamp
    // before it fell (the previous repaint's): from the second repaint on
    // that is the same every time.
    const QImage first = frameImage();
    const long long built = cache().builds();
    const QImage again = frameImage();
    EXPECT_EQ(cache().builds(), built);
    EXPECT_EQ(differingPixels(again, first, 0), 0);
    EXPECT_EQ(differingPixels(again, freshImage(), 0), 0);
}

TEST_F(GeometryCache, EveryKindOfChangeRemakesTheObjectWithTheFreshPixels)
{
    struct Change {
        const char* name;
        std::function<C2DMesh*()> apply;
    };
    const std::vector<Change> changes = {
        {"vertex moved",
         [&] {
             wide->get(1)->x += 60;
             return wide;
         }},
        {"control point moved",
         [&] {
             thin->hasEditableControlPoints = true;
             for (C2DVertex* v : thin->vertices)
                 v->isControlPointsEditables = true;
             thin->get(1)->cp1x -= 150;
             return thin;
         }},
        {"pen width",
         [&] {
             for (C2DVertex* v : wide->vertices)
                 v->pen->width = 9;
             return wide;
         }},
        {"pen colour",
         [&] {
             for (C2DVertex* v : soft->vertices) {
                 v->pen->color = QColor(0, 150, 0, 200);
                 v->color = v->pen->color;
             }
             return soft;
         }},
        {"stamp colour",
         [&] {
             for (C2DVertex* v : stamped->vertices)
                 v->color = QColor(220, 40, 40);
             return stamped;
         }},
        {"texture replaced",
         [&] {
             for (C2DVertex* v : stamped->vertices)
                 v->pen->texture = otherTexture.get();
             return stamped;
         }},
        {"fill colour",
         [&] {
             filled->setFillColor(QColor(20, 120, 220));
             return filled;
         }},
        {"closed",
         [&] {
             thin->isClosed = true;
             return thin;
         }},
    };
    frameImage();
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        frameImage();
        const long long before = cache().builds();
        C2DMesh* changed = change.apply();
        const QImage cached = frameImage();
        EXPECT_EQ(cache().builds(), before + 1);
        EXPECT_NE(cache().find(changed), nullptr);
        EXPECT_EQ(differingPixels(cached, freshImage(), 0), 0);
    }
}

TEST_F(GeometryCache, AFrameChangeOrAnUndoRemakesWhatMoved)
{
    for (C2DMesh* object : frame()->meshes)
        for (C2DVertex* v : object->vertices) {
            v->createNecessaryKeyFramesFor(1, false);
            v->saveToKeyFrame(1);
        }
    for (C2DVertex* v : wide->vertices)
        v->keyframes[1].y += 80;
    frameImage();
    frameImage();

    long long before = cache().builds();
    window->goToFrame(1, false, false, false, false);
    ASSERT_EQ(drawn()->currentFrame, 1);
    QImage cached = frameImage();
    EXPECT_EQ(cache().builds(), before + 1);
    EXPECT_EQ(differingPixels(cached, freshImage(), 0), 0);

    window->goToFrame(0, false, false, false, false);
    frameImage();
    drawn()->commit();
    for (C2DVertex* v : wide->vertices)
        v->x += 90;
    const QImage moved = frameImage();
    drawn()->rollback();
    const QImage undone = frameImage();
    EXPECT_GT(differingPixels(undone, moved, 0), 0);
    EXPECT_EQ(differingPixels(undone, freshImage(), 0), 0);
}

TEST_F(GeometryCache, ADeletedObjectLeavesTheCache)
{
    frameImage();
    ASSERT_NE(cache().find(wide), nullptr);
    const C2DMesh* gone = wide;
    area->deleteObject(wide, false);
    wide = nullptr;
    EXPECT_EQ(cache().find(gone), nullptr);
    EXPECT_EQ(differingPixels(frameImage(), freshImage(), 0), 0);
}

TEST_F(GeometryCache, ZoomAndPanReuseTheGeometryOfUnstampedObjects)
{
    frameImage();
    frameImage();
    const long long before = cache().builds();
    area->offsetX += 23.5f;
    area->offsetY -= 11.0f;
    frameImage();
    // Only the stamped stroke is made again: its stamps snap to pixels.
    EXPECT_EQ(cache().builds(), before + 1);

    const float oldScale = area->scale;
    area->setZoomInOrOut(area->scale * 1.15f, true);
    const QImage cached = frameImage();
    // Wide and translucent strokes are moved and scaled; thin opaque lines,
    // whose joined curve steps follow the scale, are made again.
    EXPECT_EQ(cache().find(wide)->view.scale, oldScale);
    EXPECT_EQ(cache().find(soft)->view.scale, oldScale);
    EXPECT_EQ(cache().find(thin)->view.scale, area->scale);
    // The same geometry moved and scaled: the edges may round apart by a
    // level or two, nothing more.
    const QImage fresh = freshImage();
    EXPECT_EQ(differingPixels(cached, fresh, 8), 0);
    EXPECT_LT(differingPixels(cached, fresh, 0), cached.width() * cached.height() / 50);
}

// The outline a stroke leaves for hit tests is held once, by the object
// and its kept geometry together, and is the outline of drawing it afresh;
// at another view the object's own outline follows the view.
TEST_F(GeometryCache, TheObjectAndItsKeptGeometryHoldOneOutline)
{
    using Points = std::vector<std::pair<float, float>>;
    const auto pointsOf = [](const CRenderedPolygon& outline) {
        Points points;
        for (int i = 0; i < outline.size(); ++i)
            points.emplace_back(outline.x(i), outline.y(i));
        return points;
    };
    const auto near = [](const Points& a, const Points& b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::abs(a[i].first - b[i].first) > 0.01f || std::abs(a[i].second - b[i].second) > 0.01f)
                return false;
        return true;
    };
    frameImage();
    for (C2DMesh* object : {wide, thin, soft, filled}) {
        SCOPED_TRACE(object == wide ? "wide" : object == thin ? "thin" : object == soft ? "soft" : "filled");
        frameImage();
        const CStrokeGeometryCache::Entry* entry = cache().find(object);
        ASSERT_NE(entry, nullptr);
        ASSERT_FALSE(object->getRenderedPolygon().empty());
        EXPECT_TRUE(object->getRenderedPolygon().sharesPointsWith(entry->renderedPolygon));
        const Points kept = pointsOf(object->getRenderedPolygon());
        freshImage();
        EXPECT_FALSE(object->getRenderedPolygon().sharesPointsWith(entry->renderedPolygon));
        EXPECT_EQ(pointsOf(object->getRenderedPolygon()), kept);
    }

    frameImage();
    area->offsetX += 23.5f;
    area->offsetY -= 11.0f;
    frameImage();
    const CStrokeGeometryCache::Entry* entry = cache().find(wide);
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(wide->getRenderedPolygon().sharesPointsWith(entry->renderedPolygon));
    const Points moved = pointsOf(wide->getRenderedPolygon());
    EXPECT_NE(moved, pointsOf(entry->renderedPolygon));
    freshImage();
    EXPECT_TRUE(near(pointsOf(wide->getRenderedPolygon()), moved));
}

// What the kept geometry counts against its budget is what it holds on the
// heap, read from the heap itself: freeing the entries and the outlines the
// objects share with them gives back about the bytes counted.
TEST_F(GeometryCache, CountsWhatItHoldsOnTheHeap)
{
#if defined(VELUMINA_GLIBC_HEAP)
    addStrokes(96);
    frameImage();
    frameImage();
    std::vector<C2DMesh*> kept;
    for (C2DMesh* object : frame()->meshes)
        if (cache().find(object))
            kept.push_back(object);
    ASSERT_GT(kept.size(), 90u);
    const auto heapInUse = [] {
        CObjectReaper::instance().waitUntilIdle();
        const struct mallinfo2 heap = mallinfo2();
        return qint64(heap.uordblks + heap.hblkhd);
    };
    const qint64 counted = cache().bytes();
    const qint64 before = heapInUse();
    cache().clear();
    for (C2DMesh* object : kept)
        object->editRenderedPolygon().release();
    const qint64 freed = before - heapInUse();
    EXPECT_GT(counted, 0);
    EXPECT_NEAR(double(freed), double(counted), 0.2 * double(counted)) << "freed " << freed << ", counted " << counted;
#else
    GTEST_SKIP() << "reads glibc's heap";
#endif
}

// A zoom that changes which pieces the pen draws remakes the object: round
// joints appear at four pixels, and thin opaque lines join as many steps of
// their curve as the scale allows. Arguments: the stroke, its pen width on
// screen, the zoom factor and whether the object is made again.
struct ZoomCase {
    const char* name;
    std::vector<QPointF> points;
    float screenWidth;
    float zoom;
    bool remade;
};

class GeometryCacheZoom : public GeometryCache, public ::testing::WithParamInterface<ZoomCase>
{
};

TEST_P(GeometryCacheZoom, RemakesTheObjectWhenThePiecesChange)
{
    for (C2DMesh* object : {wide, thin, soft, stamped, filled})
        area->deleteObject(object, false);
    stroke(GetParam().points, QColor(10, 20, 30), GetParam().screenWidth / area->scale, nullptr);
    frameImage();
    const long long before = cache().builds();
    area->setZoomInOrOut(area->scale * GetParam().zoom, true);
    const QImage cached = frameImage();
    EXPECT_EQ(cache().builds(), before + (GetParam().remade ? 1 : 0));
    if (GetParam().remade) {
        EXPECT_EQ(differingPixels(cached, freshImage(), 0), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    JointsAndCurvePieces, GeometryCacheZoom,
    ::testing::Values(ZoomCase{"JointsGo", {{150, 150}, {600, 420}, {900, 180}, {1300, 500}}, 5, 0.2f, true},
                      ZoomCase{"CurveNeedsMorePieces", {{150, 150}, {600, 420}, {900, 180}, {1300, 500}}, 1, 4, true},
                      ZoomCase{"JointsStay", {{150, 150}, {600, 420}, {900, 180}, {1300, 500}}, 8, 1.2f, false}),
    [](const ::testing::TestParamInfo<ZoomCase>& info) { return std::string(info.param.name); });

// Strokes drawn while the kept geometry may hold none of them, some, or all:
// the cache stays within its budget, what it keeps stays kept from one
// repaint to the next, and the pixels are those of drawing every stroke
// afresh, in the canvas's own pass (few strokes) and in the shared-out one.
struct BudgetCase {
    const char* name;
    int strokes;
    double share;   // of the bytes all the strokes take; 1 for the default budget
};

class GeometryCacheBudget : public GeometryCache, public ::testing::WithParamInterface<BudgetCase>
{
protected:
    void TearDown() override
    {
        CStrokeGeometryCache::setByteBudget(0);
        GeometryCache::TearDown();
    }
};

TEST_P(GeometryCacheBudget, StaysWithinItsBytesWithThePixelsOfDrawingAfresh)
{
    addStrokes(GetParam().strokes);
    const size_t objects = frame()->meshes.size();
    frameImage();
    ASSERT_EQ(cache().size(), objects);
    const qint64 everything = cache().bytes();
    if (GetParam().share < 1) {
        area->releaseKeptGeometry();
        CStrokeGeometryCache::setByteBudget(std::max<qint64>(1, qint64(double(everything) * GetParam().share)));
    }
    frameImage();
    const QImage kept = frameImage();
    EXPECT_LE(cache().bytes(), CStrokeGeometryCache::ByteBudget());
    if (GetParam().share >= 1) {
        EXPECT_EQ(cache().size(), objects);
    } else {
        EXPECT_LT(cache().size(), objects);
    }
    if (GetParam().share > 0.2) {
        EXPECT_GT(cache().size(), 0u);
    }
    const long long built = cache().builds();
    EXPECT_EQ(differingPixels(frameImage(), kept, 0), 0);
    EXPECT_EQ(cache().builds(), built);
    EXPECT_EQ(differingPixels(kept, freshImage(), 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Shares, GeometryCacheBudget,
                         ::testing::Values(BudgetCase{"FewNone", 0, 0}, BudgetCase{"FewSome", 0, 0.5},
                                           BudgetCase{"ManyNone", 40, 0}, BudgetCase{"ManySome", 40, 0.3},
                                           BudgetCase{"ManyAll", 40, 1}),
                         [](const ::testing::TestParamInfo<BudgetCase>& info) { return std::string(info.param.name); });

