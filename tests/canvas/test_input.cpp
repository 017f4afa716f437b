// Pointer, wheel and tablet input of the canvas: what reaches the current
// tool, and the canvas's own gestures.
#include <QMenu>
#include <QTabletEvent>
#include <QWheelEvent>
#include <cmath>

#include "CanvasFixture.h"
#include "model/CPen.h"
#include "renderers/CCubicMeshRender.h"
#include "renderers/CSpatulaMeshRender.h"
#include "selection/CSelectionMeshRender.h"
#include "test_input_tools.h"

namespace {

// Sends made-up pointer, wheel and tablet events straight to a shown canvas whose current tool
// only records what reaches it. Tests compare that record, or the canvas's scale, offsets and
// positions, with the expected values.
class CanvasInput : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        // An assertion failing inside showCanvas would return from that helper only; the macro
        // ends SetUp as well.
        ASSERT_NO_FATAL_FAILURE(showCanvas(area, QSize(1000, 600), CanvasNeeds::Window));
        // The Alt-drag zoom is a fraction of the widget's width, and the tests work out their
        // numbers with 1000.
        ASSERT_EQ(area->width(), 1000);
        // Expected values are stated from this view, such as a scale of 1.15 after one wheel
        // notch.
        area->scale = 1;
        area->offsetX = 0;
        area->offsetY = 0;
        // A fresh stopwatch: the first press is never a double press.
        area->doubleClickTimer = Timer();
        tool = new RecordingTool(area);
        // Registering is needed besides making the tool current: while the selection tool is
        // current, the canvas still passes events on to this one.
        area->registerMeshRender(tool);
        area->currentMeshRender = tool;
        // Modifier keys are state of the whole application, so they are cleared here and again in
        // TearDown; a held Alt would otherwise reach the next test.
        setApplicationModifiers(Qt::NoModifier);
    }

    void TearDown() override
    {
        // An open menu is closed while the canvas still exists, before the base class takes it
        // down.
        if (area->contextMenu)
            area->contextMenu->close();
        setApplicationModifiers(Qt::NoModifier);
        CanvasFixture::TearDown();
    }

    // The pressed button is passed twice, once as the button that changed and once as the set now
    // held. A release passes an empty set, since by then the button is up.
    void press(QPointF p, Qt::MouseButton b = Qt::LeftButton)
    {
        sendMouse(area, QEvent::MouseButtonPress, p, b, b);
    }
    void release(QPointF p, Qt::MouseButton b = Qt::LeftButton)
    {
        sendMouse(area, QEvent::MouseButtonRelease, p, b, Qt::NoButton);
    }
    void move(QPointF p, Qt::MouseButtons held = Qt::NoButton)
    {
        sendMouse(area, QEvent::MouseMove, p, Qt::NoButton, held);
    }
    // Turns the wheel over the middle of the 1000 x 600 canvas. The pixel distance is left empty,
    // so the angle alone counts; 120 is one notch. The modifiers are read from the application,
    // which lets a test hold Alt beforehand.
    void wheel(QPoint angle)
    {
        const QPointF at(500, 300);
        QWheelEvent event(at, area->mapToGlobal(at.toPoint()), QPoint(), angle, Qt::NoButton,
                          QGuiApplication::keyboardModifiers(), Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &event);
    }
    void tablet(QEvent::Type type, QPointF p, qreal pressure, Qt::MouseButtons buttons)
    {
        // A move changes no button and only reports the held ones, so it names none as its cause.
        const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
        QTabletEvent event(type, p, area->mapToGlobal(p.toPoint()), QTabletEvent::Stylus, QTabletEvent::Pen, pressure,
                           0, 0, 0, 0, 0, Qt::NoModifier, 1, button, buttons);
        QApplication::sendEvent(area, &event);
    }

    RecordingTool* tool = nullptr;
};

using Call = RecordingTool::Call;

