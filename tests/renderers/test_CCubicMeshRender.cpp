// Pen objects drawn into a framebuffer and read back: outline strokes,
// fills, children painted inside the outline, erasers that remove only
// their parent's paint; and the pen tool's own keys and presets.

#include <QJsonObject>

#include <memory>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "renderers/CCubicMeshRender.h"
#include "renderers/ToolFixture.h"
#include "shell/CRenderWindow.h"
#include "support/GlFixture.h"

namespace {

// More than half of full alpha is needed, so the soft edge of an antialiased line does not count
// as painted, nor does it count as empty.
bool painted(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) > 128;
}

bool empty(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) == 0;
}

} // namespace

class PenRendering : public ToolFixture
{
protected:
    C2DMeshRender* penTool() const { return area->cubicMeshRender; }
    C2DMeshRender* brushTool() const { return area->brushMeshRender; }
    C2DMeshRender* eraserTool() const { return area->eraserMeshRender; }

    // A plain (untextured) pen of the given width and colour.
    CPen& plainPen(float width, QColor colour)
    {
        linePen.texture = nullptr;
        linePen.width = width;
        linePen.color = colour;
        return linePen;
    }

    // Spans from..to on both axes and is closed. With the default outline of 0 there is no stroke,
    // so the pixels come from the fill and from attached children alone.
    C2DMesh* square(float from, float to, QColor fill, bool opaque, float outline = 0)
    {
        C2DMesh* mesh = makeObject(penTool(), {QPointF(from, from), QPointF(to, from), QPointF(to, to), QPointF(from, to)},
                                   &plainPen(outline, QColor(0, 0, 0)), true);
        mesh->setFillColor(fill);
        mesh->isOpaque = opaque;
        return mesh;
    }

    // One pen serves all calls of plainPen(), and each call overwrites the last. It has to be used
    // before the next one is asked for, because two references held together would show the same
    // values.
    CPen linePen;
};

TEST_F(PenRendering, AStrokeCoversItsCurveAndNothingFarOutside)
{
    C2DMesh* mesh = makeObject(penTool(), {QPointF(40, 100), QPointF(100, 100), QPointF(160, 100)},
                               &plainPen(4, QColor(0, 0, 0)));
    const QImage picture = renderObjects({mesh});
    for (int x : {45, 70, 100, 130, 155})
        EXPECT_TRUE(painted(picture, x, 100)) << x;
    EXPECT_TRUE(colorNear(picture.pixel(100, 100), qRgba(0, 0, 0, 255), 30));
    for (QPoint p : {QPoint(100, 106), QPoint(100, 94), QPoint(30, 100), QPoint(170, 100)})
        EXPECT_TRUE(empty(picture, p.x(), p.y())) << p.x() << "," << p.y();
    // Outline only: 21 steps per segment after the first vertex's point.
    EXPECT_EQ(mesh->getRenderedPolygonSize(), 1 + 2 * 21);
}

TEST_F(PenRendering, AClosedOpaqueObjectIsFilled)
{
    C2DMesh* mesh = square(50, 150, QColor(255, 0, 0), true);
    const QImage picture = renderObjects({mesh});
    EXPECT_TRUE(colorNear(picture.pixel(100, 100), qRgba(255, 0, 0, 255), 4));
    EXPECT_TRUE(colorNear(picture.pixel(60, 60), qRgba(255, 0, 0, 255), 4));
    EXPECT_TRUE(empty(picture, 10, 10));
    EXPECT_TRUE(empty(picture, 190, 100));
    // Without outline the polygon holds the 21 fill points of each segment.
    EXPECT_EQ(mesh->getRenderedPolygonSize(), 1 + 4 * 21);
}

TEST_F(PenRendering, AnInvisibleObjectDrawsNothingAndKeepsOnlyItsFirstPoint)
{
    // The outline width is 0, there is no fill and there are no children, so nothing is left to
    // paint.
    C2DMesh* mesh = square(50, 150, QColor(255, 0, 0), false);
    const QImage picture = renderObjects({mesh});
    // Every seventh pixel in both directions is enough to find a stray line or fill, and ASSERT
    // stops at the first hit instead of reporting hundreds.
    for (int y = 0; y < PictureSize; y += 7)
        for (int x = 0; x < PictureSize; x += 7)
            ASSERT_TRUE(empty(picture, x, y)) << x << "," << y;
    EXPECT_EQ(mesh->getRenderedPolygonSize(), 1);
}

