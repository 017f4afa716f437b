// Staples: placed by a click with the page-relative size, drawn only as an
// edit overlay, owning the groups whose first present staple they are, and
// selecting those groups (through chains of staples) when picked.

#include <QPainter>

#include <algorithm>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "renderers/CCubicMeshRender.h"
#include "renderers/CStapleMeshRender.h"
#include "renderers/ToolFixture.h"

// Places staples by clicking, groups their vertices with those of ordinary objects, and checks the
// overlay, the ownership of groups and the selection that follows from it. The helpers build this
// in order: staples and objects are put into the frame, group() ties chosen vertices together, and
// the tool is then asked about a staple. Which staple owns a group depends on member order and on
// the current frame, so the order of the vertices passed to group() is part of each test. Overlay
// tests also depend on the area's edit and export flags, its scale and its offset.
class Staples : public ToolFixture
{
protected:
    void SetUp() override
    {
        ToolFixture::SetUp();
        if (HasFatalFailure())
            return;
        staples = dynamic_cast<CStapleMeshRender*>(area->getMeshRenderByKind(CStapleMeshRender::kind));
        ASSERT_NE(staples, nullptr);
    }

    C2DMesh* placeStaple(int x, int y)
    {
        // The tool is activated for each staple, so a test can mix staples with other objects in
        // whatever order it needs. The click adds one object, which is then the last in the frame.
        activate(staples);
        click(x, y);
        return lastObject();
    }

    // A plain object with one vertex per point, drawn by the pen tool.
    C2DMesh* addObject(std::initializer_list<QPointF> points)
    {
        auto* object = new C2DMesh(area->cubicMeshRender);
        object->kind = 100;
        for (const QPointF& p : points)
            object->addPoint(float(p.x()), float(p.y()), nullptr, -1);
        frame()->add(object);
        return object;
    }

    C2DMesh* group(const QString& name, std::initializer_list<C2DVertex*> members)
    {
        // The temporary mesh only carries the vertices to createGroup. It is emptied before it
        // goes out of scope, because the same vertices remain in use by the objects they came
        // from.
        C2DMesh selection(nullptr);
        for (C2DVertex* v : members)
            selection.addPoint(v);
        C2DMesh* made = area->drawn->createGroup(&selection, name, false);
        selection.removeAll();
        return made;
    }

    bool selected(C2DVertex* v) const { return area->selectionStore->contains(v); }

    QImage overlay(C2DMesh* staple)
    {
        return paint([&] { staples->renderSelection(staple); });
    }

    CStapleMeshRender* staples = nullptr;
};

TEST_F(Staples, ClickPlacesAStapleWhoseCircleFollowsPageWidthAndZoom)
{
    const int before = snapshots();
    C2DMesh* staple = placeStaple(100, 100);
    ASSERT_NE(staple, nullptr);
    // The count was read before the tool was activated, so activating and clicking together may
    // add just one snapshot.
    EXPECT_EQ(snapshots(), before + 1);
    ASSERT_EQ(staple->getCount(), 1);
    EXPECT_EQ(staple->kind, CStapleMeshRender::kind);
    EXPECT_FLOAT_EQ(staple->get(0)->pen->width, 0.5f);
    // One click completes a staple, which leaves the tool at its first stage, ready for the next.
    EXPECT_EQ(staples->getStage(), 0);

    area->isEditMode = true;
    const QImage atFull = overlay(staple);
    // The polygon is the square around the circle, closed by a fifth point, so points 0 and 2 are
    // opposite corners. Width 0.5 gives radius 50 at scale 1, hence x from 100 - 50 to 100 + 50.
    ASSERT_EQ(staple->getRenderedPolygonSize(), 5);
    EXPECT_FLOAT_EQ(staple->getRenderedPolygon().x(0), 50);
    EXPECT_FLOAT_EQ(staple->getRenderedPolygon().x(2), 150);
    EXPECT_GT(qAlpha(atFull.pixel(150, 100)), 0) << "the circle of radius 50";
    EXPECT_GT(qAlpha(atFull.pixel(125, 100)), 0) << "the pale disc inside";
    EXPECT_EQ(qAlpha(atFull.pixel(160, 100)), 0);

    // The centre stays on screen at 100 * 2 - 100 = 100 while the radius doubles to 100, so the
    // square now runs from 0 to 200. The polygon is refreshed by rendering, which is why overlay()
    // is called again before it is read.
    area->scale = 2;
    area->offsetX = -100;
    area->offsetY = -100;
    overlay(staple);
    EXPECT_FLOAT_EQ(staple->getRenderedPolygon().x(0), 0);
    EXPECT_FLOAT_EQ(staple->getRenderedPolygon().x(2), 200);
}

