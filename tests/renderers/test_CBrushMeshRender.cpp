// Brush and eraser strokes: textured stamping read back by pixels, repeatable
// noise, attaching new strokes to the selected objects, and the tools' keys.

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "renderers/CBrushMeshRender.h"
#include "renderers/CCubicMeshRender.h"
#include "renderers/CEraserMeshRender.h"
#include "renderers/CStrokeSampler.h"
#include "renderers/ToolFixture.h"
#include "support/GlFixture.h"

#include <cstdlib>
#include <vector>

namespace {

// Alpha above 100 of 255 counts as painted, while empty() demands exactly 0, so a faint pixel with
// an alpha from 1 to 100 satisfies neither and fails whichever check is made of it.
bool painted(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) > 100;
}

bool empty(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) == 0;
}

} // namespace

class BrushStrokes : public ToolFixture
{
protected:
    C2DMeshRender* brush() const { return area->brushMeshRender; }
    C2DMeshRender* eraser() const { return area->eraserMeshRender; }
    C2DMeshRender* pen() const { return area->cubicMeshRender; }

    // The colour is written into the tool's own pen before makeObject() runs, and it stays there
    // after the call, so the tool does not go back to its former colour.
    C2DMesh* stroke(C2DMeshRender* tool, std::initializer_list<QPointF> points, QColor colour = QColor(0, 0, 0))
    {
        tool->pen->color = colour;
        return makeObject(tool, points);
    }
};

TEST_F(BrushStrokes, AStandaloneBrushStampsAlongItsCurve)
{
    C2DMesh* mesh = stroke(brush(), {QPointF(30, 100), QPointF(100, 100), QPointF(170, 100)}, QColor(0, 128, 0));
    const QImage picture = renderObjects({mesh});
    // The samples lie at the middle vertex and 10 pixels inside both ends, away from where the
    // stroke starts and stops.
    for (int x : {40, 100, 160})
        EXPECT_TRUE(painted(picture, x, 100)) << x;
    // Loose bounds around the requested (0, 128, 0): black paint would fail on green and white
    // paint on red, while the exact blend of the overlapping stamps is left open.
    EXPECT_GT(qGreen(picture.pixel(100, 100)), 60);
    EXPECT_LT(qRed(picture.pixel(100, 100)), 40);
    // Both points are 70 pixels from the line, well beyond the reach of a stamp 64 pixels wide.
    EXPECT_TRUE(empty(picture, 100, 170));
    EXPECT_TRUE(empty(picture, 100, 30));
    // Every step point after the first vertex's.
    EXPECT_EQ(mesh->getRenderedPolygonSize(), 1 + 2 * 11);
}

