// A frozen layer of many objects is drawn over several turns of the event
// loop; once the last turn is drawn the picture is the one a single pass
// draws, pixel for pixel. The high profile's multisampled layer is drawn
// in one turn.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "CanvasFixture.h"
#include "PictureDifference.h"

namespace {

class LayerFill : public CanvasFixture, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        startInProfile(GetParam());
        CanvasFixture::SetUp();
        showCentredCanvas(area);
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(CVeluminaSettings::isHighProfile(), GetParam());
        // Overlapping strokes of four widths, translucent ones and filled
        // ones among them, over the whole page.
        for (int i = 0; i < ObjectCount; ++i)
            addVariedStroke(i, QPointF(40 + (i * 37) % 1500, 60 + (i * 53) % 900));
    }

    void TearDown() override
    {
        CRenderArea::setLayerFillSliceMs(savedSliceMs);
        CanvasFixture::TearDown();
    }

    // Lets the turns of the fill run until it is whole; the turns counted.
    int finishFill()
    {
        int turns = 0;
        QElapsedTimer wait;
        wait.start();
        while (area->isFillingFrozenLayer() && wait.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            ++turns;
        }
        return turns;
    }

    // A frame drawn with every turn of its layer: the frame of the last.
    QImage wholePicture()
    {
        QImage picture = frameImage(area);
        while (area->isFillingFrozenLayer()) {
            finishFill();
            picture = frameImage(area);
        }
        return picture;
    }

    static constexpr int ObjectCount = 9000;
    const double savedSliceMs = CRenderArea::layerFillSliceMs();
};

} // namespace

TEST_P(LayerFill, EndsInTheSinglePassPixels)
{
    // One pass: a turn long enough for the whole layer.
    CRenderArea::setLayerFillSliceMs(1e9);
    area->refresh(true);
    const QImage single = frameImage(area);
    ASSERT_FALSE(area->isFillingFrozenLayer());

    // The shortest turns: the least objects each.
    CRenderArea::setLayerFillSliceMs(0);
    area->refresh(true);
    const QImage first = frameImage(area);
    if (GetParam()) {
        EXPECT_FALSE(area->isFillingFrozenLayer());
        EXPECT_EQ(differingPixels(first, single, 0), 0);
        return;
    }
    ASSERT_TRUE(area->isFillingFrozenLayer());
    EXPECT_GT(differingPixels(first, single, 8), 1000) << "the first turn shows only part of the layer";
    EXPECT_GT(finishFill(), 2);
    ASSERT_FALSE(area->isFillingFrozenLayer());
    EXPECT_EQ(differingPixels(frameImage(area), single, 0), 0);
    // The whole layer's picture is kept for the next repaint.
    EXPECT_EQ(differingPixels(frameImage(area), single, 0), 0);
    EXPECT_TRUE(area->showedKeptPicture());
}

// A change of the objects below the layer's index while the turns run
// makes the next frame draw the layer anew, from its first object.
TEST_P(LayerFill, StartsAgainWhenItsObjectsChange)
{
    if (GetParam())
        GTEST_SKIP() << "the high profile draws its layer in one turn";
    CRenderArea::setLayerFillSliceMs(0);
    area->refresh(true);
    frameImage(area);
    ASSERT_TRUE(area->isFillingFrozenLayer());
    QCoreApplication::processEvents();
    ASSERT_TRUE(area->isFillingFrozenLayer());
    // The first objects go, as Delete takes them.
    std::vector<C2DMesh*> gone(frame()->meshes.begin(), frame()->meshes.begin() + 3000);
    area->deleteObjects(gone);
    const QImage sliced = wholePicture();

    CRenderArea::setLayerFillSliceMs(1e9);
    area->refresh(true);
    EXPECT_EQ(differingPixels(sliced, frameImage(area), 0), 0);
}

INSTANTIATE_TEST_SUITE_P(EachProfile, LayerFill, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "High" : "Low"; });
