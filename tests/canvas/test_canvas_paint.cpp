#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>
#include <algorithm>
#include <utility>
#include <cmath>
#include <vector>

#include "support/FakePromptService.h"
#include "CanvasFixture.h"
#include "support/GlFixture.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "renderers/CPainter.h"

// A shown canvas: the OpenGL start has run and every frame is drawn through
// the real pass. Pixels are read back from the widget after a frame.
class CanvasPaint : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        showCentredCanvas(area);
    }

    C2DMeshRender* pen() const { return area->getMeshRenderByKind(100); }

    // Dark pixels along the page's top edge (screen y 48.75 for the default
    // page in 400 x 300) where the page below is white.
    static int darkPixelsAlongTopEdge(const QImage& image)
    {
        int dark = 0;
        for (int x = 25; x < 375; ++x)
            if (image.pixelColor(x, 48).lightness() < 120 && image.pixelColor(x, 51).lightness() > 240)
                ++dark;
        return dark;
    }
};

TEST_F(CanvasPaint, DrawsTheBackgroundThePageAndItsDottedContour)
{
    const QImage image = frameImage(area);
    ASSERT_EQ(image.size(), QSize(400, 300));
    // 1920 x 1080 in 400 x 300: scale 0.1875, page from (20, 48.75) to (380, 251.25).
    EXPECT_TRUE(colorNear(image.pixel(200, 150), qRgb(255, 255, 255)));
    const QColor outside = image.pixelColor(5, 5);
    EXPECT_LT(outside.red(), 80);
    EXPECT_GT(outside.red(), 50);

    // The contour: inverse of the white page (black) at alpha 200, dashed
    // along the top edge of the page.
    const int dark = darkPixelsAlongTopEdge(image);
    EXPECT_GT(dark, 40);
    EXPECT_LT(dark, 300);

    settings->setDrawPageDottedContour(false);
    const QImage plain = frameImage(area);
    EXPECT_EQ(darkPixelsAlongTopEdge(plain), 0);
}

TEST_F(CanvasPaint, ATransparentPageShowsTheCheckerboard)
{
    drawn()->backgroundColor = QColor(255, 255, 255, 128);
    area->refresh(true);
    const QImage image = frameImage(area);
    std::vector<int> greys;
    for (int x = 100; x < 140; ++x)
        greys.push_back(image.pixelColor(x, 150).red());
    int light = 0;
    int darker = 0;
    for (int g : greys) {
        light += g >= 226 ? 1 : 0;
        darker += g >= 200 && g <= 214 ? 1 : 0;
    }
    EXPECT_GT(light, 5);
    EXPECT_GT(darker, 5);
}

TEST_F(CanvasPaint, ReusesTheFrozenLayerUntilItIsInvalidated)
{
    frameImage(area);
    // The page base lives in the frozen layer: a change the canvas is not
    // told about keeps the cached picture...
    drawn()->backgroundColor = QColor(200, 30, 30);
    EXPECT_TRUE(colorNear(frameImage(area).pixel(200, 150), qRgb(255, 255, 255)));
    // ...until the layer is invalidated.
    area->refresh(true);
    EXPECT_TRUE(colorNear(frameImage(area).pixel(200, 150), qRgb(200, 30, 30)));
    // Moving the view rebuilds it as well.
    drawn()->backgroundColor = QColor(30, 200, 30);
    area->offsetX += 1;
    EXPECT_TRUE(colorNear(frameImage(area).pixel(200, 150), qRgb(30, 200, 30)));
}

TEST_F(CanvasPaint, ClosingThePreferencesDrawsTheFrozenLayerAgain)
{
    frameImage(area);
    // Cancelled or accepted, the next frame is drawn in full: a change the
    // canvas was not told about shows.
    const std::pair<int, QRgb> closings[] = {{int(QDialog::Rejected), qRgb(200, 30, 30)},
                                             {int(QDialog::Accepted), qRgb(30, 200, 30)}};
    for (const auto& closing : closings) {
        drawn()->backgroundColor = QColor(closing.second);
        QStringList shown;
        FakePromptService prompts;
        prompts.exec = [&](QDialog* dialog) {
            shown << dialog->windowTitle();
            return closing.first;
        };
        ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "onPreferencesActionTriggered"));
        EXPECT_EQ(shown, QStringList{"Preferences"});
        const QRgb pixel = frameImage(area).pixel(200, 150);
        EXPECT_TRUE(colorNear(pixel, closing.second)) << closing.first << " " << std::hex << pixel;
    }
}

