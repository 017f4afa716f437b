// What the selection tool draws over the scene, read back from the canvas's
// real frames: handles, the rubber band, hover feedback of each mode, the
// axis guide of a one-axis scale and the alignment guides of a move.
#include "SelectionToolFixture.h"

#include <QPainter>

#include "document/CDrawn.h"

namespace {

class SelectionPaint : public SelectionToolFixture
{
protected:
    void SetUp() override
    {
        SelectionToolFixture::SetUp();
        if (!area->isValid() || !area->isRenderingReady())
            GTEST_SKIP() << "no OpenGL framebuffers";
    }

    // Pixels in the rectangle for which the test holds.
    template <typename Test>
    static int count(const QImage& image, QRect r, Test test)
    {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (test(image.pixelColor(x, y)))
                    ++n;
        return n;
    }
    static bool blue(const QColor& c) { return c.blue() > 150 && c.red() < 100 && c.green() < 100; }
    static bool green(const QColor& c) { return c.green() > 150 && c.red() < 100 && c.blue() < 100; }
    static bool slate(const QColor& c)
    {
        return std::abs(c.red() - 51) < 25 && std::abs(c.green() - 77) < 25 && std::abs(c.blue() - 102) < 25;
    }
};

TEST_F(SelectionPaint, RubberBandAndHandlesOfSelectedVertices)
{
    C2DMesh* a = addPenObject({{500, 400}, {600, 400}});
    press({100, 100});
    drag({300, 250});
    // (The press on empty space emptied the selection.)
    area->addVertexToSelection(a->get(0), false);
    const QImage image = frameImage(area);
    // A dashed blue rectangle: its edges are partly blue, its inside white.
    EXPECT_GT(count(image, QRect(100, 99, 201, 3), blue), 40);
    EXPECT_GT(count(image, QRect(99, 100, 3, 151), blue), 20);
    EXPECT_EQ(count(image, QRect(150, 150, 100, 50), blue), 0);
    // The selected vertex carries a blue ring with a white heart; an
    // unselected one is a plain blue dot.
    auto ring = [](const QColor& c) { return c.blue() > 200 && c.red() < 90 && c.green() > 90 && c.green() < 160; };
    auto light = [](const QColor& c) { return c.lightness() > 200; };
    EXPECT_GT(count(image, QRect(494, 394, 13, 13), ring), 20);
    EXPECT_GT(count(image, QRect(499, 399, 3, 3), light), 0);
    EXPECT_EQ(count(image, QRect(594, 394, 13, 13), ring), 0);
    EXPECT_TRUE(blue(image.pixelColor(600, 400)));
    release({300, 250});
}

TEST_F(SelectionPaint, HoverShowsTheObjectTheCutOrTheVertexUnderThePointer)
{
    C2DMesh* line = addPenObject({{100, 300}, {700, 300}});
    line->get(0)->pen->width = 0.5f;
    line->get(1)->pen->width = 0.5f;
    frameImage(area);   // the renderer records the outline

    // Pointer mode: the object under the pointer is outlined in green.
    area->drawCurrentMeshRenderPaintingInstructionsOn(QPoint(110, 305));
    QImage image = frameImage(area);
    EXPECT_GT(count(image, QRect(150, 297, 500, 7), green), 300);

    // Scissor: a disc on the cut point.
    selector()->setMode(CSelectionMeshRender::ModeScissor);
    area->drawCurrentMeshRenderPaintingInstructionsOn(QPoint(400, 305));
    image = frameImage(area);
    EXPECT_GT(count(image, QRect(396, 296, 9, 9), slate), 30);
    EXPECT_EQ(count(image, QRect(150, 297, 200, 7), green), 0);

    // Eraser: a disc on the vertex within reach, none far from it.
    selector()->setMode(CSelectionMeshRender::ModeEraser);
    area->drawCurrentMeshRenderPaintingInstructionsOn(QPoint(690, 310));
    image = frameImage(area);
    EXPECT_GT(count(image, QRect(696, 296, 9, 9), slate), 30);
    area->drawCurrentMeshRenderPaintingInstructionsOn(QPoint(400, 320));
    image = frameImage(area);
    EXPECT_EQ(count(image, QRect(380, 290, 40, 40), slate), 0);

    // Circular selection: the brush disc and its yellow rim.
    selector()->setMode(CSelectionMeshRender::ModeSelection);
    selector()->setSelectionMode(CSelectionMeshRender::SelectionModeCircularArea);
    selector()->setSelectionModeCircularRadius(60, false);
    area->drawCurrentMeshRenderPaintingInstructionsOn(QPoint(400, 150));
    image = frameImage(area);
    auto yellow = [](const QColor& c) { return c.red() > 180 && c.green() > 180 && c.blue() < 100; };
    EXPECT_GT(count(image, QRect(368, 118, 65, 65), yellow), 60);
    EXPECT_LT(image.pixelColor(400, 150).lightness(), 240);
}

TEST_F(SelectionPaint, OneAxisScaleShowsItsAxisAndLetter)
{
    C2DMesh* a = addPenObject({{300, 200}, {500, 400}});
    area->addMeshToSelection(a, false, false, false);
    hover({100, 500});
    key(Qt::Key_X);
    QImage image = frameImage(area);
    // A black square on the centre (400, 300) and a dashed dark green line
    // through it across the canvas.
    EXPECT_EQ(image.pixelColor(393, 294), QColor(Qt::black));
    auto darkGreen = [](const QColor& c) { return c.green() > 90 && c.red() < 40 && c.blue() < 40; };
    EXPECT_GT(count(image, QRect(0, 299, 300, 3), darkGreen), 60);
    auto yellow = [](const QColor& c) { return c.red() > 180 && c.green() > 180 && c.blue() < 100; };
    EXPECT_GT(count(image, QRect(770, 260, 30, 40), yellow), 10);
    selector()->confirm();

    // Both axes draw no guide.
    key(Qt::Key_S);
    image = frameImage(area);
    EXPECT_EQ(count(image, QRect(0, 299, 300, 3), darkGreen), 0);
}

TEST_F(SelectionPaint, AlignmentGuidesShowTheThreeNearestVerticesPerAxis)
{
    drawn()->isGridEnabled = true;
    C2DMesh* moving = addPenObject({{50, 50}});
    // Five vertices within 15 pixels of the pointer's x, at growing
    // distances; two within reach of its y.
    C2DMesh* column = addPenObject({{405, 300}, {395, 100}, {410, 480}, {390, 520}, {400, 0}});
    C2DMesh* row = addPenObject({{600, 255}, {700, 245}});
    Q_UNUSED(column)
    Q_UNUSED(row)
    area->addMeshToSelection(moving, false, false, false);
    hover({400, 250});
    key(Qt::Key_G);
    ASSERT_TRUE(selector()->isMoving);

    QImage image(800, 600, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    selector()->renderPointsAlignment(&painter);
    painter.end();
    auto guide = [](const QColor& c) { return c.blue() > 150 && c.red() < 120; };
    // Vertical guides at x 405, 395, 410 (the nearest three); none at 390
    // or 400 (farther).
    int columns = 0;
    for (int x = 380; x <= 420; ++x)
        if (count(image, QRect(x, 590, 1, 10), guide) > 2)
            ++columns;
    EXPECT_EQ(columns, 3);
    for (int x : {395, 405, 410})
        EXPECT_GT(count(image, QRect(x, 560, 1, 40), guide), 5) << x;
    int rows = 0;
    for (int y = 230; y <= 270; ++y)
        if (count(image, QRect(0, y, 20, 1), guide) > 2)
            ++rows;
    EXPECT_EQ(rows, 2);
    selector()->confirm();
}

} // namespace
