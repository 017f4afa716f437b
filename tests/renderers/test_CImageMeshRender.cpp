// Image objects: a picture drawn on the quadrilateral of its four vertices,
// vertex 0 showing the picture's top-left corner, hit-tested by that
// quadrilateral, culled off screen except while exporting.

#include <QPainter>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "renderers/CImageMeshRender.h"
#include "renderers/ToolFixture.h"

namespace {

// A 20 x 20 picture in four coloured quarters.
const QColor TopLeft(255, 0, 0);
const QColor TopRight(0, 255, 0);
const QColor BottomLeft(0, 0, 255);
const QColor BottomRight(255, 255, 0);

// Each quarter has its own colour, so a turned or mirrored picture shows up as a wrong colour in
// some corner.
QImage quarters()
{
    QImage image(20, 20, QImage::Format_ARGB32);
    QPainter p(&image);
    p.fillRect(0, 0, 10, 10, TopLeft);
    p.fillRect(10, 0, 10, 10, TopRight);
    p.fillRect(0, 10, 10, 10, BottomLeft);
    p.fillRect(10, 10, 10, 10, BottomRight);
    return image;
}

// Each channel may be off by up to 39, which allows for blending when the picture is stretched,
// but a nearly full alpha is required.
bool isColour(QRgb pixel, const QColor& colour)
{
    return qAbs(qRed(pixel) - colour.red()) < 40 && qAbs(qGreen(pixel) - colour.green()) < 40
           && qAbs(qBlue(pixel) - colour.blue()) < 40 && qAlpha(pixel) > 200;
}

} // namespace

class ImageObjects : public ToolFixture
{
protected:
    void SetUp() override
    {
        ToolFixture::SetUp();
        if (HasFatalFailure())
            return;
        renderer = area->getMeshRenderByKind(CImageMeshRender::kind);
        ASSERT_NE(renderer, nullptr);
        // The fixture keeps a plain pointer to the texture after handing it to the document, so
        // that the tests can put it on their pens.
        picture = new CTexture("picture");
        picture->setImage(quarters());
        // GL calls act on the current context, so the area's context is made current before the
        // texture is handed over.
        area->makeCurrent();
        area->drawn->replaceOrAddTexture(picture);
    }

    // An image object with its corners (top-left, top-right, bottom-right,
    // bottom-left of the picture) at the given document points.
    C2DMesh* addImage(std::initializer_list<QPointF> corners, CTexture* texture)
    {
        auto* object = new C2DMesh(renderer);
        object->kind = CImageMeshRender::kind;
        // The fill starts with full alpha. Setting that alpha to 0 hides the picture even though
        // the pens keep their own alphaV of 1.
        object->setFillColor(QColor(255, 255, 255, 255));
        CPen pen;
        pen.texture = texture;
        pen.width = 1;
        pen.alphaV = 1;
        // The number of corners is not checked here, which lets a test build malformed objects
        // with three or five vertices.
        for (const QPointF& p : corners)
            object->addPoint(float(p.x()), float(p.y()), &pen, -1);
        frame()->add(object);
        return object;
    }

    C2DMeshRender* renderer = nullptr;
    CTexture* picture = nullptr;
};

TEST_F(ImageObjects, VertexZeroShowsTheTopLeftPixelAlsoWhenTurned)
{
    C2DMesh* upright = addImage({{20, 20}, {120, 20}, {120, 120}, {20, 120}}, picture);
    const QImage straight = renderObjects({upright});
    // The picture of 20 pixels is stretched to 100, so each quarter covers 50. The samples lie 10
    // pixels inside the corners, far from the borders between colours.
    EXPECT_TRUE(isColour(straight.pixel(30, 30), TopLeft));
    EXPECT_TRUE(isColour(straight.pixel(110, 30), TopRight));
    EXPECT_TRUE(isColour(straight.pixel(30, 110), BottomLeft));
    EXPECT_TRUE(isColour(straight.pixel(110, 110), BottomRight));
    EXPECT_EQ(qAlpha(straight.pixel(150, 150)), 0);

    // Turned a quarter clockwise: the top-left corner is now at the top right.
    C2DMesh* turned = addImage({{120, 20}, {120, 120}, {20, 120}, {20, 20}}, picture);
    const QImage rotated = renderObjects({turned});
    // The order of the vertices alone sets the orientation: the picture's top-left corner follows
    // vertex 0 to (120, 20), and its bottom-left corner follows vertex 3 to (20, 20).
    EXPECT_TRUE(isColour(rotated.pixel(110, 30), TopLeft));
    EXPECT_TRUE(isColour(rotated.pixel(110, 110), TopRight));
    EXPECT_TRUE(isColour(rotated.pixel(30, 30), BottomLeft));
}