TEST_F(Staples, NarrowerPageMakesASmallerStaple)
{
    // The page width must be set before the click, as the size is fixed when the staple is placed.
    // 960 gives 0.25, half of what the fixture's own page gives.
    area->drawn->width = 960;
    C2DMesh* staple = placeStaple(100, 100);
    EXPECT_FLOAT_EQ(staple->get(0)->pen->width, 0.25f);
}

TEST_F(Staples, OnlyDrawnInEditModeAndNeverInExports)
{
    C2DMesh* staple = placeStaple(100, 100);
    area->isEditMode = false;
    EXPECT_EQ(qAlpha(overlay(staple).pixel(150, 100)), 0);
    EXPECT_EQ(staple->getRenderedPolygonSize(), 0);

    area->isEditMode = true;
    // Exporting overrides edit mode: both flags are on here, and still nothing is painted and no
    // polygon is produced.
    area->isExporting = true;
    EXPECT_EQ(qAlpha(overlay(staple).pixel(150, 100)), 0);
    EXPECT_EQ(staple->getRenderedPolygonSize(), 0);
    area->isExporting = false;
}

TEST_F(Staples, TransparentStapleShowsOnlyItsOutlinesAndSelectedOneItsDot)
{
    C2DMesh* staple = placeStaple(100, 100);
    area->isEditMode = true;
    // Alpha 0 removes the disc's fill but not the outlines. The pixel 25 to the right of the
    // centre lies between the rings and stays clear, while the one 5 to the right falls on the
    // inner ring.
    staple->get(0)->color = QColor(0, 0, 255, 0);
    QImage picture = overlay(staple);
    EXPECT_EQ(qAlpha(picture.pixel(125, 100)), 0);
    EXPECT_GT(qAlpha(picture.pixel(105, 100)), 0) << "the inner black ring of radius 5";

    area->addVertexToSelection(staple->get(0), false);
    picture = overlay(staple);
    const QRgb dot = picture.pixel(100, 100);
    // High red and green with little blue means yellow, which cannot come from the staple's own
    // colour, a transparent blue.
    EXPECT_GT(qRed(dot), 200);
    EXPECT_GT(qGreen(dot), 200);
    EXPECT_LT(qBlue(dot), 60);
}

TEST_F(Staples, GroupBelongsToTheFirstStaplePresentAtTheCurrentFrame)
{
    C2DMesh* first = placeStaple(50, 50);
    C2DMesh* second = placeStaple(150, 50);
    C2DMesh* shape = addObject({{10, 10}, {20, 20}});
    // The plain shape comes first in the group but cannot own it; the first staple in member order
    // does. The second staple is a member as well and gets nothing while the first is present.
    C2DMesh* both = group("Both", {shape->get(0), first->get(0), second->get(0)});
    C2DMesh* spotlight = group("SpotLight", {second->get(0), shape->get(1)});

    EXPECT_EQ(staples->getGroupFromThisStaple(first), both);
    EXPECT_EQ(staples->getGroupFromThisStaple(second), nullptr) << "a spotlight group never belongs to a staple";
    EXPECT_EQ(staples->getGroupNameFromThisStaple(first), QString("Both"));

    // Without its key at the current frame the first staple counts as absent, so ownership of the
    // group passes to the next staple in it.
    first->get(0)->invalidateKeyFrame(area->drawn->currentFrame);
    EXPECT_EQ(staples->getGroupFromThisStaple(first), nullptr);
    EXPECT_EQ(staples->getGroupFromThisStaple(second), both);
    Q_UNUSED(spotlight)
}