TEST_F(CanvasInput, ASecondPressIsIgnoredUntilTheReleaseOrTheLeave)
{
    press({10, 10});
    // The button still counts as held from the first press, so this one leaves no trace in the
    // record.
    press({20, 20});
    EXPECT_EQ(tool->calls, (std::vector<Call>{{"down", 10, 10, 1}}));

    release({20, 20});
    press({30, 30});
    // Leaving the widget ends the press without telling the tool.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(area, &leave);
    // This press gets through without a release before it, which shows that the leave ended the
    // press at (30, 30).
    press({40, 40});
    EXPECT_EQ(tool->calls,
              (std::vector<Call>{{"down", 10, 10, 1}, {"up", 20, 20, 1}, {"down", 30, 30, 1}, {"down", 40, 40, 1}}));
    // Only a mouse release gives back the "no press" code.
    EXPECT_EQ(area->mouseButtonCode, 1);
    release({40, 40});
    EXPECT_EQ(area->mouseButtonCode, -1);
}

// A half goes towards the larger number even below zero: 10.5 becomes 11, 20.49 becomes 20 and
// -0.5 becomes 0, where rounding away from zero would give -1.
TEST_F(CanvasInput, PositionsAreRoundedHalvesUp)
{
    press({10.5, 20.49});
    move({-0.5, 7.5}, Qt::LeftButton);
    EXPECT_EQ(tool->calls, (std::vector<Call>{{"down", 11, 20, 1}, {"move", 0, 8, 1}}));
    EXPECT_EQ(area->mousePressPos, QPoint(11, 20));
    EXPECT_EQ(area->mousePos, QPoint(0, 8));
}

TEST_F(CanvasInput, RightPressOnAnIdleToolOpensTheContextMenuAndCallsNoTool)
{
    press({50, 60}, Qt::RightButton);
    ASSERT_NE(area->contextMenu, nullptr);
    EXPECT_TRUE(area->contextMenu->isVisible());
    EXPECT_TRUE(tool->calls.empty());
    // The press opened the menu and did not reach the tool, but its release does, as the "up" at
    // (50, 60) in the last expectation shows.
    release({50, 60}, Qt::RightButton);

    // Mid-stroke the tool gets the right press itself.
    area->contextMenu->close();
    QMenu* firstMenu = area->contextMenu;
    // A stage other than idle stands for a stroke in progress.
    tool->setStage(1);
    press({70, 80}, Qt::RightButton);
    // The same pointer, still hidden: no new menu was made and the old one was not opened again.
    EXPECT_EQ(area->contextMenu, firstMenu);
    EXPECT_FALSE(firstMenu->isVisible());
    EXPECT_EQ(tool->calls, (std::vector<Call>{{"up", 50, 60, 3}, {"down", 70, 80, 3}}));
}

struct PressCodeCase
{
    Qt::MouseButton button;
    int code;
};

class PressButtonCode : public CanvasInput, public ::testing::WithParamInterface<PressCodeCase>
{
};

TEST_P(PressButtonCode, IsHandedToTheTool)
{
    tool->setStage(1); // the right button would open the menu on an idle tool
    press({5, 5}, GetParam().button);
    release({5, 5}, GetParam().button);
    EXPECT_EQ(tool->calls, (std::vector<Call>{{"down", 5, 5, GetParam().code}, {"up", 5, 5, GetParam().code}}));
}

// Left, middle and right are numbered 1, 2 and 3. Another button is passed on with Qt's own value,
// 8 for the back button.
INSTANTIATE_TEST_SUITE_P(Buttons, PressButtonCode,
                         ::testing::Values(PressCodeCase{Qt::LeftButton, 1}, PressCodeCase{Qt::MiddleButton, 2},
                                           PressCodeCase{Qt::RightButton, 3},
                                           PressCodeCase{Qt::BackButton, int(Qt::BackButton)}));

TEST_F(CanvasInput, MovesCarryTheHeldButtonLeftFirstThenMiddleThenRight)
{
    // When several buttons are held the tool gets one code. Left and right together give 1, middle
    // and right give 2.
    const std::pair<Qt::MouseButtons, int> cases[] = {
        {Qt::NoButton, 0},
        {Qt::LeftButton, 1},
        {Qt::MiddleButton, 2},
        {Qt::RightButton, 3},
        {Qt::LeftButton | Qt::RightButton, 1},
        {Qt::MiddleButton | Qt::RightButton, 2},
    };
    for (const auto& c : cases) {
        tool->calls.clear();
        move({1, 2}, c.first);
        ASSERT_EQ(tool->calls.size(), 1u);
        EXPECT_EQ(tool->calls[0].code, c.second) << int(c.first);
    }
}

