// Eraser strokes: standalone erasers painting the background colour or
// clearing, and the outline stamps of their selected vertices.

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"
#include "renderers/CCubicMeshRender.h"
#include "renderers/CEraserMeshRender.h"
#include "renderers/ToolFixture.h"
#include "support/GlFixture.h"

class EraserStrokes : public ToolFixture
{
protected:
    C2DMeshRender* eraser() const { return area->eraserMeshRender; }
    C2DMeshRender* pen() const { return area->cubicMeshRender; }

    C2DMesh* stroke(C2DMeshRender* tool, std::initializer_list<QPointF> points, QColor colour = QColor(0, 0, 0))
    {
        tool->pen->color = colour;
        return makeObject(tool, points);
    }
};

TEST_F(EraserStrokes, StandaloneEraserPaintsAnOpaqueBackgroundOrClears)
{
    C2DMesh* red = makeObject(pen(), {QPointF(40, 40), QPointF(160, 40), QPointF(160, 160), QPointF(40, 160)});
    red->isClosed = true;
    red->isOpaque = true;
    red->setFillColor(QColor(255, 0, 0));
    // Without outlines only the red fill is left, so the samples see the eraser's effect on one
    // plain colour.
    for (C2DVertex* v : red->vertices)
        v->pen->width = 0;
    // The eraser is not attached to the red object. It works on what has been drawn before it, so
    // it comes second in the list.
    C2DMesh* rubber = stroke(eraser(), {QPointF(0, 100), QPointF(100, 100), QPointF(200, 100)});

    area->drawn->backgroundColor = QColor(0, 255, 0);
    QImage picture = renderObjects({red, rubber});
    EXPECT_TRUE(colorNear(picture.pixel(100, 100), qRgba(0, 255, 0, 255), 40)) << std::hex << picture.pixel(100, 100);
    EXPECT_TRUE(colorNear(picture.pixel(100, 50), qRgba(255, 0, 0, 255), 10));

    // The same two objects are drawn again with a transparent background, so the stroke must
    // follow the background as it is at drawing time. It now takes paint away, and an alpha below
    // 40 allows for a faint rest.
    area->drawn->backgroundColor = QColor(0, 0, 0, 0);
    picture = renderObjects({red, rubber});
    EXPECT_LT(qAlpha(picture.pixel(100, 100)), 40);
    EXPECT_TRUE(colorNear(picture.pixel(100, 50), qRgba(255, 0, 0, 255), 10));
}


TEST_F(EraserStrokes, SelectedEraserVerticesShowTheirStampOutlineInEditModeOnly)
{
    C2DMesh* rubber = stroke(eraser(), {QPointF(60, 120), QPointF(140, 120)});
    // Only the second vertex, at (140, 120), is selected, so the pixels are counted around that
    // point.
    area->addVertexToSelection(rubber->get(1), false);
    // Counts the pixels with any paint in a box reaching 40 pixels to the left, right and below
    // the centre but only 8 above it.
    auto coveredAround = [](const QImage& picture, QPoint centre) {
        int covered = 0;
        for (int y = centre.y() - 8; y <= centre.y() + 40; ++y)
            for (int x = centre.x() - 40; x <= centre.x() + 40; ++x)
                covered += qAlpha(picture.pixel(x, y)) > 0;
        return covered;
    };
    const int outside = coveredAround(paint([&] { eraser()->renderSelection(rubber); }), QPoint(140, 120));
    // Edit mode is on for the second drawing alone, so it is the only difference between the two
    // counts, and it is switched off again before the check.
    area->setEditMode(true);
    const int inside = coveredAround(paint([&] { eraser()->renderSelection(rubber); }), QPoint(140, 120));
    area->setEditMode(false);
    // The first count need not be zero, because other marks may be drawn outside edit mode. Edit
    // mode must add more than 50 pixels to it.
    EXPECT_GT(inside, outside + 50);
}
