// A played frame of many overlapping pen strokes, tessellated on worker
// threads, shows the very pixels of the same frame with the player stopped,
// where each stroke is drawn in turn. Strokes of every kind the pen makes
// (thin and wide lines, round joints, translucent soft discs, filled
// shapes) lie over each other, and pens with noise, drawn in turn while the
// others are tessellated apart, sit between them.
#include <gtest/gtest.h>

#include <cmath>

#include "CanvasFixture.h"
#include "PictureDifference.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"

class PlayedStrokes : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        showCentredCanvas(area);
        if (IsSkipped() || HasFatalFailure())
            return;
        const float widths[] = {1.5f, 3.0f, 6.0f, 14.0f};
        for (int i = 0; i < 48; ++i) {
            const double a = i * 0.7;
            const QPointF c(960 + 300 * std::cos(a), 540 + 200 * std::sin(a * 1.3));
            const QColor colour = QColor::fromHsv((i * 47) % 360, 200, 200, i % 3 == 0 ? 110 : 255);
            C2DMesh* object = addPenStroke({c, c + QPointF(180, 60), c + QPointF(260, -90), c + QPointF(420, 30)},
                                           colour, widths[i % 4]);
            if (i % 5 == 2) {
                object->isOpaque = true;
                object->setFillColor(QColor::fromHsv((i * 71) % 360, 120, 230, 180));
            }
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

TEST_F(PlayedStrokes, ShowThePixelsOfTheSameFrameWithThePlayerStopped)
{
    for (long long frameNumber : {1, 0}) {
        SCOPED_TRACE(frameNumber);
        window->play(1e8);
        window->goToFrame(frameNumber, false, true, false, false);
        const QImage played = frameImage(area);
        window->stop();
        area->refresh(true);
        const QImage stopped = frameImage(area);
        EXPECT_EQ(differingPixels(withoutPlayingIcon(played), withoutPlayingIcon(stopped), 0), 0);
    }
}