TEST_F(PenRendering, TwoVertexObjectsHaveOneSegmentOpenAndTwoClosed)
{
    C2DMesh* open = makeObject(penTool(), {QPointF(40, 40), QPointF(160, 40)}, &plainPen(2, QColor(0, 0, 0)));
    C2DMesh* closed = makeObject(penTool(), {QPointF(40, 80), QPointF(160, 80)}, &plainPen(2, QColor(0, 0, 0)), true);
    renderObjects({open, closed});
    // The open object has a single segment and 22 points. Closing adds a second one back to the
    // first vertex, which makes 43.
    EXPECT_EQ(open->getRenderedPolygonSize(), 1 + 21);
    EXPECT_EQ(closed->getRenderedPolygonSize(), 1 + 2 * 21);
}

TEST_F(PenRendering, ObjectsOffTheCanvasOrTooShortAreSkipped)
{
    C2DMesh* off = makeObject(penTool(), {QPointF(1000, 1000), QPointF(1100, 1000)}, &plainPen(4, QColor(0, 0, 0)));
    C2DMesh* lone = makeObject(penTool(), {QPointF(50, 50)}, &plainPen(4, QColor(0, 0, 0)));
    renderObjects({off, lone});
    // Zero points means that the object was passed over before its first vertex was recorded,
    // unlike an invisible object on the canvas, which keeps one point.
    EXPECT_EQ(off->getRenderedPolygonSize(), 0);
    EXPECT_EQ(lone->getRenderedPolygonSize(), 0);
}

TEST_F(PenRendering, BrushChildrenPaintOnlyInsideTheOutline)
{
    // The parent shows nothing of its own, so any paint found in the picture is the child's.
    C2DMesh* parent = square(60, 140, QColor(0, 0, 0, 0), false);
    C2DMesh* child = makeObject(brushTool(), {QPointF(10, 100), QPointF(100, 100), QPointF(190, 100)});
    // The brush tool's pen was not given a colour, so each vertex is set to blue separately.
    child->get(0)->pen->color = QColor(0, 0, 255);
    child->get(1)->pen->color = QColor(0, 0, 255);
    child->get(2)->pen->color = QColor(0, 0, 255);
    // This link ties the stroke to the parent's outline. The child is still passed to
    // renderObjects() below, and that must not paint it a second time without the limit.
    parent->addBrush(child);
    const QImage picture = renderObjects({parent, child});
    EXPECT_TRUE(painted(picture, 100, 100));
    EXPECT_GT(qBlue(picture.pixel(100, 100)), 200);
    EXPECT_LT(qRed(picture.pixel(100, 100)), 40);
    // The stroke runs from 10 to 190 and the outline from 60 to 140, so 30 and 170 are on the
    // stroke's path but outside its parent.
    EXPECT_TRUE(empty(picture, 30, 100));
    EXPECT_TRUE(empty(picture, 170, 100));
}

TEST_F(PenRendering, EraserChildrenRemoveOnlyTheirParentsPaint)
{
    // The blue square comes first in the list and so lies beneath the red one, where it can show
    // through the erased part.
    C2DMesh* below = square(20, 180, QColor(0, 0, 255), true);
    C2DMesh* parent = square(60, 140, QColor(255, 0, 0), true, 2);
    C2DMesh* eraser = makeObject(eraserTool(), {QPointF(0, 100), QPointF(100, 100), QPointF(200, 100)});
    parent->addBrush(eraser);
    const QImage picture = renderObjects({below, parent, eraser});
    // Where the eraser passed inside the red object, the blue one below
    // shows; elsewhere red stays, and the blue object is untouched.
    EXPECT_TRUE(colorNear(picture.pixel(100, 100), qRgba(0, 0, 255, 255), 40));
    // This point is inside the red square, 34 pixels above the eraser's line, and keeps its
    // colour.
    EXPECT_TRUE(colorNear(picture.pixel(100, 66), qRgba(255, 0, 0, 255), 40));
    // Both points are on the eraser's line but outside its parent, so the blue paint there must
    // survive.
    EXPECT_TRUE(colorNear(picture.pixel(40, 100), qRgba(0, 0, 255, 255), 10));
    EXPECT_TRUE(colorNear(picture.pixel(170, 100), qRgba(0, 0, 255, 255), 10));
    // The outline stroke lies above the eraser effect.
    EXPECT_TRUE(colorNear(picture.pixel(60, 60), qRgba(0, 0, 0, 255), 60));
}

