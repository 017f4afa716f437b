// A played frame of many overlapping pen strokes, tessellated on worker
// threads, shows the very pixels of the same frame with the player stopped,
// where each stroke is drawn in turn, in both rendering profiles. Strokes of
// every kind the pen makes (thin and wide lines, round joints, translucent
// soft discs, filled shapes) lie over each other, and pens with noise, drawn
// in turn while the others are tessellated apart, sit between them.
#include <gtest/gtest.h>

#include <cmath>

#include "CanvasFixture.h"
#include "PictureDifference.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"

namespace {

struct Profile {
    bool high;
    int tolerance;   // levels of 255 a pixel may differ by
};

} // namespace

class PlayedStrokes : public CanvasFixture, public ::testing::WithParamInterface<Profile>
{
protected:
    void SetUp() override
    {
        startInProfile(GetParam().high);
        CanvasFixture::SetUp();
        showCentredCanvas(area);
        if (IsSkipped() || HasFatalFailure())
            return;
        for (int i = 0; i < 48; ++i) {
            const double a = i * 0.7;
            C2DMesh* object = addVariedStroke(i, QPointF(960 + 300 * std::cos(a), 540 + 200 * std::sin(a * 1.3)));
            if (i % 7 == 3)
                for (C2DVertex* v : object->vertices)
                    v->pen->noise = 4;
            for (C2DVertex* v : object->vertices) {
                v->createNecessaryKeyFramesFor(1, false);
                v->saveToKeyFrame(1);
                v->keyframes[1].x += float(30 * std::sin(i));
                v->keyframes[1].y += float(40 * std::cos(i * 0.5));
            }
        }
        drawn()->frameEnd = 1;
    }
};

TEST_P(PlayedStrokes, ShowThePixelsOfTheSameFrameWithThePlayerStopped)
{
    ASSERT_EQ(CVeluminaSettings::isHighProfile(), GetParam().high);
    for (long long frameNumber : {1, 0}) {
        SCOPED_TRACE(frameNumber);
        window->play(1e8);
        window->goToFrame(frameNumber, false, true, false, false);
        const QImage played = frameImage(area);
        window->stop();
        area->refresh(true);
        const QImage stopped = frameImage(area);
        EXPECT_EQ(differingPixels(withoutPlayingIcon(played), withoutPlayingIcon(stopped), GetParam().tolerance), 0);
    }
}

// In the high profile the stopped frame draws the objects below the last
// one into the frozen layer, whose samples are resolved before the last
// stroke blends over them: where its edges cross theirs, a few dozen pixels
// differ by up to 16 levels.
INSTANTIATE_TEST_SUITE_P(Profiles, PlayedStrokes, ::testing::Values(Profile{false, 0}, Profile{true, 16}),
                         [](const ::testing::TestParamInfo<Profile>& info) { return info.param.high ? "High" : "Low"; });
