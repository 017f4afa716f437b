// While the wheel turns or a pan drag runs, the canvas shows the picture of
// the objects the last true frame left, moved and scaled to the new view,
// instead of rebuilding the frozen layer; the true frame comes when the
// gesture rests or anything needs one.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QSettings>
#include <QWheelEvent>
#include <cstdlib>
#include <functional>
#include <tuple>

#include "CanvasFixture.h"
#include "PictureDifference.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"
#include "test_input_tools.h"

namespace {

// Objects of this renderer draw nothing; it counts how often it is asked.
class CountingRenderer : public C2DMeshRender
{
public:
    explicit CountingRenderer(CRenderArea* area)
        : C2DMeshRender(area)
    {
        kind = 4243;
    }
    void render(C2DMesh*) override { ++renders; }
    int renders = 0;
};

const QColor Fill(250, 220, 90);

bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12
           && std::abs(a.blue() - b.blue()) <= 12;
}

// The first pixel of the row, from the left, that shows the fill; -1 when
// none does.
int fillEdge(const QImage& image, int row)
{
    for (int x = 0; x < image.width(); ++x)
        if (near(image.pixelColor(x, row), Fill))
            return x;
    return -1;
}

} // namespace

class InterimView : public CanvasFixture
{
protected:
    void SetUp() override
    {
        QSettings file(CVeluminaSettings::GetApplicationSettingsFileName(), QSettings::IniFormat);
        file.setValue("useHighProfileRendering", highProfile);
        file.sync();
        CanvasFixture::SetUp();
        showCentredCanvas(area);
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(drawn()->width, 1920);
        ASSERT_EQ(drawn()->height, 1080);
        area->currentMeshRender = area->getDummyMeshRender();
        // A filled round shape at the bottom, objects that draw nothing
        // above it (enough for a full redraw to leave a copy of its
        // objects), and a top stroke drawn live, below the shape.
        C2DMesh* shape = addPenStroke({{300, 200}, {1500, 200}, {1500, 900}, {300, 900}}, QColor(0, 0, 0), 4);
        shape->isClosed = true;
        shape->isOpaque = true;
        shape->setFillColor(Fill);
        counter = new CountingRenderer(area);
        area->registerMeshRender(counter);
        for (int i = 0; i < 20; ++i)
            addObject(counter, {{10.0 + i, 10}, {20.0 + i, 20}});
        addPenStroke({{100, 1000}, {1800, 1040}}, QColor(40, 40, 160), 6);
    }

    void wheel(int delta)
    {
        const QPointF at(200, 150);
        QWheelEvent event(at, area->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &event);
    }

    // Three notches out, each with the interim picture shown.
    QImage zoomOutThreeNotches()
    {
        QImage shown;
        for (int i = 0; i < 3; ++i) {
            wheel(-120);
            shown = frameImage(area);
        }
        return shown;
    }

    CountingRenderer* counter = nullptr;
    bool highProfile = false;
};

// Arguments: whether the last true frame drew every object live (the bottom
// one selected, so the picture is a copy of that frame's objects) rather
// than most of them into the frozen layer; the high rendering profile.
class InterimPicture : public InterimView, public ::testing::WithParamInterface<std::tuple<bool, bool>>
{
protected:
    InterimPicture() { highProfile = std::get<1>(GetParam()); }
    bool everyObjectLive() const { return std::get<0>(GetParam()); }
};

TEST_P(InterimPicture, ANotchShowsTheOldPictureScaledWithoutRebuildingTheFrozenLayer)
{
    frameImage(area);
    frameImage(area);
    if (everyObjectLive())
        area->addMeshToSelection(frame()->meshes[0], false, false, false);
    const QImage before = frameImage(area);
    const CRenderArea::FrozenLayerCache built = area->frozenLayerCache;
    const float oldScale = area->scale;
    counter->renders = 0;

    const QImage shown = zoomOutThreeNotches();
    EXPECT_TRUE(area->isShowingInterimPicture());
    EXPECT_NEAR(area->scale, oldScale / (1.15f * 1.15f * 1.15f), 1e-6);
    // The frozen layer is as the true frame left it, and the objects the
    // picture holds are not drawn again.
    EXPECT_EQ(area->frozenLayerCache.lastAutoFreezeIndex, built.lastAutoFreezeIndex);
    EXPECT_EQ(area->frozenLayerCache.lastScale, built.lastScale);
    EXPECT_EQ(area->frozenLayerCache.lastSx, built.lastSx);
    EXPECT_EQ(counter->renders, 0);

    // On the row through the zoom's centre the shape's left edge moved
    // towards the centre with the scale.
    const int edge = fillEdge(before, 150);
    ASSERT_GT(edge, 0);
    ASSERT_LT(edge, 150);
    const float scaled = 200 + float(edge - 200) * area->scale / oldScale;
    EXPECT_NEAR(fillEdge(shown, 150), scaled, 2.0);
}

