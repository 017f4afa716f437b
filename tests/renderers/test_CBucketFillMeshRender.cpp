// The bucket fill tool: which object a click fills (restricted to the fully
// selected ones when there are any, a near vertex winning over areas), the
// background rule for colours that are not opaque, and the green outline.

#include <QSlider>

#include "canvas/CRenderArea.h"
#include "colour/CHSVColorWidget.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "panels/CRendererSettingsPanel.h"
#include "renderers/CBucketFillMeshRender.h"
#include "renderers/CCubicMeshRender.h"
#include "renderers/ToolFixture.h"

// Each test starts with the bucket tool active and its settings panel present, so the tests use
// both without further checks.
class BucketFill : public ToolFixture
{
protected:
    void SetUp() override
    {
        ToolFixture::SetUp();
        // A fatal failure in the base SetUp() only leaves that function. Without this return the
        // lines below would run on a fixture that is only half built.
        if (HasFatalFailure())
            return;
        // The cast yields null if the tool is of another class. The assertion then ends the setup,
        // and the test framework does not run the test body.
        bucket = dynamic_cast<CBucketFillMeshRender*>(area->bucketFillMeshRender);
        ASSERT_NE(bucket, nullptr);
        activate(bucket);
        ASSERT_NE(bucket->getSettingsPanel(), nullptr);
    }

    void setFill(QColor colour) { bucket->getSettingsPanel()->fillColorWidget->setColor(colour, false); }

    // A closed square object whose outline of the last frame (screen
    // points) is the square itself.
    C2DMesh* addSquare(float x, float y, float size)
    {
        auto* object = new C2DMesh(area->cubicMeshRender);
        object->kind = 100;
        // Starting out white and not opaque lets a test see both effects of a fill, the new colour
        // and the switch to opaque.
        object->isOpaque = false;
        object->setFillColor(QColor(255, 255, 255));
        const QPointF corners[] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
        for (const QPointF& c : corners)
            object->addPoint(float(c.x()), float(c.y()), nullptr, -1);
        // No frame is drawn before the clicks, so the outline that drawing would leave behind is
        // written by hand.
        for (const QPointF& c : corners)
            object->addRenderedPolygonVertex(float(c.x()), float(c.y()), nullptr);
        // The first corner is repeated as a fifth point, since the outline is not joined up by
        // itself.
        object->addRenderedPolygonVertex(x, y, nullptr);
        frame()->add(object);
        return object;
    }

    CBucketFillMeshRender* bucket = nullptr;
};

TEST_F(BucketFill, TranslucentColourFillsAnObjectButClearsTheBackground)
{
    C2DMesh* square = addSquare(20, 20, 60);
    setFill(QColor(10, 200, 30, 128));

    int before = snapshots();
    // The square ends at 80, so (150, 150) hits the background. A colour with alpha 128 is not
    // stored there: the background becomes fully transparent instead.
    click(150, 150);
    EXPECT_EQ(snapshots(), before + 1);
    EXPECT_EQ(area->drawn->backgroundColor, QColor(0, 0, 0, 0));

    before = snapshots();
    click(50, 50);
    EXPECT_EQ(snapshots(), before + 1);
    // On an object the same colour is kept with its alpha of 128, and isOpaque only says that the
    // object is filled.
    EXPECT_EQ(square->fillColor(), QColor(10, 200, 30, 128));
    EXPECT_TRUE(square->isOpaque);

    setFill(QColor(10, 200, 30, 255));
    click(150, 150);
    EXPECT_EQ(area->drawn->backgroundColor, QColor(10, 200, 30, 255));
}

TEST_F(BucketFill, WithAFullySelectedObjectOthersAreNotFilled)
{
    C2DMesh* chosen = addSquare(120, 120, 50);
    C2DMesh* other = addSquare(20, 20, 60);
    area->addMeshToSelection(chosen, false, false, false);
    setFill(QColor(0, 0, 255));

    // (50, 50) lies inside the other square, which spans 20 to 80, but this one is not selected.
    // The click therefore counts as one on the background.
    click(50, 50);
    EXPECT_EQ(other->fillColor(), QColor(255, 255, 255));
    EXPECT_EQ(area->drawn->backgroundColor, QColor(0, 0, 255));

    click(140, 140);
    EXPECT_EQ(chosen->fillColor(), QColor(0, 0, 255));
}