TEST_F(CanvasPaint, FrozenLayerIndexFollowsTheSelectionAndTheForcedIndex)
{
    std::vector<C2DMesh*> objects;
    for (int i = 0; i < 10; ++i)
        objects.push_back(addObject(pen(), {{float(10 * i), 10}, {float(10 * i + 5), 20}}));

    frameImage(area);
    EXPECT_EQ(area->getLastFrozenLayerIndex(), 9);
    area->addMeshToSelection(objects[9], false, false, false);
    frameImage(area);
    EXPECT_EQ(area->getLastFrozenLayerIndex(), 9);
    area->clearSelection();
    area->addVertexToSelection(objects[3]->get(1), false);
    area->addVertexToSelection(objects[7]->get(0), false);
    frameImage(area);
    EXPECT_EQ(area->getLastFrozenLayerIndex(), 3);

    // A full redraw rebuilds the frozen layer by the selection at once...
    area->refresh(true);
    frameImage(area);
    EXPECT_EQ(area->getLastFrozenLayerIndex(), 3);
    EXPECT_EQ(area->getMeshForcedRenderingIndex(), -1);
    // ...but while the player runs it draws everything live.
    window->play(1e8);
    area->refresh(true);
    frameImage(area);
    EXPECT_EQ(area->getLastFrozenLayerIndex(), 0);
    window->stop();
    frameImage(area);
    EXPECT_EQ(area->getLastFrozenLayerIndex(), 3);
}

TEST_F(CanvasPaint, DegenerateGridAndPageStillDraw)
{
    drawn()->isGridEnabled = true;
    drawn()->gridTileSize = QSize(0, -5);
    drawn()->gridColor = QColor(255, 0, 0);
    frameImage(area);   // must return
    drawn()->gridTileSize = QSize(50, 50);
    const QImage withGrid = frameImage(area);
    // Vertical grid line at document x = 50 -> screen 20 + 9.375.
    const QColor line = withGrid.pixelColor(29, 150);
    EXPECT_GT(line.red(), line.green() + 40);
    drawn()->width = 0;
    drawn()->height = 0;
    area->centerDrawn();
    frameImage(area);
}

TEST_F(CanvasPaint, SpotlightLocksEverythingElseAndComesBack)
{
    C2DMesh* a = addObject(pen(), {{0, 0}, {10, 0}});
    C2DMesh* b = addObject(pen(), {{30, 0}, {40, 0}});
    area->addMeshToSelection(a, false, false, false);
    area->swapSpotlightState(false);
    EXPECT_TRUE(area->isInSpotlightMode());
    EXPECT_EQ(drawn()->changes.size(), 1);
    EXPECT_FALSE(a->get(0)->isLocked);
    EXPECT_TRUE(b->get(0)->isLocked);
    EXPECT_TRUE(b->get(1)->isLocked);
    EXPECT_EQ(area->selectionStore->getCount(), 0);
    frameImage(area);

    area->swapSpotlightState(true);
    EXPECT_FALSE(area->isInSpotlightMode());
    EXPECT_EQ(drawn()->changes.size(), 2);
    EXPECT_FALSE(b->get(0)->isLocked);
    EXPECT_TRUE(drawn()->groups.empty());
}

TEST_F(CanvasPaint, FrameBoundsOfAnEmptyFrameAreInverted)
{
    const QRectF empty = area->getCurrentFrameBounds();
    EXPECT_DOUBLE_EQ(empty.left(), 2147483648.0);
    EXPECT_DOUBLE_EQ(empty.width(), -4294967296.0);

    area->scale = 2;
    area->offsetX = 5;
    area->offsetY = 0;
    addObject(pen(), {{0, 0}, {10, 4}});
    const QRectF bounds = area->getCurrentFrameBounds();
    EXPECT_DOUBLE_EQ(bounds.left(), 5.0);
    EXPECT_DOUBLE_EQ(bounds.width(), 20.0);
    EXPECT_DOUBLE_EQ(bounds.height(), 8.0);
}

TEST_F(CanvasPaint, DrawsAStrokeOnThePageThroughItsRenderer)
{
    C2DMeshRender* tool = pen();
    C2DMesh* stroke = tool->createMesh();
    CPen strokePen;
    strokePen.color = QColor(0, 0, 0);
    strokePen.width = 40;
    for (float x : {200.0f, 950.0f, 1700.0f})
        stroke->addPoint(x, 540, &strokePen, -1);
    frame()->add(stroke);
    area->refresh(true);
    const QImage image = frameImage(area);
    // Document y 540 is screen y 150; x 950 is screen 198.1.
    EXPECT_LT(image.pixelColor(198, 150).lightness(), 100);
    EXPECT_LT(image.pixelColor(100, 150).lightness(), 100);
    EXPECT_TRUE(colorNear(image.pixel(198, 120), qRgb(255, 255, 255)));
    EXPECT_TRUE(colorNear(image.pixel(198, 180), qRgb(255, 255, 255)));
    // Beyond the stroke's ends the page is untouched.
    EXPECT_TRUE(colorNear(image.pixel(40, 150), qRgb(255, 255, 255)));
    EXPECT_TRUE(colorNear(image.pixel(360, 150), qRgb(255, 255, 255)));

    // An absent object is not drawn.
    stroke->isInvalid = true;
    area->refresh(true);
    EXPECT_TRUE(colorNear(frameImage(area).pixel(198, 150), qRgb(255, 255, 255)));
}