INSTANTIATE_TEST_SUITE_P(FromTheFrozenLayerOrTheObjectsCopy, InterimPicture,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()));

TEST_F(InterimView, SettlingDrawsEveryObjectAnewWithTheFreshPixels)
{
    frameImage(area);
    frameImage(area);
    zoomOutThreeNotches();
    counter->renders = 0;

    area->settleView();
    EXPECT_FALSE(area->isShowingInterimPicture());
    const QImage settled = frameImage(area);
    // The wheel's full redraw: every object drawn once at the new view, the
    // ones below the top into the frozen layer.
    EXPECT_EQ(area->getLastFrozenLayerIndex(), 21);
    EXPECT_EQ(counter->renders, 20);
    EXPECT_EQ(area->frozenLayerCache.lastScale, area->scale);

    area->refresh(true);
    EXPECT_EQ(differingPixels(settled, frameImage(area), 0), 0);
    // Settling twice owes nothing more.
    area->settleView();
    EXPECT_EQ(area->getMeshForcedRenderingIndex(), -1);
}

// A full redraw draws each object once: a frame step where the objects
// move, the wheel's settle or a full refresh builds the frozen layer that
// the repaints after it reuse, with the pixels the layer rebuilt at the next
// repaint used to give. While the player runs every frame is drawn live and
// the layer waits until it stops.
TEST_F(InterimView, AShownFrameDrawsEachObjectOnce)
{
    frameImage(area);
    frameImage(area);
    const struct {
        const char* name;
        std::function<void()> act;
    } fullRedraws[] = {
        {"frame step",
         [this] {
             // Every object a little lower at frame 1.
             for (C2DMesh* object : area->getKeyFrame()->meshes)
                 for (C2DVertex* v : object->vertices) {
                     ASSERT_TRUE(v->createNecessaryKeyFramesFor(1, false));
                     v->keyframes[1].y += 5;
                 }
             window->onNextFrame();
         }},
        {"wheel settle",
         [this] {
             wheel(-120);
             frameImage(area);
             area->settleView();
         }},
        {"full refresh", [this] { area->refresh(true); }},
    };
    for (const auto& redraw : fullRedraws) {
        SCOPED_TRACE(redraw.name);
        redraw.act();
        counter->renders = 0;
        const QImage shown = frameImage(area);
        EXPECT_EQ(counter->renders, 20);
        frameImage(area);
        EXPECT_EQ(counter->renders, 20);
        area->invalidateFrozenLayer();
        EXPECT_EQ(differingPixels(shown, frameImage(area), 0), 0);
    }

    window->play(1e8);
    counter->renders = 0;
    for (int frame = 0; frame < 3; ++frame) {
        window->onPriorFrame();
        frameImage(area);
        EXPECT_EQ(area->getLastFrozenLayerIndex(), 0);
    }
    EXPECT_EQ(counter->renders, 60);
    window->stop();
    frameImage(area);
    frameImage(area);
    EXPECT_EQ(counter->renders, 80);
}

struct Trigger
{
    const char* name;
    std::function<void(CRenderArea*)> act;
    // The frozen-layer index of the true frame that follows.
    long long index;
};

class TrueFrameTrigger : public InterimView, public ::testing::WithParamInterface<Trigger>
{
};