// The brush and the eraser lay their stamps over the steps of one sampler.
// Here: widths 10 -> 0 -> 20, angles 0 -> 90 -> 90, opacities 1 -> 0.5 ->
// 0.5, and a walk that turns each step's angle and sets the opacity.
TEST_F(BrushStrokes, TheSamplerBlendsWidthsAndCarriesAnglesAndOpacityFromStepToStep)
{
    // Three vertices of an open stroke give two segments. The arrays below are indexed by vertex,
    // so segment i runs from entry i to entry i + 1.
    C2DMesh* mesh = stroke(brush(), {QPointF(30, 100), QPointF(100, 100), QPointF(170, 100)});
    const float widths[] = {10, 0, 20};
    const float angles[] = {0, 90, 90};
    const double alphas[] = {1, 0.5, 0.5};
    for (int i = 0; i < 3; ++i) {
        mesh->get(i)->pen->width = widths[i];
        mesh->get(i)->pen->angle = angles[i];
        mesh->get(i)->pen->color.setAlphaF(alphas[i]);
    }
    mesh->isOpaque = true;

    // A copy of each step as the sampler handed it over, taken before the walk alters angle and
    // opacity. Without the copy the checks would see the walk's own changes instead of the
    // sampler's values.
    struct Seen
    {
        int segment;
        int step;
        float width;
        float startWidth;
        double angle;
        double lastAngle;
        float alpha;
        QPointF previous;
    };
    // The origin is also the first entry of points, so the very first step has a predecessor to be
    // compared with, just like the later ones.
    const QPointF origin(-5, -5);
    std::vector<Seen> seen;
    std::vector<QPointF> points{origin};
    std::vector<int> pointIndex;
    std::vector<C2DVertex*> segmentsDone;
    // The last argument makes ten intervals per segment, which are eleven steps numbered 0 to 10.
    // That is why the checks below divide the step by 10.
    CStrokeSampler sampler(brush(), mesh, false, origin, 10);
    sampler.sample(
        [&](const CStrokeStep& s) {
            points.push_back(s.point);
            // One step passed over: it lays nothing but still moves on.
            return !(s.segment == 1 && s.step == 3);
        },
        [&](CStrokeStep& s) {
            seen.push_back({s.segment, s.step, s.width, s.startWidth, s.angle, s.lastAngle, s.alpha, s.previous});
            // The first callback has already added this step's own point at size() - 1, so size()
            // - 2 is the point before it. For the first step points holds two entries and the
            // index is 0, the origin.
            pointIndex.push_back(int(points.size()) - 2);
            // These two changes go back to the sampler through the reference. The checks expect
            // the turned angle as the next step's lastAngle and 0.25 as its opacity.
            s.angle += 7;
            s.alpha = 0.25f;
        },
        [&](C2DVertex* start) { segmentsDone.push_back(start); });

    // 11 points a segment, all in the fill outline; the zero widths (the
    // middle vertex) and the passed-over step lay nothing.
    EXPECT_EQ(points.size(), 1u + 22u);
    // The outline takes both segments in full, 2 * 11 points, including the steps that lay no
    // stamp; the origin is not part of it.
    EXPECT_EQ(sampler.fill().size(), 22);
    // Segment 0 narrows from 10 to 0 and loses only its step 10, which leaves 10. Segment 1 loses
    // step 0 to the zero width and step 3 to the first callback's false, which leaves 9.
    ASSERT_EQ(seen.size(), 10u + 9u);
    // The third callback gets the vertex a segment starts from. The last vertex starts none in an
    // open stroke, so it is absent.
    EXPECT_EQ(segmentsDone, (std::vector<C2DVertex*>{mesh->get(0), mesh->get(1)}));
    for (size_t i = 0; i < seen.size(); ++i) {
        const Seen& s = seen[i];
        SCOPED_TRACE(testing::Message() << "segment " << s.segment << " step " << s.step);
        const float t = float(s.step) / 10;
        // Width is a straight blend between the two vertices: in segment 1 step 5 it is 0 + 20 *
        // 0.5 = 10.
        EXPECT_FLOAT_EQ(s.width, widths[s.segment] + (widths[s.segment + 1] - widths[s.segment]) * t);
        EXPECT_GT(s.width, 0);
        // No step is numbered -1, so outside segment 1 this check holds trivially.
        EXPECT_NE(s.step, s.segment == 1 ? 3 : -1);
        // Each step starts where the step before it, walked or not, ended.
        EXPECT_EQ(s.previous, points[size_t(pointIndex[i])]);
        if (i == 0) {
            EXPECT_EQ(s.startWidth, s.width);
            EXPECT_EQ(s.lastAngle, 0);
        } else {
            // A step that is not number 0 starts from the width of the last step that was laid,
            // even across a segment border. Step 1 of segment 1 thus starts from 1, the width at
            // step 9 of segment 0, because the zero-width steps between them were not laid.
            EXPECT_EQ(s.startWidth, s.step == 0 ? s.width : seen[i - 1].width);
            EXPECT_DOUBLE_EQ(s.lastAngle, seen[i - 1].angle + 7);
        }
        // Both ends of this segment have the angle 90, so the blend stays at 90. The 7 degrees
        // added by the walk must not pile up in the next step's angle and show only in lastAngle.
        if (s.segment == 1) {
            EXPECT_DOUBLE_EQ(s.angle, 90);
        }
        // The opacity starts from the segment's pen and then carries what
        // the walk left.
        const bool firstOfSegment = i == 0 || seen[i - 1].segment != s.segment;
        EXPECT_FLOAT_EQ(s.alpha, firstOfSegment ? float(mesh->get(s.segment)->pen->color.alphaF()) : 0.25f);
    }
}

TEST_F(BrushStrokes, StampingIsTheSameAtEveryDraw)
{
    // Both kinds of noise are switched on, because two equal pictures of a stroke without noise
    // would prove nothing about repeatability.
    brush()->pen->noise = 90;
    brush()->pen->positionNoise = 12;
    C2DMesh* mesh = stroke(brush(), {QPointF(20, 40), QPointF(100, 160), QPointF(180, 40)});
    const QImage first = renderObjects({mesh});
    // Reseeding and discarding 31 numbers puts the C library's generator in another state between
    // the draws. A draw that took its noise from wherever that generator happened to stand would
    // give a different second picture.
    std::srand(7);
    for (int i = 0; i < 31; ++i)
        std::rand();
    const QImage second = renderObjects({mesh});
    EXPECT_EQ(first, second);
}

// One width for the pen and whether a stroke with a single vertex should then leave paint.
struct WidthCase
{
    float width;
    bool draws;
};

class OneVertexBrush : public BrushStrokes, public ::testing::WithParamInterface<WidthCase>
{
};

