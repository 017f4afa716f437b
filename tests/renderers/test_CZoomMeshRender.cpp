// The view tools: zoom by 1.2 (0.8 with Alt) keeping the document point under
// the pointer, bounded so the scale never reaches zero; the zoom-out cursor
// while Alt is held; the pan drag.

#include <QTest>

#include <cmath>

#include "canvas/CRenderArea.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "renderers/CPanMeshRender.h"
#include "renderers/CZoomMeshRender.h"
#include "renderers/ToolFixture.h"

// Zooms and pans the view with real and simulated pointer events and compares the area's scale and
// offset before and after. The two tools share that view state and add no drawing: a screen
// position is the document position times the scale plus the offset, so the tests set those values
// and read them back. A tool must be activated before the events are sent, since the area passes
// them to the active one. Zoom clicks go through QTest because the modifier keys matter there.
class ViewTools : public ToolFixture
{
protected:
    void SetUp() override
    {
        ToolFixture::SetUp();
        if (HasFatalFailure())
            return;
        zoom = dynamic_cast<CZoomMeshRender*>(area->zoomMeshRender);
        pan = dynamic_cast<CPanMeshRender*>(area->panMeshRender);
        ASSERT_NE(zoom, nullptr);
        ASSERT_NE(pan, nullptr);
    }

    // A click through the window system, so that the application's modifier
    // state is the one given.
    void zoomClick(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(area.get(), Qt::LeftButton, modifiers, QPoint(x, y));
    }

    QPointF documentPointAt(int x, int y) const
    {
        // stow() goes from screen to document, so calling it for one screen point before and after
        // a zoom shows whether the picture slid beneath the pointer.
        const C2DVertex p = area->stow(float(x), float(y));
        return QPointF(p.x, p.y);
    }

    CZoomMeshRender* zoom = nullptr;
    CPanMeshRender* pan = nullptr;
};

TEST_F(ViewTools, ZoomKeepsThePointUnderThePointer)
{
    activate(zoom);
    // Offsets other than zero make the test notice a zoom that ignores the current one. The point
    // under x = 150 is 150 - 13 = 137; after the zoom by 1.2 the offset has to be 150 - 164.4 =
    // -14.4 to keep it there.
    area->offsetX = 13;
    area->offsetY = -7;
    const QPointF under = documentPointAt(150, 90);
    zoomClick(150, 90);
    EXPECT_FLOAT_EQ(area->scale, 1.2f);
    const QPointF after = documentPointAt(150, 90);
    EXPECT_NEAR(after.x(), under.x(), 1e-3);
    EXPECT_NEAR(after.y(), under.y(), 1e-3);

    // The factors multiply: three clicks give 1.2 * 1.2 * 1.2 = 1.728. An Alt click then gives
    // 1.3824, so one step out does not exactly undo one step in.
    zoomClick(150, 90);
    zoomClick(150, 90);
    EXPECT_NEAR(area->scale, 1.728, 1e-5);

    zoomClick(40, 60, Qt::AltModifier);
    EXPECT_NEAR(area->scale, 1.728 * 0.8, 1e-5);
}

TEST_F(ViewTools, ZoomIsBoundedOnBothSides)
{
    activate(zoom);
    // One step out from here would reach 0.88 of the minimum, so the result has to be clamped. The
    // second click starts at the limit and must leave it unchanged.
    area->scale = CZoomMeshRender::MinScale * 1.1f;
    zoomClick(100, 100, Qt::AltModifier);
    EXPECT_FLOAT_EQ(area->scale, CZoomMeshRender::MinScale);
    zoomClick(100, 100, Qt::AltModifier);
    EXPECT_FLOAT_EQ(area->scale, CZoomMeshRender::MinScale);
    EXPECT_TRUE(std::isfinite(area->offsetX));

    area->scale = CZoomMeshRender::MaxScale;
    zoomClick(100, 100);
    EXPECT_FLOAT_EQ(area->scale, CZoomMeshRender::MaxScale);
}

TEST_F(ViewTools, AltShowsTheZoomOutCursorUntilAKeyIsReleased)
{
    activate(zoom);
    EXPECT_EQ(area->cursor().hotSpot(), zoom->getZoomInCursor().hotSpot());
    zoom->keyDown(Qt::Key_Alt);
    EXPECT_TRUE(zoom->isZoomOutMode());
    // The hot spot tells the two cursors apart: (0, 5) for zooming out and (0, 0) for zooming in.
    EXPECT_EQ(area->cursor().hotSpot(), QPoint(0, 5));
    // The release of a key other than Alt also ends zoom-out mode, and so does pressing another
    // key while Alt is down, as the last steps show.
    zoom->keyUp(Qt::Key_A);
    EXPECT_FALSE(zoom->isZoomOutMode());
    EXPECT_EQ(area->cursor().hotSpot(), QPoint(0, 0));
    zoom->keyDown(Qt::Key_Alt);
    zoom->keyDown(Qt::Key_B);
    EXPECT_FALSE(zoom->isZoomOutMode());
}

TEST_F(ViewTools, PanDragMovesTheViewByThePointerTravelAtAnyZoom)
{
    activate(pan);
    for (float scale : {1.0f, 3.0f}) {
        area->scale = scale;
        // The offset is read anew in each round, because the first drag has already moved the
        // view.
        const float x0 = area->offsetX;
        const float y0 = area->offsetY;
        press(100, 100);
        // Two moves show that travel is not counted twice. Measuring both from the press and
        // adding them would give 5 + 10 = 15 instead of 10.
        move(105, 98);
        move(110, 95);
        release(110, 95);
        // The offset is in screen pixels, so 10 pixels of travel add 10 at scale 3 as well.
        EXPECT_FLOAT_EQ(area->offsetX, x0 + 10);
        EXPECT_FLOAT_EQ(area->offsetY, y0 - 5);
        EXPECT_FLOAT_EQ(area->scale, scale);
    }
    EXPECT_EQ(frame()->getCount(), 0);
}

TEST_F(ViewTools, KeysOtherThanAltChangeNothing)
{
    for (C2DMeshRender* tool : {static_cast<C2DMeshRender*>(zoom), static_cast<C2DMeshRender*>(pan)}) {
        activate(tool);
        // Values other than the usual 0 and 1 are set after activation, so a key that reset the
        // view would be noticed.
        area->offsetX = 4;
        area->scale = 1.5f;
        for (int k : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space})
            key(k);
        EXPECT_FLOAT_EQ(area->offsetX, 4);
        EXPECT_FLOAT_EQ(area->scale, 1.5f);
        EXPECT_EQ(tool->getStage(), 0);
    }
}

TEST_F(ViewTools, ToolAnswers)
{
    EXPECT_EQ(zoom->getShortCutKeySequence(), QString("Z"));
    EXPECT_EQ(pan->getShortCutKeySequence(), QString("H"));
    for (C2DMeshRender* tool : {static_cast<C2DMeshRender*>(zoom), static_cast<C2DMeshRender*>(pan)}) {
        // Both tools only change the view, so they report kind -1 and have nothing to serialize.
        EXPECT_EQ(tool->kind, -1);
        EXPECT_FALSE(tool->isSerializable());
        EXPECT_FALSE(tool->hasPenNature());
        EXPECT_EQ(tool->getSettingsPanel(), nullptr);
        ASSERT_NE(tool->getToolIcon(), nullptr);
        EXPECT_FALSE(tool->getToolIcon()->isNull());
    }
}