// Objects with erasers are drawn aside, each in its own cleared box, and
// the drawing they interrupt goes on where it was: one erased object does
// not show in the next one's box, and a plain fill after them covers just
// its own outline.
TEST_F(PenRendering, ErasedObjectsInARowKeepEachOthersAndTheNextFillsPixels)
{
    // The first square spans 20 to 120 and the second 100 to 180, so they share a corner where one
    // object's box could damage the other's paint.
    C2DMesh* first = square(20, 120, QColor(255, 0, 0), true);
    C2DMesh* firstEraser = makeObject(eraserTool(), {QPointF(0, 40), QPointF(70, 40), QPointF(140, 40)});
    first->addBrush(firstEraser);
    C2DMesh* second = square(100, 180, QColor(0, 255, 0), true);
    C2DMesh* secondEraser = makeObject(eraserTool(), {QPointF(90, 160), QPointF(140, 160), QPointF(190, 160)});
    second->addBrush(secondEraser);
    C2DMesh* after = square(150, 195, QColor(0, 0, 255), true);
    const QImage picture = renderObjects({first, firstEraser, second, secondEraser, after});
    EXPECT_TRUE(colorNear(picture.pixel(50, 90), qRgba(255, 0, 0, 255), 10));
    // Nothing lies beneath the erased strip of the first square, so it has to be fully
    // transparent.
    EXPECT_TRUE(empty(picture, 50, 40));
    EXPECT_TRUE(colorNear(picture.pixel(110, 110), qRgba(0, 255, 0, 255), 10));
    // This point is on the first square, 10 pixels above the second one. Red must remain here
    // after the second object has been drawn aside and put back.
    EXPECT_TRUE(colorNear(picture.pixel(110, 90), qRgba(255, 0, 0, 255), 10));
    EXPECT_TRUE(empty(picture, 120, 160));
    // (170, 170) is covered by the second and the last square, and (190, 155) by the last one
    // alone. Both must be blue, which shows that the plain fill lands in the right place again.
    EXPECT_TRUE(colorNear(picture.pixel(170, 170), qRgba(0, 0, 255, 255), 10));
    EXPECT_TRUE(colorNear(picture.pixel(190, 155), qRgba(0, 0, 255, 255), 10));
    // These two points are outside all three squares and would catch a fill that spread beyond its
    // outline.
    EXPECT_TRUE(empty(picture, 40, 175));
    EXPECT_TRUE(empty(picture, 175, 40));
}

TEST_F(PenRendering, TexturedOutlinesRepeatTheirNoiseAtEveryDraw)
{
    CPen textured;
    textured.texture = area->drawn->findTexture("brush");
    ASSERT_NE(textured.texture, nullptr);
    textured.width = 10;
    textured.noise = 40;
    textured.positionNoise = 6;
    textured.color = QColor(0, 0, 0);
    C2DMesh* mesh = makeObject(penTool(), {QPointF(30, 60), QPointF(100, 140), QPointF(170, 60)}, &textured);
    const QImage first = renderObjects({mesh});
    // Moving the C library's generator on by 17 numbers shows that the second draw does not depend
    // on where the first one left it.
    for (int i = 0; i < 17; ++i)
        std::rand();
    const QImage second = renderObjects({mesh});
    EXPECT_EQ(first, second);
    // The noisy outline is not exact to the pixel, so paint in the middle vertex's row or in
    // either neighbouring row is accepted.
    EXPECT_TRUE(painted(first, 100, 140) || painted(first, 100, 139) || painted(first, 100, 141));
}