TEST_F(BucketFill, TopmostAreaWinsUnlessAVertexOfTheLowerObjectIsNearest)
{
    C2DMesh* lower = addSquare(20, 20, 100);
    C2DMesh* upper = addSquare(50, 50, 100);
    setFill(QColor(255, 0, 0));
    // The squares overlap from 50 to 120. At (90, 90) the nearest corner of either is more than 40
    // pixels away, so the area decides and the object added last wins.
    click(90, 90);
    EXPECT_EQ(upper->fillColor(), QColor(255, 0, 0));
    EXPECT_EQ(lower->fillColor(), QColor(255, 255, 255));

    setFill(QColor(0, 255, 0));
    click(115, 115);   // 7 pixels from the lower square's corner (120, 120)
    EXPECT_EQ(lower->fillColor(), QColor(0, 255, 0));
    EXPECT_EQ(upper->fillColor(), QColor(255, 0, 0));
}

TEST_F(BucketFill, DropperPressSamplesAndFillsNothing)
{
    C2DMesh* square = addSquare(20, 20, 60);
    // Setting the flag puts the panel into its colour picking state. One press uses it up, so the
    // next press would fill again.
    bucket->getSettingsPanel()->isSelectingFillColor = true;
    const int before = snapshots();
    click(50, 50);
    EXPECT_EQ(snapshots(), before);
    EXPECT_EQ(square->fillColor(), QColor(255, 255, 255));
    EXPECT_FALSE(square->isOpaque);
    EXPECT_FALSE(bucket->getSettingsPanel()->isSelectingFillColor);
}

TEST_F(BucketFill, HintOutlinesTheObjectInGreenWithoutClosingIt)
{
    auto* wedge = new C2DMesh(area->cubicMeshRender);
    wedge->addPoint(20, 20, nullptr, -1);
    // The points trace the top, right and bottom of a square and leave out the left side. The
    // wedge has just one vertex, so the hint can only follow this outline.
    for (const QPointF& p : {QPointF(20, 20), QPointF(180, 20), QPointF(180, 180), QPointF(20, 180)})
        wedge->addRenderedPolygonVertex(float(p.x()), float(p.y()), nullptr);
    frame()->add(wedge);

    const QImage hint = paint([&] { bucket->drawPaintingInstructions(100, 100); });
    EXPECT_GT(qGreen(hint.pixel(100, 20)), 128);
    EXPECT_EQ(qRed(hint.pixel(100, 20)), 0);
    EXPECT_GT(qGreen(hint.pixel(180, 100)), 128);
    EXPECT_EQ(qAlpha(hint.pixel(20, 100)), 0) << "the last point is not joined to the first";

    // (195, 5) is to the right of the outline's edge at 180 and above its top at 20, so there is
    // no object to mark.
    const QImage nothing = paint([&] { bucket->drawPaintingInstructions(195, 5); });
    EXPECT_EQ(qAlpha(nothing.pixel(100, 20)), 0);
}

TEST_F(BucketFill, ToolAnswers)
{
    EXPECT_FALSE(bucket->useForegroundColor());
    EXPECT_TRUE(bucket->shouldAlwaysShowDrawInstructionOnMouseMove());
    EXPECT_EQ(bucket->getShortCutKeySequence(), QString("Ctrl+8"));
    EXPECT_EQ(bucket->kind, 0);
    EXPECT_EQ(bucket->getDrawingMode(), 1);
    EXPECT_EQ(bucket->getCursorHotSpot(), QPoint(8, 26));
    // isVisibleTo() asks whether the widget would show if the panel did, so the answer does not
    // depend on the panel being on screen during the test.
    EXPECT_FALSE(bucket->getSettingsPanel()->foregroundColorWidget->isVisibleTo(bucket->getSettingsPanel()));
}
