// The player and frame navigation of the main window: visits, clamping,
// one-frame steps, marker jumps and toggling, play intervals, the synced
// clock and the start and end frame.
#include "TimelineFixture.h"

#include <QElapsedTimer>
#include <QTest>

#include "audio/CAudioSampleViewer.h"
#include "document/CMemoryBudget.h"
#include "model/CPen.h"
#include "renderers/C2DMeshRender.h"

namespace {

using Player = TimelineTest;

TEST_F(Player, AVisitStoresTheFrameLeftAndLoadsTheFrameEntered)
{
    C2DMesh* object = addAnimated(2, 10, [](int f) { return 100.0f + f; });
    object->vertices[0]->x = 555;   // an edit on frame 0
    window->goToFrame(5, false, true, true, true);
    EXPECT_EQ(drawn()->currentFrame, 5);
    EXPECT_FLOAT_EQ(storedX(object, 0), 555);
    EXPECT_FLOAT_EQ(object->vertices[0]->x, 105);
    // The audio row's cursor follows at the document's rate (30 fps).
    EXPECT_FLOAT_EQ(panel->getViewer()->getCurrentPosition(), 5.0f / 30.0f);

    // With a snapshot asked for, undo brings the edit and the frame back.
    object->vertices[0]->x = 777;
    window->goToFrame(6, true, true, true, true);
    EXPECT_TRUE(drawn()->hasChanges());
}

struct ClampCase {
    qint64 start;
    qint64 end;
    long long target;
    qint64 expected;
};

class PlayerClamp : public TimelineTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(PlayerClamp, GoToFrameNeverLeavesTheRange)
{
    addAnimated(1, 3, [](int f) { return float(f); });
    drawn()->frameStart = GetParam().start;
    drawn()->frameEnd = GetParam().end;
    window->goToFrame(GetParam().target, false, false, false, false);
    EXPECT_EQ(drawn()->currentFrame, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Ranges, PlayerClamp,
                         ::testing::Values(ClampCase{0, 100, 150, 100}, ClampCase{0, 100, -5, 0},
                                           ClampCase{30, 20, 25, 30}, ClampCase{30, 20, -1, 30},
                                           ClampCase{10, 20, 15, 15}));

TEST_F(Player, RightWrapsToFrameZeroAndLeftStopsAtZero)
{
    C2DMesh* object = addAnimated(1, 25, [](int f) { return float(f); });
    drawn()->frameStart = 10;
    drawn()->frameEnd = 20;
    window->goToFrame(20, false, false, false, false);
    window->onNextFrame();
    EXPECT_EQ(drawn()->currentFrame, 0);
    EXPECT_FLOAT_EQ(object->vertices[0]->x, 0);
    window->onPriorFrame();
    EXPECT_EQ(drawn()->currentFrame, 0);

    drawn()->currentFrame = 10;
    object->loadKeyFrame(10, false);
    window->onPriorFrame();
    EXPECT_EQ(drawn()->currentFrame, 9);
    EXPECT_FLOAT_EQ(object->vertices[0]->x, 9);
    EXPECT_FALSE(drawn()->hasChanges());

    // While playing unsynced the same step wraps to the range's start.
    window->goToFrame(20, false, false, false, false);
    window->play(33);
    window->onAnimationNextFrame();
    EXPECT_EQ(drawn()->currentFrame, 10);
    window->stop();
    EXPECT_FALSE(window->isPlaying());
}

TEST_F(Player, LeftAndRightKeysStepFramesAndLeaveThePenSpacingAlone)
{
    C2DMesh* object = addAnimated(1, 5, [](int f) { return float(f); });
    selectAll(object);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::setActiveWindow(window.get());
    // The keys reach the window's shortcuts from the ruler (a spin box with
    // the focus keeps its arrows for itself).
    ruler->setFocus();
    QTest::keyClick(ruler, Qt::Key_Right);
    QTest::keyClick(ruler, Qt::Key_Right);
    EXPECT_EQ(drawn()->currentFrame, 2);
    QTest::keyClick(ruler, Qt::Key_Left);
    EXPECT_EQ(drawn()->currentFrame, 1);
    // The canvas's spacing keys took no undo step for them.
    EXPECT_FALSE(drawn()->hasChanges());
    window->hide();
}

// Stepping a still drawing to frame 40 with the Right key grows every
// vertex's keyframes to 41, handle vertices included, and keeps them inside
// the vertices: one keyframe stands for all, the memory budget counts the
// document as before the steps, and a step back changes neither.
TEST_F(Player, SteppingThroughAStillDrawingKeepsItsKeyframesInsideTheVertices)
{
    CPen pen;
    pen.width = 12;
    C2DMesh* object = area->getMeshRenderByKind(C2DMeshRender::KindPen)->createMesh();
    for (float x : {200.0f, 950.0f, 1700.0f})
        object->addPoint(x, 300, &pen, -1);
    frame()->add(object);
    object->saveKeyFrame(0);
    object->vertices[1]->setEditableControlPoint(true);
    ASSERT_NE(object->vertices[1]->dummy, nullptr);
    addAnimated(1, 1, [](int) { return 5.0f; });
    drawn()->frameEnd = 60;
    const qint64 before = CMemoryBudget::DocumentBytes(*drawn());
    auto expectNoBlocks = [&](int frames) {
        ASSERT_EQ(frame()->getCount(), 3);
        for (C2DMesh* each : frame()->meshes)
            for (C2DVertex* v : each->vertices) {
                EXPECT_EQ(v->keyframes.size(), frames);
                EXPECT_FALSE(v->keyframes.hasBlock());
            }
        EXPECT_EQ(CMemoryBudget::DocumentBytes(*drawn()), before);
    };

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::setActiveWindow(window.get());
    ruler->setFocus();
    for (int step = 0; step < 40; ++step)
        QTest::keyClick(ruler, Qt::Key_Right);
    ASSERT_EQ(drawn()->currentFrame, 40);
    expectNoBlocks(41);
    QTest::keyClick(ruler, Qt::Key_Left);
    EXPECT_EQ(drawn()->currentFrame, 39);
    expectNoBlocks(41);
    EXPECT_FLOAT_EQ(object->vertices[2]->x, 1700);
    EXPECT_FLOAT_EQ(object->vertices[2]->pen->width, 12);
    window->hide();
}

TEST_F(Player, MarkerJumpsGoToTheNearestMarker)
{
    addAnimated(1, 50, [](int f) { return float(f); });
    for (qint64 f : {5, 40, 12})
        addMarker(f);
    window->goToFrame(12, false, false, false, false);
    window->onNextKeyFrame();
    EXPECT_EQ(drawn()->currentFrame, 40);
    window->onNextKeyFrame();
    EXPECT_EQ(drawn()->currentFrame, 40);
    window->onPriorKeyFrame();
    EXPECT_EQ(drawn()->currentFrame, 12);
    window->onPriorKeyFrame();
    EXPECT_EQ(drawn()->currentFrame, 5);
    window->onPriorKeyFrame();
    EXPECT_EQ(drawn()->currentFrame, 5);
}

TEST_F(Player, InsertKeyFrameTogglesTheMarkerOfTheCurrentFrame)
{
    drawn()->currentFrame = 7;
    window->insertKeyFrame();
    ASSERT_EQ(drawn()->keyFrames.size(), 1);
    EXPECT_EQ(drawn()->keyFrames[0].frame, 7);
    EXPECT_EQ(drawn()->keyFrames[0].interpolationType, 0);
    window->insertKeyFrame();
    EXPECT_TRUE(drawn()->keyFrames.isEmpty());

    addMarker(7, 2);
    addMarker(9, 1);
    window->insertKeyFrame();
    window->insertKeyFrame();
    EXPECT_EQ(markerFrames(), (QVector<qint64>{9, 7}));
    EXPECT_EQ(drawn()->keyFrames[1].interpolationType, 0);
    EXPECT_FALSE(drawn()->hasChanges());
}

TEST_F(Player, PlayFromBeforeTheRangeVisitsTheRangeStart)
{
    C2DMesh* object = addAnimated(1, 20, [](int f) { return float(f); });
    window->goToFrame(3, false, false, false, false);
    drawn()->frameStart = 10;
    object->vertices[0]->x = 333;   // an edit on frame 3

    window->play(33);
    EXPECT_TRUE(window->isPlaying());
    EXPECT_EQ(drawn()->currentFrame, 10);
    EXPECT_FALSE(area->isEnabled());
    // Frame 3 keeps its edit; frame 10 keeps its own state.
    EXPECT_FLOAT_EQ(storedX(object, 3), 333);
    EXPECT_FLOAT_EQ(storedX(object, 10), 10);
    EXPECT_FLOAT_EQ(object->vertices[0]->x, 10);
    window->onAnimationNextFrame();
    EXPECT_EQ(drawn()->currentFrame, 11);
    EXPECT_FLOAT_EQ(storedX(object, 10), 10);

    // A second play changes nothing, not even the interval.
    window->play(500);
    EXPECT_EQ(window->getPlayerInterval(), 33);
    window->stop();
    EXPECT_TRUE(area->isEnabled());
    EXPECT_EQ(drawn()->currentFrame, 11);
    EXPECT_FALSE(drawn()->hasChanges());
}

struct IntervalCase {
    qint64 rate;
    int interval;
};

class PlayInterval : public TimelineTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(PlayInterval, IsTheWholeMillisecondsOfOneFrame)
{
    drawn()->frameRate = GetParam().rate;
    window->playOrStop();
    EXPECT_TRUE(window->isPlaying());
    EXPECT_EQ(window->getPlayerInterval(), GetParam().interval);
    window->playOrStop();
    EXPECT_FALSE(window->isPlaying());
}

// A rate of 0 or less (a damaged document) plays at one frame a second.
INSTANTIATE_TEST_SUITE_P(Rates, PlayInterval,
                         ::testing::Values(IntervalCase{30, 33}, IntervalCase{24, 41}, IntervalCase{25, 40},
                                           IntervalCase{1, 1000}, IntervalCase{0, 1000}, IntervalCase{-4, 1000}));

TEST_F(Player, SyncedPlayShowsTheFrameOfTheWallClock)
{
    addAnimated(1, 101, [](int f) { return float(f); });
    settings->setPlayIsSynchedToFps(true);
    QElapsedTimer clock;
    window->play(33);
    clock.start();
    QTest::qWait(250);
    const qint64 before = clock.elapsed();
    window->onAnimationNextFrame();
    const qint64 after = clock.elapsed();
    EXPECT_GE(drawn()->currentFrame, before / 33 - 1);
    EXPECT_LE(drawn()->currentFrame, after / 33 + 1);
    // No tick stored a snapshot.
    EXPECT_FALSE(drawn()->hasChanges());

    // Past the end the play wraps to the range's start.
    window->stop();
    drawn()->frameStart = 2;
    drawn()->frameEnd = 3;
    window->goToFrame(2, false, false, false, false);
    window->play(33);
    QTest::qWait(200);
    window->onAnimationNextFrame();
    EXPECT_EQ(drawn()->currentFrame, 2);
    window->stop();
}

TEST_F(Player, ASyncedSeekRebasesTheClockOnTheFrameItVisited)
{
    C2DMesh* object = addAnimated(1, 101, [](int f) { return float(f); });
    settings->setPlayIsSynchedToFps(true);
    window->goToFrame(50, false, false, false, false);
    window->play(33);
    // A seek left of frame 0 (the ruler scrolled) visits the range start.
    window->goToFrame(-3, false, true, true, false);
    window->onTimelineSeekToFrame(-3.4);
    EXPECT_EQ(drawn()->currentFrame, 0);
    window->onAnimationNextFrame();
    EXPECT_GE(drawn()->currentFrame, 0);
    EXPECT_LE(drawn()->currentFrame, 2);
    // And one beyond the end visits the end.
    window->goToFrame(150, false, true, true, false);
    window->onTimelineSeekToFrame(150.0);
    EXPECT_EQ(drawn()->currentFrame, 100);
    window->stop();
    for (int f = 0; f <= 100; ++f)
        ASSERT_FLOAT_EQ(storedX(object, f), float(f)) << "frame " << f;
    EXPECT_EQ(object->vertices[0]->keyframes.size(), 101);
}

TEST_F(Player, GoToBeginningAndEndStopFirst)
{
    addAnimated(1, 101, [](int f) { return float(f); });
    drawn()->frameStart = 10;
    window->goToFrame(40, false, false, false, false);
    window->play(33);
    window->goToBeginning();
    EXPECT_FALSE(window->isPlaying());
    EXPECT_EQ(drawn()->currentFrame, 10);
    // At the start, the start frame is the lower bound again.
    window->goToBeginning();
    EXPECT_EQ(drawn()->currentFrame, 10);
    window->goToEnd();
    EXPECT_EQ(drawn()->currentFrame, 100);
}

TEST_F(Player, StartAndEndNeverCross)
{
    EXPECT_FALSE(window->setCurrentFrameStart(101));
    EXPECT_TRUE(window->setCurrentFrameStart(10));
    EXPECT_FALSE(window->setCurrentFrameEnd(5));
    EXPECT_EQ(drawn()->frameEnd, 100);
    EXPECT_TRUE(window->setCurrentFrameEnd(10));
    EXPECT_EQ(window->getCurrentFrameStart(), 10);
    EXPECT_EQ(window->getCurrentFrameEnd(), 10);
    // The audio row learns the new length (end / rate).
    EXPECT_FLOAT_EQ(panel->getViewer()->getDuration(), 10.0f / 30.0f);
}

TEST_F(Player, SelectedObjectsStoreAndLoadOneFrame)
{
    C2DMesh* chosen = addAnimated(2, 3, [](int f) { return float(f); });
    C2DMesh* other = addAnimated(2, 3, [](int f) { return 50.0f + f; });
    selectAll(chosen);
    chosen->vertices[0]->x = 900;
    other->vertices[0]->x = 901;
    window->saveSelectedKeyFrame(2);
    EXPECT_FLOAT_EQ(storedX(chosen, 2), 900);
    EXPECT_FLOAT_EQ(storedX(other, 2), 52);
    window->loadSelectedKeyFrame(7);
    EXPECT_EQ(chosen->vertices[0]->keyframes.size(), 8);
    EXPECT_FLOAT_EQ(chosen->vertices[0]->x, 900);
    EXPECT_FLOAT_EQ(other->vertices[0]->x, 901);
}

} // namespace