TEST_F(CanvasInput, InEditModeAPressWithin350MsIsADoublePressOnly)
{
    // Double presses exist in edit mode only; the test after this one sends the same quick presses
    // without it.
    area->editMode = true;
    press({10, 10});
    release({10, 10});
    QTest::qWait(100);
    press({12, 12});
    release({12, 12});
    QTest::qWait(100);
    // Measured from the previous press, so a third quick press is double too.
    press({14, 14});
    release({14, 14});
    // With 450 ms since the last press the limit of 350 ms has passed, so the fourth press is an
    // ordinary one again.
    QTest::qWait(450);
    press({16, 16});
    // A double press replaces the "down" and does not follow it, while each release still gives
    // its "up".
    EXPECT_EQ(tool->names(), (std::vector<QString>{"down", "up", "double", "up", "double", "up", "down"}));
    EXPECT_EQ(tool->calls[2], (Call{"double", 12, 12, 1}));
    EXPECT_EQ(area->mousePressPos, QPoint(16, 16));
}

TEST_F(CanvasInput, OutsideEditModeQuickPressesAreOrdinaryPresses)
{
    press({10, 10});
    release({10, 10});
    press({11, 11});
    EXPECT_EQ(tool->names(), (std::vector<QString>{"down", "up", "down"}));
}

TEST_F(CanvasInput, WhileTheSelectionToolIsCurrentTheOtherToolsFollowThePointer)
{
    // The recording tool is registered but not current here, so it hears of the pointer through
    // the "after" calls alone.
    area->currentMeshRender = area->selectionMeshRender;
    area->editMode = true;
    press({3, 4});
    move({5, 6}, Qt::LeftButton);
    release({7, 8});
    EXPECT_EQ(tool->calls, (std::vector<Call>{{"afterDown", 3, 4, 1}, {"afterMove", 5, 6, 1}, {"afterUp", 7, 8, 1}}));

    // Another current tool: no one else is told.
    tool->calls.clear();
    area->editMode = false;
    area->currentMeshRender = area->cubicMeshRender;
    // Waits beyond the 350 ms limit, so that the press cannot count as the second half of a double
    // press.
    QTest::qWait(400);
    press({3, 4});
    release({3, 4});
    EXPECT_TRUE(tool->calls.empty());
}

TEST_F(CanvasInput, MiddleDragPansByExactlyThePointerMovement)
{
    area->offsetX = 10;
    area->offsetY = 20;
    press({100, 100}, Qt::MiddleButton);
    move({130, 90}, Qt::MiddleButton);
    // The pointer went 30 right and 10 up, so the offset goes from (10, 20) to (40, 10). The next
    // move is measured from (130, 90), not from the press, and adds 5 and 5.
    EXPECT_FLOAT_EQ(area->offsetX, 40);
    EXPECT_FLOAT_EQ(area->offsetY, 10);
    move({135, 95}, Qt::MiddleButton);
    EXPECT_FLOAT_EQ(area->offsetX, 45);
    EXPECT_FLOAT_EQ(area->offsetY, 15);
    release({135, 95}, Qt::MiddleButton);
    // With the button released, a far move no longer pans.
    move({300, 300});
    EXPECT_FLOAT_EQ(area->offsetX, 45);
}