// Every composition road (both rendering profiles, with and without glare
// and colour effects) brings the page and the stroke to the screen.
struct CompositionCase {
    bool highProfile;
    bool glare;
    bool effects;
};

class CanvasComposition : public CanvasPaint, public ::testing::WithParamInterface<CompositionCase>
{
protected:
    void SetUp() override
    {
        startInProfile(GetParam().highProfile);
        CanvasPaint::SetUp();
    }
};

TEST_P(CanvasComposition, ShowsThePageAndAStroke)
{
    ASSERT_EQ(CVeluminaSettings::isHighProfile(), GetParam().highProfile);
    EXPECT_EQ(area->lowProfileRendering, !GetParam().highProfile);
    // The start drew its first frame without the painters of the effects,
    // the glare and the export.
    for (CPainter* later : {area->secondaryPainter, area->effectsPainter, area->brightPassPainter, area->blurPainter})
        EXPECT_EQ(later, nullptr);
    EXPECT_EQ(area->exportFramebuffer, nullptr);
    drawn()->postEffects.setIsGlare(GetParam().glare);
    drawn()->postEffects.setIsSaturate(GetParam().effects);
    drawn()->postEffects.setIsExposure(GetParam().effects);

    C2DMesh* stroke = pen()->createMesh();
    CPen strokePen;
    strokePen.color = QColor(0, 0, 0);
    strokePen.width = 40;
    for (float x : {200.0f, 950.0f, 1700.0f})
        stroke->addPoint(x, 540, &strokePen, -1);
    frame()->add(stroke);
    area->refresh(true);
    const QImage image = frameImage(area);
    EXPECT_LT(image.pixelColor(198, 150).lightness(), 110);
    EXPECT_GT(image.pixelColor(198, 100).lightness(), 200);
    EXPECT_LT(image.pixelColor(5, 5).lightness(), 130);

    // That frame made what its road needs, and only that; the next frame,
    // drawn with them already there, is the same picture.
    const bool glare = GetParam().glare;
    const bool lowEffects = !GetParam().highProfile && (glare || GetParam().effects);
    EXPECT_EQ(area->secondaryPainter != nullptr, lowEffects);
    for (CPainter* glarePainter : {area->effectsPainter, area->brightPassPainter, area->blurPainter})
        EXPECT_EQ(glarePainter != nullptr, glare);
    EXPECT_EQ(area->exportFramebuffer, nullptr);
    area->refresh(true);
    EXPECT_EQ(frameImage(area), image);
}

INSTANTIATE_TEST_SUITE_P(Profiles, CanvasComposition,
                         ::testing::Values(CompositionCase{false, false, false}, CompositionCase{false, false, true},
                                           CompositionCase{false, true, false}, CompositionCase{true, false, false},
                                           CompositionCase{true, false, true}, CompositionCase{true, true, false}));

TEST_F(CanvasPaint, ThePlayingIconBlinksEvery500MillisecondsOfPlayerInterval)
{
    CTexture* first = area->shownPlayingTexture;
    ASSERT_NE(first, nullptr);
    window->playTimer.start(33);
    for (int repaint = 1; repaint <= 15; ++repaint)
        frameImage(area);
    EXPECT_EQ(area->shownPlayingTexture, first);
    frameImage(area);   // 16 x 33 = 528 ms
    EXPECT_NE(area->shownPlayingTexture, first);
    EXPECT_EQ(area->playingBlinkAccumulator, 0);
    window->playTimer.stop();
    frameImage(area);
    EXPECT_EQ(area->playingBlinkAccumulator, 0);
}

TEST_F(CanvasPaint, ReadsSceneColoursAtScreenPoints)
{
    drawn()->backgroundColor = QColor(10, 200, 90);
    area->refresh(true);
    frameImage(area);
    const QColor inside = area->getPixelColorAt(200, 150);
    EXPECT_NEAR(inside.red(), 10, 3);
    EXPECT_NEAR(inside.green(), 200, 3);
    EXPECT_NEAR(inside.blue(), 90, 3);
    EXPECT_FALSE(area->getPixelColorAt(-1, 5).isValid());
}

TEST(CanvasWithoutFramebuffers, StartsAndDrawsWithoutThem)
{
    CVeluminaSettings settings;
    CRenderWindow window;
    CRenderArea* area = detachCanvas(&window);
    // The framebuffers take the canvas's size, and the software driver
    // makes none this wide.
    showCanvas(area, QSize(32000, 8), CanvasNeeds::OpenGl);
    if (IsSkipped() || HasFatalFailure())
        return;
    EXPECT_FALSE(area->isRenderingReady());
    area->draw();
    area->refresh(true);
    EXPECT_FALSE(area->getPixelColorAt(10, 10).isValid());
    EXPECT_TRUE(area->renderMeshToImage({}).isNull());
    releaseCanvas(&window, area);
}