TEST_F(Staples, PickingAStapleSelectsItsGroupsThroughChainsWithoutLooping)
{
    C2DMesh* a = placeStaple(50, 50);
    C2DMesh* b = placeStaple(150, 50);
    C2DMesh* x = addObject({{10, 10}, {20, 10}});
    C2DMesh* y = addObject({{10, 100}, {20, 100}});
    C2DMesh* z = addObject({{10, 150}, {20, 150}});
    // Each group contains the other's staple, which makes a cycle. Picking a selects x and b from
    // A; b owns B, which adds y and leads back to a, where the walk has to stop. Group Other
    // shares no staple with them, so z stays out.
    group("A", {a->get(0), x->get(0), b->get(0)});
    group("B", {b->get(0), y->get(0), a->get(0)});
    group("Other", {z->get(0)});

    staples->onSelectionBasedOnCenterApplied(a);
    EXPECT_TRUE(selected(a->get(0)));
    EXPECT_TRUE(selected(x->get(0)));
    EXPECT_TRUE(selected(b->get(0)));
    EXPECT_TRUE(selected(y->get(0))) << "staple B inside A's group selects B's group too";
    EXPECT_FALSE(selected(z->get(0)));
    EXPECT_FALSE(selected(x->get(1))) << "only group members are selected";
}

TEST_F(Staples, MayBeWidenedOnlyWhileAloneSelectedInItsGroup)
{
    C2DMesh* staple = placeStaple(50, 50);
    C2DMesh* shape = addObject({{10, 10}, {20, 20}});
    // A staple without a group has no other members to consider, so the answer is yes even before
    // anything is selected.
    EXPECT_TRUE(staples->canBeIncreasedThisMeshPointsWidth(staple)) << "no group";
    group("G", {staple->get(0), shape->get(0)});
    area->addVertexToSelection(staple->get(0), false);
    EXPECT_TRUE(staples->canBeIncreasedThisMeshPointsWidth(staple));
    // This adds to the selection and does not replace it, so the staple is now selected together
    // with another member of its group and may not be widened.
    area->addVertexToSelection(shape->get(0), false);
    EXPECT_FALSE(staples->canBeIncreasedThisMeshPointsWidth(staple));
}

TEST_F(Staples, GroupNameIsWrittenAboveTheStapleInEditMode)
{
    C2DMesh* staple = placeStaple(100, 100);
    group("Arm", {staple->get(0)});
    auto textPixels = [&](bool editMode) {
        area->isEditMode = editMode;
        QImage image(200, 200, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        staples->renderText(staple, &painter);
        painter.end();
        int inked = 0;
        // The counted strip lies 9 to 30 pixels above the staple's centre and starts at its x. The
        // image began transparent, so a pixel with alpha there can only come from the text.
        for (int yy = 70; yy < 92; ++yy)
            for (int xx = 100; xx < 160; ++xx)
                inked += qAlpha(image.pixel(xx, yy)) > 0;
        return inked;
    };
    // A loose lower bound is used because the exact number of inked pixels depends on the font.
    EXPECT_GT(textPixels(true), 10);
    EXPECT_EQ(textPixels(false), 0);
}

TEST_F(Staples, ToolAnswers)
{
    EXPECT_TRUE(staples->hasModifierNature());
    EXPECT_FALSE(staples->hasPenNature());
    EXPECT_TRUE(staples->hasTextToBeRendered());
    EXPECT_EQ(staples->getShortCutKeySequence(), QString("Ctrl+0"));
    EXPECT_EQ(staples->getSettingsPanel(), nullptr);
    ASSERT_NE(staples->getIcon(), nullptr);
    EXPECT_FALSE(staples->getIcon()->isNull());
    EXPECT_TRUE(staples->isEntireChangeSupportedFor(C2DMeshRender::PenAlpha));
}