TEST_F(ImageObjects, TransparentPictureIsStillHitByItsQuadrilateral)
{
    C2DMesh* image = addImage({{20, 20}, {120, 20}, {120, 120}, {20, 120}}, picture);
    image->setFillAlphaF(0);
    const QImage drawn = renderObjects({image});
    EXPECT_EQ(qAlpha(drawn.pixel(60, 60)), 0);
    // The outline used for hits is recorded although nothing is visible: four corners and the
    // first one again, so point 4 equals point 0.
    ASSERT_EQ(image->getRenderedPolygonSize(), 5);
    EXPECT_FLOAT_EQ(image->getRenderedPolygon().x(0), 20);
    EXPECT_FLOAT_EQ(image->getRenderedPolygon().y(2), 120);
    EXPECT_FLOAT_EQ(image->getRenderedPolygon().x(4), 20);
}

TEST_F(ImageObjects, OffScreenImagesAreSkippedExceptWhileExporting)
{
    C2DMesh* image = addImage({{20, 20}, {120, 20}, {120, 120}, {20, 120}}, picture);
    // The view is shifted far to one side, which puts the image, only 100 wide, completely out of
    // sight.
    area->offsetX = -2000;
    renderObjects({image});
    // The outline size serves as evidence here, because an image out of view leaves no pixels to
    // check whether it was drawn or skipped.
    EXPECT_EQ(image->getRenderedPolygonSize(), 0);

    // The flag is set around this one draw only, with the offset unchanged, so the flag alone
    // makes the difference between 0 and 5 points.
    area->isExporting = true;
    renderObjects({image});
    area->isExporting = false;
    EXPECT_EQ(image->getRenderedPolygonSize(), 5);
}

TEST_F(ImageObjects, MalformedImageObjectsDrawNothing)
{
    C2DMesh* three = addImage({{20, 20}, {120, 20}, {120, 120}}, picture);
    C2DMesh* five = addImage({{20, 20}, {120, 20}, {120, 120}, {20, 120}, {20, 60}}, picture);
    // This object has the right number of corners but no texture on its pens, which is enough to
    // leave it out.
    C2DMesh* blank = addImage({{20, 20}, {120, 20}, {120, 120}, {20, 120}}, nullptr);
    const QImage drawn = renderObjects({three, five, blank});
    EXPECT_EQ(qAlpha(drawn.pixel(60, 60)), 0);
    // An empty outline also means that a malformed object leaves no quadrilateral behind for
    // hit-testing.
    for (C2DMesh* object : {three, five, blank})
        EXPECT_EQ(object->getRenderedPolygonSize(), 0);
}

TEST_F(ImageObjects, TransparencyChangeReachesAllFourPens)
{
    C2DMesh* image = addImage({{20, 20}, {120, 20}, {120, 120}, {20, 120}}, picture);
    ASSERT_TRUE(renderer->isEntireChangeSupportedFor(C2DMeshRender::PenAlpha));
    // Only vertex 0 is changed by hand. applyEntireChange() has to carry its value to the other
    // three, which still have the 1 given by addImage().
    image->get(0)->pen->alphaV = 0.25f;
    renderer->applyEntireChange(image, C2DMeshRender::PenAlpha);
    for (C2DVertex* v : image->vertices)
        EXPECT_FLOAT_EQ(v->pen->alphaV, 0.25f);
}

TEST_F(ImageObjects, RendererNaturesAndPointer)
{
    EXPECT_FALSE(renderer->hasPenNature());
    EXPECT_FALSE(renderer->hasBrushNature());
    EXPECT_FALSE(renderer->hasDummyNature());
    EXPECT_TRUE(renderer->isSerializable());
    // This renderer has neither a panel nor an icon, so code that handles renderers in general
    // must be ready for null from both.
    EXPECT_EQ(renderer->getSettingsPanel(), nullptr);
    EXPECT_EQ(renderer->getIcon(), nullptr);
    C2DMesh* image = addImage({{20, 20}, {120, 20}, {120, 120}, {20, 120}}, picture);
    EXPECT_TRUE(renderer->isSelectionBasedOnCenterSupported(image));
    // The press falls inside the image and must not create another object, so the frame still
    // holds just the one added above.
    renderer->mouseDown(50, 50, 1);
    EXPECT_EQ(frame()->getCount(), 1);
}