TEST_F(CanvasInput, AltMiddleDragZoomsByWhereThePointerWasAcrossTheWidget)
{
    ASSERT_EQ(area->width(), 1000);
    // Places the pointer first, because the size of each zoom step comes from where the pointer
    // was before the move.
    move({100, 300});
    setApplicationModifiers(Qt::AltModifier);
    press({100, 300}, Qt::MiddleButton);
    move({110, 300}, Qt::MiddleButton);
    // The step uses the old position 100, not the new one: 100 / 1000 x 0.02 = 0.002, which gives
    // a scale of 1.002.
    EXPECT_NEAR(area->scale, 1.0 + 100.0 / 1000.0 * 0.02, 1e-5);

    // Near the right edge the step is almost 0.02.
    move({900, 300}, Qt::MiddleButton);
    move({950, 300}, Qt::MiddleButton);
    const float before = area->scale;
    move({990, 300}, Qt::MiddleButton);
    // The position before this move was 950, so the step is 0.019.
    EXPECT_NEAR(area->scale - before, 950.0 / 1000.0 * 0.02, 1e-5);

    // Dragging left zooms out only while the scale is above 0.25.
    area->scale = 0.3f;
    move({500, 300}, Qt::MiddleButton);
    // Going left uses 0.03 in place of 0.02. From the old position 990 the step is 0.0297, and 0.3
    // falls to 0.2703.
    EXPECT_NEAR(area->scale, 0.3 - 990.0 / 1000.0 * 0.03, 1e-5);
    area->scale = 0.25f;
    move({400, 300}, Qt::MiddleButton);
    // At exactly 0.25 a drag to the left changes nothing.
    EXPECT_FLOAT_EQ(area->scale, 0.25f);
}

struct WheelCase
{
    float scale;
    QPoint angle;
    float expected;
};

class WheelZoom : public CanvasInput, public ::testing::WithParamInterface<WheelCase>
{
};

TEST_P(WheelZoom, StepsByANotchAndRebuildsTheFrozenLayer)
{
    area->scale = GetParam().scale;
    // Set to -1 so that the 0 expected at the end can only come from the wheel or the settling.
    area->setMeshForcedRenderingIndex(-1);
    const float lastScale = area->frozenLayerCache.lastScale;
    wheel(GetParam().angle);
    // The tolerance grows with the scale, since a fixed one would be too tight for a float near
    // 1150.
    EXPECT_NEAR(area->scale, GetParam().expected, GetParam().expected * 1e-5);
    // While the moved picture stands in, the full redraw waits for the
    // wheel to pause.
    if (area->isShowingInterimPicture()) {
        EXPECT_EQ(area->getMeshForcedRenderingIndex(), -1);
        EXPECT_FLOAT_EQ(area->frozenLayerCache.lastScale, lastScale);
    }
    // Does the waiting redraw at once, so the test need not sit out the pause.
    area->settleView();
    EXPECT_EQ(area->getMeshForcedRenderingIndex(), 0);
    // Moving the remembered scale by 0.001 makes it differ from before, even for the wheel steps
    // that do not zoom.
    EXPECT_FLOAT_EQ(area->frozenLayerCache.lastScale, lastScale + 0.001f);
}

// A notch multiplies or divides by 1.15, and an angle of 240 still counts as one. At the lower
// limit 0.0114 / 1.15 is about 0.0099, below 0.01, so the scale stays; 0.0116 / 1.15 is about
// 0.0101 and is taken.
INSTANTIATE_TEST_SUITE_P(
    Notches, WheelZoom,
    ::testing::Values(WheelCase{1.0f, QPoint(0, 120), 1.15f}, WheelCase{1.0f, QPoint(0, -120), 1.0f / 1.15f},
                      WheelCase{1.0f, QPoint(0, 240), 1.15f},
                      // A trackpad step below a notch does not zoom.
                      WheelCase{1.0f, QPoint(0, 60), 1.0f}, WheelCase{1.0f, QPoint(0, -60), 1.0f},
                      // The zoom uses the vertical component only.
                      WheelCase{1.0f, QPoint(120, 0), 1.0f},
                      // Never below 0.01, no upper bound.
                      WheelCase{0.0114f, QPoint(0, -120), 0.0114f}, WheelCase{0.0116f, QPoint(0, -120), 0.0116f / 1.15f},
                      WheelCase{1000.0f, QPoint(0, 120), 1150.0f}));