TEST_F(PenRendering, ATextureThatFailedToLoadDrawsAPlainLine)
{
    // The texture has a name but no image. A brush draws nothing with such a texture, whereas the
    // pen falls back to an untextured line of the pen's width.
    CTexture broken("broken");
    CPen pen;
    pen.texture = &broken;
    pen.width = 4;
    pen.color = QColor(0, 0, 0);
    C2DMesh* mesh = makeObject(penTool(), {QPointF(40, 100), QPointF(160, 100)}, &pen);
    const QImage picture = renderObjects({mesh});
    EXPECT_TRUE(painted(picture, 100, 100));
    EXPECT_TRUE(empty(picture, 100, 110));
}

TEST_F(PenRendering, ControlTTogglesFillingAndPresetsCarryIt)
{
    C2DMeshRender* pen = penTool();
    EXPECT_FALSE(pen->getShouldCreateObjectAsOpaque());
    activate(pen);
    // T without Control must leave the setting alone, so the change further down is due to the
    // combination.
    key(Qt::Key_T);
    EXPECT_FALSE(pen->getShouldCreateObjectAsOpaque());
    setCtrl(true);
    key(Qt::Key_T);
    setCtrl(false);
    EXPECT_TRUE(pen->getShouldCreateObjectAsOpaque());
    // createMesh() returns a plain pointer, and the test owns the object because it is not added
    // to a frame. The object takes over the tool's setting when it is made.
    const std::unique_ptr<C2DMesh> made(pen->createMesh());
    EXPECT_TRUE(made->isOpaque);

    QJsonObject preset;
    pen->setShouldCreateObjectAsOpaque(false);
    pen->onExportPen(&preset);
    // The default of true is returned if the key is missing, so this passes only when false was
    // really written.
    EXPECT_EQ(preset.value("isOpaque").toBool(true), false);
    QJsonObject withoutKey;
    // The setting was false just before, so importing a preset without the key does not keep the
    // current value but turns filling on.
    pen->onImportPen(&withoutKey);
    EXPECT_TRUE(pen->getShouldCreateObjectAsOpaque());
    pen->setShouldCreateObjectAsOpaque(false);
}

TEST_F(PenRendering, PenToolIdentity)
{
    C2DMeshRender* pen = penTool();
    EXPECT_EQ(pen->kind, CCubicMeshRender::Kind);
    // The two pen tools share one kind and are compatible with each other; their drawing modes, 0
    // and 1, set them apart.
    EXPECT_TRUE(pen->isCompatibleWith(area->freeHandCubicMeshRender));
    EXPECT_FALSE(pen->isCompatibleWith(brushTool()));
    EXPECT_EQ(pen->getShortCutKeySequence(), QString("Ctrl+1"));
    EXPECT_EQ(area->freeHandCubicMeshRender->getShortCutKeySequence(), QString("Ctrl+4"));
    EXPECT_EQ(area->freeHandCubicMeshRender->kind, CCubicMeshRender::Kind);
    EXPECT_EQ(pen->getDrawingMode(), 0);
    EXPECT_EQ(area->freeHandCubicMeshRender->getDrawingMode(), 1);
    EXPECT_FALSE(area->freeHandCubicMeshRender->hasSupportForLiveShape());
    EXPECT_EQ(pen->fillColor, QColor(255, 255, 127));
    EXPECT_EQ(pen->pen->texture, nullptr);
}

TEST_F(PenRendering, IdleHintIsAPenSizedDiscAtThePointer)
{
    C2DMeshRender* pen = penTool();
    pen->pen->texture = nullptr;
    // A width of 10 is a disc of radius 5: 3 pixels from the centre is inside, 8 pixels is
    // outside.
    pen->pen->width = 10;
    pen->foregroundColor = QColor(0, 0, 0);
    // The disc is the hint for a tool with no stroke begun, so the stage is checked before the
    // drawing.
    ASSERT_EQ(pen->getStage(), 0);
    const QImage picture = paint([&] { pen->drawPaintingInstructions(100, 100); });
    EXPECT_TRUE(painted(picture, 100, 100));
    EXPECT_TRUE(painted(picture, 103, 100));
    EXPECT_TRUE(empty(picture, 108, 100));
    EXPECT_TRUE(empty(picture, 100, 92));

    // A zero width gives no hint at all, not even a disc of the smallest size.
    pen->pen->width = 0;
    const QImage nothing = paint([&] { pen->drawPaintingInstructions(100, 100); });
    EXPECT_TRUE(empty(nothing, 100, 100));
}
