#include <gtest/gtest.h>

#include <QGLFramebufferObject>
#include <QSettings>
#include <QTest>

#include "CanvasFixture.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"
#include "renderers/CPainter.h"
#include "support/GlFixture.h"

// The canvas's off-screen framebuffers take the canvas's size, follow it
// when the window grows or shrinks, and take the largest screen's size
// while an off-screen rendering draws; in both rendering profiles, with and
// without the glare chain's painters.
struct FramebufferCase {
    bool highProfile;
    bool glare;
};

class CanvasFramebuffers : public CanvasFixture, public ::testing::WithParamInterface<FramebufferCase>
{
protected:
    void SetUp() override
    {
        QSettings file(CVeluminaSettings::GetApplicationSettingsFileName(), QSettings::IniFormat);
        file.setValue("useHighProfileRendering", GetParam().highProfile);
        file.sync();
        CanvasFixture::SetUp();
        showCentredCanvas(area);
        if (IsSkipped() || HasFatalFailure())
            return;
        drawn()->postEffects.setIsGlare(GetParam().glare);

        // A black stroke across the page's middle, into the frozen layer
        // below a second one that is drawn live.
        for (float y : {540.0f, 300.0f}) {
            C2DMesh* stroke = area->getMeshRenderByKind(100)->createMesh();
            strokePen.color = QColor(0, 0, 0);
            strokePen.width = 40;
            for (float x : {200.0f, 950.0f, 1700.0f})
                stroke->addPoint(x, y, &strokePen, -1);
            frame()->add(stroke);
        }
        area->refresh(true);
    }

    void TearDown() override
    {
        CanvasFixture::TearDown();
        QSettings file(CVeluminaSettings::GetApplicationSettingsFileName(), QSettings::IniFormat);
        file.remove("useHighProfileRendering");
    }

    void resizeCanvas(QSize size)
    {
        area->resize(size);
        QTest::qWait(50);
        ASSERT_EQ(area->size(), size);
    }

    // Every painter made so far draws into framebuffers of the canvas's
    // size and the margin.
    void expectFramebuffersOf(QSize canvas)
    {
        const QSize size = canvas + QSize(CRenderArea::FramebufferMargin, CRenderArea::FramebufferMargin);
        EXPECT_EQ(area->renderBackSize, size);
        for (CPainter* painter : {area->screenPainter, area->secondaryPainter, area->brightPassPainter,
                                  area->effectsPainter, area->blurPainter, area->frozenLayerPainter,
                                  area->scenePainter}) {
            if (!painter)
                continue;
            EXPECT_TRUE(painter->isValid());
            EXPECT_EQ(painter->getDraw_fbo()->size(), size);
            EXPECT_EQ(painter->getTexture_fbo()->size(), size);
        }
    }

    // Both strokes drawn over the white page at the canvas's current view,
    // up to the part of them farthest right.
    void expectTheStrokes()
    {
        const QImage image = frameImage(area);
        for (float y : {540.0f, 300.0f}) {
            const C2DVertex left = area->wtos(260, y);
            const C2DVertex right = area->wtos(1640, y);
            const C2DVertex above = area->wtos(950, y - 80);
            SCOPED_TRACE(y);
            EXPECT_LT(image.pixelColor(int(left.x), int(left.y)).lightness(), 110);
            EXPECT_LT(image.pixelColor(int(right.x), int(right.y)).lightness(), 110);
            EXPECT_TRUE(colorNear(image.pixel(int(above.x), int(above.y)), qRgb(255, 255, 255)));
        }
        // The gradient around the page.
        EXPECT_LT(image.pixelColor(3, 3).lightness(), 130);
    }

    CPen strokePen;
};

TEST_P(CanvasFramebuffers, FollowTheCanvasAsItGrowsAndShrinks)
{
    expectFramebuffersOf(QSize(400, 300));
    expectTheStrokes();

    // Growing: the page's right part lies beyond the old framebuffers.
    resizeCanvas(QSize(900, 560));
    expectFramebuffersOf(QSize(900, 560));
    EXPECT_GT(area->wtos(1640, 540).x, float(400 + CRenderArea::FramebufferMargin));
    expectTheStrokes();

    resizeCanvas(QSize(260, 180));
    expectFramebuffersOf(QSize(260, 180));
    expectTheStrokes();

    // A frame drawn again with nothing changed is the same picture.
    const QImage image = frameImage(area);
    EXPECT_EQ(frameImage(area), image);
}

TEST_P(CanvasFramebuffers, OffScreenRenderingsDrawAtTheScreensSizeWhateverTheCanvas)
{
    const QImage small = area->renderMeshToImage({});
    ASSERT_FALSE(small.isNull());
    EXPECT_EQ(small.size(), QSize(1920, 1080));
    // After the rendering the screen's size stays a moment, then the
    // canvas's returns.
    EXPECT_EQ(area->renderBackSize, area->exportBackSize);
    EXPECT_TRUE(QTest::qWaitFor([this] { return area->renderBackSize == area->canvasBackSize(); }, 10000));
    expectTheStrokes();

    resizeCanvas(QSize(700, 500));
    EXPECT_EQ(area->renderMeshToImage({}), small);
    EXPECT_TRUE(QTest::qWaitFor([this] { return area->renderBackSize == area->canvasBackSize(); }, 10000));
    expectTheStrokes();
}

INSTANTIATE_TEST_SUITE_P(Profiles, CanvasFramebuffers,
                         ::testing::Values(FramebufferCase{true, false}, FramebufferCase{true, true},
                                           FramebufferCase{false, false}, FramebufferCase{false, true}));