TEST_P(TrueFrameTrigger, SettlesTheViewFirst)
{
    frameImage(area);
    frameImage(area);
    wheel(120);
    frameImage(area);
    ASSERT_TRUE(area->isShowingInterimPicture());

    GetParam().act(area);
    frameImage(area);
    EXPECT_FALSE(area->isShowingInterimPicture());
    EXPECT_EQ(area->getLastFrozenLayerIndex(), GetParam().index);
    EXPECT_EQ(area->frozenLayerCache.lastScale, area->scale);
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, TrueFrameTrigger,
    ::testing::Values(
        Trigger{"Press",
                [](CRenderArea* a) {
                    sendMouse(a, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
                    EXPECT_FALSE(a->isShowingInterimPicture());
                },
                22},
        Trigger{"Key",
                [](CRenderArea* a) {
                    QKeyEvent key(QEvent::KeyPress, Qt::Key_F35, Qt::NoModifier);
                    a->dokeyDown(&key);
                    EXPECT_FALSE(a->isShowingInterimPicture());
                },
                21},
        Trigger{"ToolChange", [](CRenderArea* a) { a->setCurrentMeshRender(a->panMeshRender); }, 21},
        Trigger{"EditMode", [](CRenderArea* a) { a->swapEditMode(); }, 21},
        Trigger{"FullRefresh", [](CRenderArea* a) { a->refresh(true); }, 21},
        Trigger{"Resize", [](CRenderArea* a) { a->resize(420, 310); }, 21},
        // A colour picked from the canvas comes from the true frame.
        Trigger{"ColourPick",
                [](CRenderArea* a) {
                    EXPECT_TRUE(a->getPixelColorAt(200, 150).isValid());
                    EXPECT_EQ(a->getLastFrozenLayerIndex(), 21);
                },
                21},
        Trigger{"OffScreenRender", [](CRenderArea* a) { EXPECT_FALSE(a->renderMeshToImage({}).isNull()); }, 21},
        // Edits that only mark the frozen layer or force an index are seen
        // when the frame is drawn; a later forced index holds. A true frame
        // draws the objects below the top one into the frozen layer.
        Trigger{"FrozenLayerMarkedStale", [](CRenderArea* a) { a->invalidateFrozenLayer(); }, 21},
        Trigger{"ForcedIndex", [](CRenderArea* a) { a->setMeshForcedRenderingIndex(5); }, 5}),
    [](const ::testing::TestParamInfo<Trigger>& info) { return std::string(info.param.name); });

// Argument: true for a drag with the pan tool, false for a middle-button drag.
class PanDrag : public InterimView, public ::testing::WithParamInterface<bool>
{
};

TEST_P(PanDrag, MovesThePictureAndSettlesOnRelease)
{
    const Qt::MouseButton button = GetParam() ? Qt::LeftButton : Qt::MiddleButton;
    if (GetParam())
        area->setCurrentMeshRender(area->panMeshRender);
    frameImage(area);
    frameImage(area);
    const QImage before = frameImage(area);
    const CRenderArea::FrozenLayerCache built = area->frozenLayerCache;
    const float oldX = area->offsetX;

    sendMouse(area, QEvent::MouseButtonPress, {200, 150}, button, button);
    sendMouse(area, QEvent::MouseMove, {230, 140}, Qt::NoButton, button);
    sendMouse(area, QEvent::MouseMove, {250, 135}, Qt::NoButton, button);
    counter->renders = 0;
    const QImage shown = frameImage(area);
    EXPECT_TRUE(area->isShowingInterimPicture());
    EXPECT_FLOAT_EQ(area->offsetX, oldX + 50);
    EXPECT_EQ(area->frozenLayerCache.lastSx, built.lastSx);
    EXPECT_EQ(counter->renders, 0);
    // The shape moved with the pointer, by (50, -15).
    const int edge = fillEdge(before, 150);
    ASSERT_GT(edge, 0);
    EXPECT_NEAR(fillEdge(shown, 135), edge + 50, 1.0);

    sendMouse(area, QEvent::MouseButtonRelease, {250, 135}, button, Qt::NoButton);
    EXPECT_FALSE(area->isShowingInterimPicture());
    frameImage(area);
    // A pan owes no full redraw: the frozen layer is rebuilt at the new view.
    EXPECT_EQ(area->frozenLayerCache.lastSx, area->offsetX);
    EXPECT_EQ(area->getLastFrozenLayerIndex(), 21);
}

INSTANTIATE_TEST_SUITE_P(PanToolOrMiddleButton, PanDrag, ::testing::Bool());