TEST_F(CanvasInput, AltWheelInEditModeResizesTheSelectionCircle)
{
    area->swapEditMode();
    CSelectionMeshRender* selector = area->getSelector();
    selector->setSelectionMode(CSelectionMeshRender::SelectionModeCircularArea);
    selector->setSelectionModeCircularRadius(50, false);
    setApplicationModifiers(Qt::AltModifier);

    wheel({0, 120});
    // A notch up multiplies the radius by 1.1, so 50 becomes 55; a notch down multiplies by 0.9,
    // so 40 becomes 36.
    EXPECT_NEAR(selector->getSelectionModeCircularRadius(), 55.0f, 1e-4);
    EXPECT_FLOAT_EQ(area->scale, 1.0f);
    selector->setSelectionModeCircularRadius(40, false);
    wheel({0, -120});
    EXPECT_NEAR(selector->getSelectionModeCircularRadius(), 36.0f, 1e-4);
    wheel({0, -120});
    // A second notch down would give 32.4, but the radius stays at 36.
    EXPECT_NEAR(selector->getSelectionModeCircularRadius(), 36.0f, 1e-4);

    // In pointer mode Alt+wheel zooms.
    selector->setSelectionMode(CSelectionMeshRender::SelectionModePointer);
    wheel({0, 120});
    EXPECT_NEAR(area->scale, 1.15f, 1e-5);
}

TEST_F(CanvasInput, WheelIsIgnoredWhileTheSelectionIsBeingTransformed)
{
    area->swapEditMode();
    // A rotation in progress is enough to block the wheel: neither the scale nor the frozen
    // layer's mark may move.
    area->getSelector()->setRotate();
    const float lastScale = area->frozenLayerCache.lastScale;
    wheel({0, 120});
    EXPECT_FLOAT_EQ(area->scale, 1.0f);
    EXPECT_FLOAT_EQ(area->frozenLayerCache.lastScale, lastScale);
}

TEST_F(CanvasInput, AltWheelOverTheSpatulaResizesItsBrushNeverBelowOne)
{
    auto* spatula = static_cast<CSpatulaMeshRender*>(area->spatulaMeshRender);
    area->currentMeshRender = spatula;
    setApplicationModifiers(Qt::AltModifier);
    spatula->setCircularRadius(20, false);
    wheel({0, 120});
    // The brush grows by the same tenth, from 20 to 22. Below, 1.05 x 0.9 = 0.945 is raised to 1.
    EXPECT_NEAR(spatula->getCircularRadius(), 22.0f, 1e-4);
    spatula->setCircularRadius(1.05f, false);
    wheel({0, -120});
    EXPECT_FLOAT_EQ(spatula->getCircularRadius(), 1.0f);
    EXPECT_FLOAT_EQ(area->scale, 1.0f);
}