// One stamp at the vertex, or nothing when it would be narrower than a
// pixel (the brush texture is 64 px wide, the correction 1 at this size).
TEST_P(OneVertexBrush, DrawsOneStampOrNothing)
{
    brush()->pen->width = GetParam().width;
    C2DMesh* mesh = stroke(brush(), {QPointF(100, 100)});
    const QImage picture = renderObjects({mesh});
    EXPECT_EQ(painted(picture, 100, 100), GetParam().draws);
    // A stamp 64 pixels wide around (100, 100) ends near 132, so (150, 150) stays empty in the
    // cases that draw, too.
    EXPECT_TRUE(empty(picture, 150, 150));
}

// A width of 1 gives a stamp of 64 pixels, while 0.01 gives 0.64, less than one pixel, and is left
// out. Zero and negative widths draw nothing either.
INSTANTIATE_TEST_SUITE_P(Widths, OneVertexBrush,
                         ::testing::Values(WidthCase{1.0f, true}, WidthCase{0.01f, false}, WidthCase{0.0f, false},
                                           WidthCase{-1.0f, false}));

TEST_F(BrushStrokes, ZeroWidthAbsentOrTexturelessBrushesDrawNothing)
{
    // Each faulty stroke has a row of its own, so the y printed on failure tells which of the
    // three has drawn.
    C2DMesh* zero = stroke(brush(), {QPointF(30, 50), QPointF(170, 50)});
    for (C2DVertex* v : zero->vertices)
        v->pen->width = 0;
    C2DMesh* absent = stroke(brush(), {QPointF(30, 100), QPointF(170, 100)});
    absent->isInvalid = true;
    // This texture has a name but was never given an image.
    CTexture broken("broken");
    C2DMesh* textureless = stroke(brush(), {QPointF(30, 150), QPointF(170, 150)});
    for (C2DVertex* v : textureless->vertices)
        v->pen->texture = &broken;
    const QImage picture = renderObjects({zero, absent, textureless});
    for (int y : {50, 100, 150})
        EXPECT_TRUE(empty(picture, 100, y)) << y;
    // The pens hold a plain pointer to the local texture. It is cleared before broken is destroyed
    // at the end of the test, since the pens would otherwise point at a dead object.
    for (C2DVertex* v : textureless->vertices)
        v->pen->texture = nullptr;
}

TEST_F(BrushStrokes, AnOpaqueBrushFillsWhatItEncloses)
{
    // Stamps of about 13 pixels (0.2 * 64) stay close to the outline, so the colour at the centre,
    // 60 pixels from each side, can only come from the fill.
    brush()->pen->width = 0.2f;
    C2DMesh* mesh = stroke(brush(), {QPointF(40, 40), QPointF(160, 40), QPointF(160, 160), QPointF(40, 160)});
    mesh->isClosed = true;
    mesh->isOpaque = true;
    mesh->setFillColor(QColor(255, 128, 0));
    const QImage picture = renderObjects({mesh});
    EXPECT_TRUE(colorNear(picture.pixel(100, 100), qRgba(255, 128, 0, 255), 6));
    EXPECT_TRUE(empty(picture, 10, 10));
}

TEST_F(BrushStrokes, NewStrokesAttachToTheFullySelectedObjects)
{
    C2DMesh* outline = makeObject(pen(), {QPointF(20, 20), QPointF(180, 20), QPointF(100, 180)});
    C2DMesh* other = makeObject(brush(), {QPointF(30, 30), QPointF(60, 60)});
    // Both objects are selected, a pen outline and a brush stroke, so the selection alone does not
    // decide which of them takes the new stroke.
    area->addMeshToSelection(outline, false, false, false);
    area->addMeshToSelection(other, false, false, false);

    activate(brush());
    click(80, 80);
    // The pointer is fetched while the stroke is still under way, before Escape ends it. The local
    // name hides the fixture's stroke() for the rest of the test.
    C2DMesh* stroke = brush()->currentMesh;
    key(Qt::Key_Escape);
    ASSERT_EQ(outline->brushes().size(), 1u);
    EXPECT_EQ(outline->brushes()[0], stroke);
    EXPECT_TRUE(other->brushes().empty());
    // The link is kept at both ends: the parent lists the child in brushes(), the child lists its
    // parent in surfaces().
    ASSERT_EQ(stroke->surfaces().size(), 1u);
    EXPECT_EQ(stroke->surfaces()[0], outline);

    // Erasers attach to brushes too, not to other erasers.
    activate(eraser());
    click(90, 90);
    C2DMesh* rubber = eraser()->currentMesh;
    // The eraser does not end its stroke on Escape, so a right click finishes it.
    click(90, 90, Qt::RightButton);
    EXPECT_EQ(outline->brushes().size(), 2u);
    EXPECT_EQ(other->brushes().size(), 1u);
    EXPECT_EQ(other->brushes()[0], rubber);

    // Deleting a child detaches it from everything it painted on.
    area->deleteObject(stroke, false);
    // The outline had the stroke and the eraser. With the stroke gone the eraser moves up to index
    // 0.
    EXPECT_EQ(outline->brushes().size(), 1u);
    EXPECT_EQ(outline->brushes()[0], rubber);
}

