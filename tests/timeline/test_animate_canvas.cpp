// Animating strokes on a shown canvas: every visit redraws the frame it
// entered (also the objects kept in the frozen layer), and an animation made
// with markers, a move on another frame and an eased interpolation plays,
// undoes and survives a save.
#include "TimelineFixture.h"

#include <QTemporaryDir>
#include <QTest>

#include "model/CPen.h"
#include "renderers/C2DMeshRender.h"
#include "support/GlFixture.h"

namespace {

class AnimateCanvas : public TimelineTest
{
protected:
    void SetUp() override
    {
        TimelineTest::SetUp();
        showCentredCanvas(area);
    }

    // A black horizontal pen stroke at document y, from x 200 to 1700
    // (screen y = 48.75 + y x 0.1875 in the 400 x 300 canvas).
    C2DMesh* stroke(float y)
    {
        C2DMesh* object = area->getMeshRenderByKind(100)->createMesh();
        CPen pen;
        pen.color = QColor(0, 0, 0);
        pen.width = 40;
        for (float x : {200.0f, 950.0f, 1700.0f})
            object->addPoint(x, y, &pen, -1);
        frame()->add(object);
        object->saveKeyFrame(0);
        return object;
    }

    static void moveBy(C2DMesh* object, float dy)
    {
        for (C2DVertex* v : object->vertices) {
            v->y += dy;
            v->cp1y += dy;
            v->cp2y += dy;
        }
    }

    static bool dark(const QImage& image, int x, int y) { return image.pixelColor(x, y).lightness() < 110; }
};

TEST_F(AnimateCanvas, AFrameStepRedrawsTheObjectsBelowTheEditedOne)
{
    C2DMesh* below = stroke(300);
    C2DMesh* edited = stroke(1000);
    // Frame 1: the lower stroke moves down the page.
    window->goToFrame(1, false, false, false, false);
    moveBy(below, 500);
    window->goToFrame(0, false, false, false, false);
    // The edited stroke is selected, so the one below it is kept in the
    // frozen layer.
    selectAll(edited);
    area->refresh(true);
    frameImage(area);
    QImage image = frameImage(area);
    ASSERT_GE(area->getLastFrozenLayerIndex(), 1);
    EXPECT_TRUE(dark(image, 198, 105));
    EXPECT_FALSE(dark(image, 198, 199));

    window->onNextFrame();
    image = frameImage(area);
    EXPECT_FALSE(dark(image, 198, 105));
    EXPECT_TRUE(dark(image, 198, 199));
    // Later frames, drawn from the rebuilt layer, agree.
    image = frameImage(area);
    EXPECT_FALSE(dark(image, 198, 105));
    EXPECT_TRUE(dark(image, 198, 199));

    window->onPriorFrame();
    image = frameImage(area);
    EXPECT_TRUE(dark(image, 198, 105));
    EXPECT_FALSE(dark(image, 198, 199));
}

TEST_F(AnimateCanvas, AnEasedMoveBetweenMarkersPlaysUndoesAndIsSaved)
{
    C2DMesh* object = stroke(300);
    selectAll(object);
    window->insertKeyFrame();   // marker at 0
    window->goToFrame(20, true, true, true, false);
    moveBy(object, 400);
    window->insertKeyFrame();   // marker at 20
    drawn()->keyFrames[0].interpolationType = CMathCommon::EaseIn;
    window->interpolateToCurrentFrame();
    EXPECT_FLOAT_EQ(object->vertices[0]->keyframes.at(10).y, 400);

    // Undo takes the interpolation back (frame 10 repeats frame 0 again),
    // keeping the move and the markers.
    ASSERT_TRUE(area->rollbackDrawn());
    object = frame()->get(0);
    EXPECT_FLOAT_EQ(object->vertices[0]->keyframes.at(10).y, 300);
    EXPECT_FLOAT_EQ(object->vertices[0]->keyframes.at(20).y, 700);
    EXPECT_EQ(markerFrames(), (QVector<qint64>{0, 20}));
    selectAll(object);
    window->interpolateToCurrentFrame();

    // Frame 10 is a quarter of the way down (ease in).
    window->goToFrame(10, false, true, false, false);
    EXPECT_FLOAT_EQ(object->vertices[0]->y, 400);
    QImage image = frameImage(area);
    EXPECT_TRUE(dark(image, 198, 124));   // 48.75 + 400 x 0.1875
    EXPECT_FALSE(dark(image, 198, 105));

    // The ruler shows the stroke's presence and both markers.
    const QImage ruler = this->ruler->grab().toImage();
    EXPECT_EQ(ruler.pixelColor(210, 37), QColor(128, 128, 0));
    EXPECT_EQ(ruler.pixelColor(403, 30), QColor(90, 90, 90));

    // Play runs through the frames.
    window->goToFrame(0, false, true, false, false);
    // The ticks are the test's own (the timer's would add frames).
    window->play(1000000);
    for (int tick = 0; tick < 5; ++tick) {
        // Each tick waits for the frame of the last one to be drawn.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->isShowingPlayedFrame(); }));
        window->onAnimationNextFrame();
    }
    EXPECT_EQ(drawn()->currentFrame, 5);
    window->stop();
    EXPECT_FLOAT_EQ(object->vertices[0]->y, 300 + 400 * 0.0625f);

    // Save and open keep frames and markers.
    QTemporaryDir dir;
    drawn()->filePath = dir.filePath("walk.vel");
    ASSERT_TRUE(drawn()->save());
    area->clearSelection();
    ASSERT_TRUE(drawn()->load(dir.filePath("walk.vel"), true)) << qPrintable(drawn()->getLastError());
    ASSERT_EQ(frame()->getCount(), 1);
    const C2DVertex* saved = frame()->get(0)->vertices[0];
    EXPECT_FLOAT_EQ(saved->keyframes.at(10).y, 400);
    EXPECT_FLOAT_EQ(saved->keyframes.at(20).y, 700);
    ASSERT_EQ(drawn()->tracks.size(), 1);
    ASSERT_EQ(drawn()->tracks[0].keyframes.size(), 2);
    EXPECT_EQ(drawn()->tracks[0].keyframes[0].interpolationType, int(CMathCommon::EaseIn));
}

} // namespace