TEST_F(CanvasInput, TabletStrokeReachesTheToolAndKeepsTheMouseAway)
{
    // Pen positions are rounded as the mouse's are: (10.4, 20.6) becomes (10, 21).
    tablet(QEvent::TabletPress, {10.4, 20.6}, 0.5, Qt::LeftButton);
    EXPECT_TRUE(area->getIsPenRunning());
    EXPECT_DOUBLE_EQ(area->getPenPressure(), 0.5);
    EXPECT_EQ(area->getPenPos(), QPoint(10, 21));

    // The mouse events the system also sends do not reach the tool.
    press({10, 21});
    move({11, 22}, Qt::LeftButton);
    tablet(QEvent::TabletMove, {30, 40}, 0.75, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(area->getPenPressure(), 0.75);
    // 11 is the x of the mouse move above, as the pen itself was at 10 and then 30. Mouse events
    // kept from the tool still move the canvas's pointer position.
    EXPECT_EQ(area->previousTabletX, 11);
    tablet(QEvent::TabletRelease, {31, 41}, 0.0, Qt::NoButton);
    EXPECT_FALSE(area->getIsPenRunning());
    // The last code is 0 because a tablet release reports the buttons still held, and none are. A
    // mouse release would hand over the button's own code.
    EXPECT_EQ(tool->calls, (std::vector<Call>{{"down", 10, 21, 1}, {"move", 30, 40, 1}, {"up", 31, 41, 0}}));
    // The tablet press's code stays until a mouse release.
    EXPECT_EQ(area->mouseButtonCode, 1);
}

struct PressureCase
{
    double pressure;
    bool minimum;
    bool onWidth;
    bool onAlpha;
    float width;
    float alpha;
    float expectedWidth;
    float expectedAlpha;
};

class TabletPressure : public CanvasInput, public ::testing::WithParamInterface<PressureCase>
{
};

TEST_P(TabletPressure, ScalesTheNewPen)
{
    const PressureCase& c = GetParam();
    settings->setConsiderPenWidthAsMinimum(c.minimum);
    settings->setEnableTabletPenOnWidth(c.onWidth);
    settings->setEnableTabletPenOnAlpha(c.onAlpha);
    // The press comes first because the new pen is made from the pressure the canvas stored with
    // the last tablet event.
    tablet(QEvent::TabletPress, {1, 1}, c.pressure, Qt::LeftButton);

    CPen pen;
    pen.width = c.width;
    pen.color.setAlphaF(c.alpha);
    // The caller owns the pen it gets back.
    std::unique_ptr<CPen> made(area->createPenFromTabletPen(&pen));
    EXPECT_NEAR(made->width, c.expectedWidth, 1e-5);
    // Alpha may be off by one step of an 8-bit channel.
    EXPECT_NEAR(made->color.alphaF(), c.expectedAlpha, 1.0 / 255);
    EXPECT_FLOAT_EQ(pen.width, c.width); // the given pen stays as it was
}

// With the pen's width as minimum the factor is 1 + pressure, so 4 at 0.5 becomes 6; without it
// the factor is the pressure, giving 2. Alpha follows the same rule but is capped: 0.8 x 1.75 =
// 1.4 ends at 1. No pressure at all gives 0 for both.
INSTANTIATE_TEST_SUITE_P(
    Settings, TabletPressure,
    ::testing::Values(PressureCase{0.5, true, true, false, 4, 1, 6, 1}, PressureCase{0.5, false, true, false, 4, 1, 2, 1},
                      PressureCase{0.5, false, false, false, 4, 1, 4, 1},
                      PressureCase{0.75, true, false, true, 4, 0.8f, 4, 1.0f},
                      PressureCase{0.5, false, false, true, 4, 0.8f, 4, 0.4f},
                      PressureCase{0.0, false, true, true, 4, 0.8f, 0, 0}));

TEST_F(CanvasInput, APenStrokeDrawnWithTheTabletTakesThePressureIntoItsVertices)
{
    settings->setEnableTabletPenOnWidth(true);
    settings->setEnableTabletPenOnAlpha(true);
    settings->setConsiderPenWidthAsMinimum(false);
    area->currentMeshRender = area->cubicMeshRender;
    tablet(QEvent::TabletPress, {200, 200}, 0.5, Qt::LeftButton);

    // The press alone already creates the stroke, so there is a first vertex to look at before any
    // move.
    ASSERT_EQ(frame()->getCount(), 1);
    const C2DMesh* stroke = frame()->get(0);
    ASSERT_GE(stroke->getCount(), 1);
    const CPen* toolPen = area->cubicMeshRender->pen;
    const CPen* first = stroke->vertices.front()->pen;
    ASSERT_NE(first, nullptr);
    // The vertex has a pen of its own at half the tool's width, as the pressure is 0.5 and the
    // width is not taken as a minimum.
    EXPECT_NEAR(first->width, toolPen->width * 0.5f, 1e-4);
    EXPECT_NEAR(first->color.alphaF(), toolPen->color.alphaF() * 0.5, 1.0 / 255);
    tablet(QEvent::TabletRelease, {200, 200}, 0.0, Qt::NoButton);
}

TEST_F(CanvasInput, WithTheTabletPenOffTheNewPenIsAPlainCopy)
{
    settings->setEnableTabletPen(false);
    // A pressure of 0.1 would show clearly if it were used, turning the width of 4 into 0.4 or
    // 4.4.
    tablet(QEvent::TabletPress, {1, 1}, 0.1, Qt::LeftButton);
    CPen pen;
    pen.width = 4;
    std::unique_ptr<CPen> made(area->createPenFromTabletPen(&pen));
    EXPECT_FLOAT_EQ(made->width, 4);
}

} // namespace