TEST_F(BrushStrokes, BrushPressesTakeSnapshotsAfterwardsAndCloseWithout)
{
    activate(brush());
    const int before = snapshots();
    click(40, 40);
    click(140, 40);
    click(140, 140);
    EXPECT_EQ(snapshots(), before + 3);
    // This press is about 1.4 pixels from the first vertex at (40, 40), so it closes the stroke
    // instead of adding a fourth vertex, and the snapshot count stays where it was.
    click(41, 41);
    EXPECT_EQ(snapshots(), before + 3);
    EXPECT_TRUE(brush()->currentMesh->isClosed);
    EXPECT_EQ(brush()->currentMesh->getCount(), 3);
    // Control gives a brush no straight segments.
    activate(brush());
    setCtrl(true);
    click(20, 180);
    click(80, 180);
    setCtrl(false);
    EXPECT_FALSE(brush()->currentMesh->hasEditableControlPoints);
    key(Qt::Key_Escape);
}

TEST_F(BrushStrokes, RotationStepKeysAndOpaqueToggle)
{
    activate(brush());
    // From a known 0, F8 adds 5 at each press and gives 10, F9 takes 5 away again, and F10 brings
    // the remaining 5 to 0.
    brush()->pen->angleInc = 0;
    key(Qt::Key_F8);
    key(Qt::Key_F8);
    EXPECT_FLOAT_EQ(brush()->pen->angleInc, 10.0f);
    key(Qt::Key_F9);
    EXPECT_FLOAT_EQ(brush()->pen->angleInc, 5.0f);
    key(Qt::Key_F10);
    EXPECT_FLOAT_EQ(brush()->pen->angleInc, 0.0f);
    // The starting value is remembered instead of assumed: T alone must leave it as it is, and T
    // with Control must flip it.
    const bool opaque = brush()->getShouldCreateObjectAsOpaque();
    key(Qt::Key_T);
    EXPECT_EQ(brush()->getShouldCreateObjectAsOpaque(), opaque);
    setCtrl(true);
    key(Qt::Key_T);
    setCtrl(false);
    EXPECT_NE(brush()->getShouldCreateObjectAsOpaque(), opaque);

    // The eraser knows only the rotation keys: Escape leaves its stroke on.
    activate(eraser());
    click(50, 50);
    key(Qt::Key_Escape);
    EXPECT_EQ(eraser()->getStage(), 1);
    key(Qt::Key_F8);
    // The eraser has a pen of its own, so the brush's key presses did not touch it, and one F8
    // takes its step from 0 to 5.
    EXPECT_FLOAT_EQ(eraser()->pen->angleInc, 5.0f);
    click(50, 50, Qt::RightButton);
    EXPECT_EQ(eraser()->getStage(), 0);
}

TEST_F(BrushStrokes, ToolIdentities)
{
    EXPECT_EQ(brush()->kind, CBrushMeshRender::Kind);
    // The freehand tool shares the brush's kind, so the two are told apart by their shortcuts and
    // not by kind.
    EXPECT_EQ(area->freeHandBrushMeshRender->kind, CBrushMeshRender::Kind);
    EXPECT_EQ(eraser()->kind, CEraserMeshRender::Kind);
    EXPECT_TRUE(brush()->hasBrushNature());
    EXPECT_TRUE(eraser()->hasBrushNature());
    EXPECT_FALSE(eraser()->hasPenNature());
    EXPECT_TRUE(brush()->isCompatibleWith(area->freeHandBrushMeshRender));
    EXPECT_FALSE(eraser()->isCompatibleWith(brush()));
    EXPECT_EQ(brush()->getShortCutKeySequence(), QString("Ctrl+2"));
    EXPECT_EQ(area->freeHandBrushMeshRender->getShortCutKeySequence(), QString("Ctrl+5"));
    EXPECT_EQ(eraser()->getShortCutKeySequence(), QString("Ctrl+6"));
    EXPECT_EQ(brush()->getStatusMessageID(), 2);
    EXPECT_EQ(eraser()->getStatusMessageID(), 3);
    // Checked first, because a missing texture would give null on both sides of the next
    // comparison and let it pass.
    ASSERT_NE(brush()->currentTexture, nullptr);
    EXPECT_EQ(brush()->currentTexture, area->drawn->findTexture("brush"));
    EXPECT_FLOAT_EQ(brush()->pen->width, 1.0f);
    EXPECT_FLOAT_EQ(brush()->getCorrectionScale(), 64.0f);
}
