// A repaint with nothing changed shows the picture the repaint before kept;
// any change of what the frame is drawn from shows up at once.
#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>
#include <functional>

#include "CanvasFixture.h"
#include "PictureDifference.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"

class KeptPicture : public CanvasFixture
{
public:
    CRenderArea* canvas() const { return area; }
    CRenderWindow* mainWindow() const { return window.get(); }
    CDrawn* document() const { return drawn(); }

    C2DMesh* bottom = nullptr;
    C2DMesh* top = nullptr;

protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        showCentredCanvas(area);
        if (IsSkipped() || HasFatalFailure())
            return;
        // Two strokes, each with a second frame where it has moved; the
        // bottom one goes into the frozen layer, the top one is drawn live.
        bottom = addPenStroke({{300, 300}, {1500, 300}, {1500, 800}}, QColor(200, 30, 30), 24);
        top = addPenStroke({{200, 900}, {1700, 700}}, QColor(30, 30, 200), 16);
        for (C2DMesh* object : {bottom, top})
            for (C2DVertex* v : object->vertices) {
                v->createNecessaryKeyFramesFor(1, false);
                v->saveToKeyFrame(1);
                v->keyframes[1].y += 120;
            }
        drawn()->frameEnd = 1;
    }

    // The picture of a full redraw, every object drawn anew.
    QImage fullRedraw()
    {
        area->refresh(true);
        return frameImage(area);
    }
};

TEST_F(KeptPicture, ARepaintWithNothingChangedShowsTheFullRedrawsPixels)
{
    const QImage full = fullRedraw();
    EXPECT_FALSE(area->showedKeptPicture());
    for (int i = 0; i < 2; ++i) {
        const QImage idle = frameImage(area);
        EXPECT_TRUE(area->showedKeptPicture());
        EXPECT_EQ(differingPixels(idle, full, 0), 0);
    }
}

struct PictureChange {
    const char* name;
    std::function<void(KeptPicture*)> apply;
};

class KeptPictureChange : public KeptPicture, public ::testing::WithParamInterface<PictureChange>
{
public:
    static std::vector<PictureChange> changes()
    {
        return {
            {"EditOfTheLiveStroke", [](KeptPicture* t) { t->top->vertices[1]->y -= 150; }},
            // A frozen stroke's vertices are the layer's: an edit of them
            // rebuilds it, as the editing tools do.
            {"EditOfTheFrozenStroke",
             [](KeptPicture* t) {
                 t->bottom->vertices[1]->y -= 150;
                 t->canvas()->refresh(true);
             }},
            {"ColourOfTheLiveStroke",
             [](KeptPicture* t) {
                 for (C2DVertex* v : t->top->vertices)
                     v->color = QColor(30, 200, 30);
             }},
            {"FrameChange", [](KeptPicture* t) { t->mainWindow()->goToFrame(1, false, true, false, false); }},
            {"Zoom", [](KeptPicture* t) { t->canvas()->setZoomInOrOut(t->canvas()->scale * 1.3f, true); }},
            {"Pan", [](KeptPicture* t) { t->canvas()->offsetX += 37; }},
            {"SelectionInEditMode",
             [](KeptPicture* t) {
                 t->canvas()->setEditMode(true);
                 t->canvas()->addMeshToSelection(t->bottom, false, true, false);
             }},
            {"GridShown", [](KeptPicture* t) { t->document()->isGridEnabled = true; }},
            {"Resize",
             [](KeptPicture* t) {
                 t->canvas()->resize(460, 330);
                 QTest::qWait(50);
             }},
        };
    }
};

TEST_P(KeptPictureChange, ShowsUpAtTheNextRepaintAsAFullRedrawShowsIt)
{
    fullRedraw();
    const QImage before = frameImage(area);
    ASSERT_TRUE(area->showedKeptPicture());

    GetParam().apply(this);
    const QImage after = frameImage(area);
    EXPECT_GT(differingPixels(before, after, 8), 200);
    // Drawn with every object anew, the changed frame looks the same
    // (edges of the frozen layer may round a level apart).
    EXPECT_LE(differingPixels(after, fullRedraw(), 2), 0);
    // And the next repaint keeps what it shows.
    EXPECT_EQ(differingPixels(frameImage(area), after, 2), 0);
}

INSTANTIATE_TEST_SUITE_P(EachKind, KeptPictureChange, ::testing::ValuesIn(KeptPictureChange::changes()),
                         [](const ::testing::TestParamInfo<PictureChange>& info) { return info.param.name; });

// While the player runs every object is drawn live, onto the page drawn
// straight into the scene: the same pixels as the stopped player's frame,
// which draws through the frozen layer.
using PlayedFrame = KeptPicture;

TEST_F(PlayedFrame, ShowsThePixelsOfTheSameFrameWithThePlayerStopped)
{
    for (const QColor& page : {QColor(255, 255, 255), QColor(90, 160, 90, 120)}) {
        SCOPED_TRACE(page.name(QColor::HexArgb).toStdString());
        drawn()->backgroundColor = page;
        window->play(1e8);
        window->goToFrame(1, false, true, false, false);
        const QImage played = frameImage(area);
        window->stop();
        const QImage stopped = fullRedraw();
        EXPECT_EQ(area->getLastFrozenLayerIndex(), 1);
        EXPECT_EQ(differingPixels(withoutPlayingIcon(played), withoutPlayingIcon(stopped), 0), 0);
        window->goToFrame(0, false, true, false, false);
    }
}
