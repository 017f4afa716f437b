// Stepping frame to frame with the player stopped repaints a page whose
// strokes all moved: their kept geometry is made anew (tessellated on worker
// threads) and gives the very pixels of drawing each frame without kept
// geometry, in both rendering profiles. The repaints that follow at that
// frame (a selection change, a full redraw) find every entry valid. Pens
// with noise and stamped pens, drawn in turn, sit between the others.
#include <gtest/gtest.h>

#include <cmath>

#include "CanvasFixture.h"
#include "PictureDifference.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "renderers/CCubicMeshRender.h"
#include "renderers/CStrokeGeometryCache.h"

class FrameSteps : public CanvasFixture, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        startInProfile(GetParam());
        CanvasFixture::SetUp();
        showCentredCanvas(area);
        if (IsSkipped() || HasFatalFailure())
            return;
        penRenderer = area->cubicMeshRender;
        ASSERT_NE(penRenderer, nullptr);
        CTexture* brush = drawn()->findTexture("brush");
        ASSERT_NE(brush, nullptr);
        for (int i = 0; i < 48; ++i) {
            const double a = i * 0.7;
            // Some strokes start off the canvas and step onto it.
            C2DMesh* object = addVariedStroke(i, QPointF(700 + 700 * std::cos(a), 540 + 450 * std::sin(a * 1.3)));
            objects.push_back(object);
            for (C2DVertex* v : object->vertices) {
                if (i % 11 == 3)
                    v->pen->noise = 4;
                if (i % 13 == 6) {
                    v->pen->texture = brush;
                    v->pen->textureName = brush->name;
                }
            }
            for (C2DVertex* v : object->vertices) {
                v->createNecessaryKeyFramesFor(LastFrame, false);
                for (int f = 1; f <= LastFrame; ++f) {
                    v->keyframes[f].x += float(f * 25 * std::sin(i));
                    v->keyframes[f].y += float(f * 30 * std::cos(i * 0.5));
                }
            }
        }
        drawn()->frameEnd = LastFrame;
    }

    void TearDown() override
    {
        CStrokeGeometryCache::setEnabled(true);
        CanvasFixture::TearDown();
    }

    // The frame as drawn afresh, without kept geometry.
    QImage freshImage()
    {
        CStrokeGeometryCache::setEnabled(false);
        area->refresh(true);
        const QImage image = frameImage(area);
        CStrokeGeometryCache::setEnabled(true);
        return image;
    }

    long long builds() { return penRenderer->getGeometryCache().builds(); }

    static constexpr int LastFrame = 3;
    CCubicMeshRender* penRenderer = nullptr;
    std::vector<C2DMesh*> objects;
};

TEST_P(FrameSteps, ShowThePixelsOfDrawingAfreshAndLeaveTheKeptGeometryValid)
{
    ASSERT_EQ(CVeluminaSettings::isHighProfile(), GetParam());
    frameImage(area);
    // Forward steps, a step back and a jump, as arrow keys and scrubbing do.
    for (long long frameNumber : {1, 2, 3, 2, 0}) {
        SCOPED_TRACE(frameNumber);
        const long long before = builds();
        window->goToFrame(frameNumber, false, true, false, false);
        const QImage stepped = frameImage(area);
        EXPECT_GT(builds(), before);

        const long long built = builds();
        area->selectionStore->addPoint(objects[30]->get(0));
        area->refresh(true);
        frameImage(area);
        area->clearSelection();
        area->refresh(true);
        const QImage again = frameImage(area);
        EXPECT_EQ(builds(), built);
        EXPECT_EQ(differingPixels(again, stepped, 0), 0);

        EXPECT_EQ(differingPixels(stepped, freshImage(), 0), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, FrameSteps, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "High" : "Low"; });
