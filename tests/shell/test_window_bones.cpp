// Skeletons as the user sees them in the main window: built with the bones
// tool's presses, shown while being built, in edit mode and in spotlight;
// a bone turned and the turn undone.
#include "ShellFixture.h"

#include <QDialog>
#include <QLineF>
#include <QTest>
#include <algorithm>
#include <utility>

#include "canvas/CRenderArea.h"
#include "canvas/PictureDifference.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"

namespace {

class WindowBones : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        window->resize(1000, 700);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        canvas = window->getRenderArea();
        if (!canvas->isValid() || !canvas->isRenderingReady())
            GTEST_SKIP() << "no OpenGL framebuffers";
        canvas->setFocus();
        // The new-skeleton dialog takes the name it proposes.
        prompts.exec = [](QDialog* dialog) {
            dialog->accept();
            return int(QDialog::Accepted);
        };
    }

    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseMove(canvas, at);
        QTest::mousePress(canvas, button, mods, at);
        QTest::mouseRelease(canvas, button, mods, at);
        QCoreApplication::processEvents();
    }

    static bool blue(const QColor& c) { return c.blue() > 150 && c.red() < 100 && c.green() < 100; }
    static bool darkBlue(const QColor& c) { return c.blue() > 80 && c.red() < 60 && c.green() < 60; }
    // Blue pixels along the bone from a to b, a fifth of the way from each
    // end, where neither joint's disc lies.
    int bonePixels(const QImage& image, QPoint a, QPoint b) const
    {
        int found = 0;
        for (int k = 1; k <= 3; ++k) {
            const QPoint p = a + (b - a) * k / 4;
            for (int dy = -2; dy <= 2; ++dy)
                found += blue(image.pixelColor(p.x(), p.y() + dy)) ? 1 : 0;
        }
        return found;
    }
    int namePixels(const QImage& image, QPoint joint) const
    {
        int found = 0;
        for (int y = joint.y() - 30; y < joint.y() - 8; ++y)
            for (int x = joint.x(); x < joint.x() + 60; ++x)
                found += darkBlue(image.pixelColor(x, y)) ? 1 : 0;
        return found;
    }
    QImage shown()
    {
        canvas->update();
        QCoreApplication::processEvents();
        return canvas->grabFrameBuffer();
    }

    CRenderArea* canvas = nullptr;
};

} // namespace

TEST_F(WindowBones, SpotlightDrawsOnlyTheBonesBetweenJointsItLeavesFree)
{
    QTest::keyClick(canvas, Qt::Key_3, Qt::ControlModifier);
    const QPoint a(120, 250), b(240, 250), c(360, 250), d(480, 250);
    click(a);
    click(b);
    // The skeleton being built is drawn in drawing mode.
    QImage image = shown();
    EXPECT_GT(bonePixels(image, a, b), 0);
    click(c);
    click(d);
    click(QPoint(520, 300), Qt::RightButton);
    // A finished skeleton is an edit overlay: in drawing mode neither its
    // bones nor its names show.
    image = shown();
    EXPECT_EQ(bonePixels(image, a, b), 0);
    EXPECT_EQ(namePixels(image, a), 0);

    QTest::keyClick(canvas, Qt::Key_Tab);
    ASSERT_TRUE(canvas->isEditMode);
    image = shown();
    const std::pair<QPoint, QPoint> ab(a, b), bc(b, c), cd(c, d);
    for (const auto& bone : {ab, bc, cd})
        EXPECT_GT(bonePixels(image, bone.first, bone.second), 0);
    EXPECT_GT(namePixels(image, a), 0);

    // With the middle joints selected, the spotlight locks the outer ones:
    // the bone between the free joints stays, both bones that touch a
    // locked joint go. The names are all written still. Each press comes
    // apart in time from the one before (and from the canvas's start, which
    // starts the canvas's double-press clock), so that none is a double
    // click, which selects the whole skeleton.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    click(b);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::keyPress(canvas, Qt::Key_Control);
    click(c, Qt::LeftButton, Qt::ControlModifier);
    QTest::keyRelease(canvas, Qt::Key_Control);
    // The middle joints are selected, the end joints are not. (Counted by
    // what they are rather than how many: a busy display can make the tool
    // set a joint twice at one place.)
    {
        const C2DMesh* skeleton = canvas->getKeyFrame()->meshes.back();
        const std::vector<C2DVertex*>& selected = canvas->selectionStore->vertices;
        auto isSelected = [&selected](const C2DVertex* joint) {
            return std::find(selected.begin(), selected.end(), joint) != selected.end();
        };
        ASSERT_GE(selected.size(), 2u);
        ASSERT_FALSE(isSelected(skeleton->vertices.front()));
        ASSERT_FALSE(isSelected(skeleton->vertices.back()));
    }
    QTest::keyClick(canvas, Qt::Key_H, Qt::AltModifier);
    ASSERT_TRUE(canvas->isInSpotlightMode());
    ASSERT_TRUE(canvas->isEditMode);
    image = shown();
    EXPECT_GT(bonePixels(image, b, c), 0);
    EXPECT_EQ(bonePixels(image, a, b), 0);
    EXPECT_EQ(bonePixels(image, c, d), 0);
    EXPECT_GT(namePixels(image, a), 0);
    EXPECT_GT(namePixels(image, d), 0);

    // Out of the spotlight every bone is drawn again.
    QTest::keyClick(canvas, Qt::Key_H, Qt::AltModifier);
    EXPECT_FALSE(canvas->isInSpotlightMode());
    image = shown();
    for (const auto& bone : {ab, bc, cd})
        EXPECT_GT(bonePixels(image, bone.first, bone.second), 0);
}

namespace {

// The main window as the program shows it, driven with the keys and clicks
// of the README's tour; the new-skeleton dialog takes the name it offers.
class BoneTurnUndo : public DrawingWindowTest
{
protected:
    void SetUp() override
    {
        DrawingWindowTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        prompts.exec = [](QDialog* dialog) {
            dialog->accept();
            return int(QDialog::Accepted);
        };
    }

    // What the canvas shows of the page in drawing mode once drawn whole,
    // the pointer off it; edit mode comes back after.
    QImage shownWhenDrawing()
    {
        key(Qt::Key_Tab);
        EXPECT_FALSE(canvas->isInEditMode());
        QTest::mouseMove(handle(), inWindow(canvas, QPoint(-20, -20)));
        canvas->update();
        QCoreApplication::processEvents();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !canvas->isFillingFrozenLayer(); }));
        canvas->repaint();
        const C2DVertex topLeft = canvas->wtos(0, 0);
        const C2DVertex bottomRight = canvas->wtos(float(canvas->getDrawn()->width), float(canvas->getDrawn()->height));
        const QImage shown = canvas->grabFrameBuffer().copy(
            QRect(QPoint(qRound(topLeft.x), qRound(topLeft.y)), QPoint(qRound(bottomRight.x), qRound(bottomRight.y))));
        key(Qt::Key_Tab);
        EXPECT_TRUE(canvas->isInEditMode());
        return shown;
    }
};

} // namespace

// A bone turned with its end joint carries its skin; Ctrl+Z puts both back,
// and the canvas shows the skin where it is again, after Tab and frame
// steps too.
TEST_F(BoneTurnUndo, TheCanvasShowsTheSkinWhereTheUndoPutsIt)
{
    // A closed, filled shape drawn with the point-click pen.
    const QPoint c = canvas->rect().center();
    key(Qt::Key_1, Qt::ControlModifier);
    for (const QPoint& p : {c + QPoint(-100, -80), c + QPoint(0, -120), c + QPoint(100, -80), c})
        click(canvas, p);
    click(canvas, c, Qt::RightButton);
    key(Qt::Key_Tab);
    C2DMesh* shape = canvas->getKeyFrame()->meshes.front();
    doubleClick(canvas, onCanvas(shape->vertices[1]));
    key(Qt::Key_E, Qt::ControlModifier);
    key(Qt::Key_T, Qt::ControlModifier);
    key(Qt::Key_Tab);

    // A bone below it, and the shape skinned to it.
    key(Qt::Key_3, Qt::ControlModifier);
    const QPoint rootAt = c + QPoint(-150, 160);
    const QPoint endAt = c + QPoint(150, 160);
    click(canvas, rootAt);
    click(canvas, endAt);
    click(canvas, endAt, Qt::RightButton);
    key(Qt::Key_Tab);
    ASSERT_TRUE(canvas->isInEditMode());
    shape = canvas->getKeyFrame()->meshes.front();
    doubleClick(canvas, onCanvas(shape->vertices[1]));
    QTest::keyPress(handle(), Qt::Key_Control);
    click(canvas, endAt, Qt::LeftButton, Qt::ControlModifier);
    QTest::keyRelease(handle(), Qt::Key_Control);
    key(Qt::Key_B, Qt::ControlModifier);
    key(Qt::Key_Escape);
    std::vector<QPointF> skin;
    for (const C2DVertex* v : shape->vertices)
        skin.emplace_back(v->x, v->y);
    const QImage before = shownWhenDrawing();

    // The end joint dragged up turns the bone and the skin with it.
    drag(canvas, {endAt, rootAt + QPoint(212, -212), rootAt + QPoint(0, -300)});
    shape = canvas->getKeyFrame()->meshes.front();
    ASSERT_GT(QLineF(QPointF(shape->vertices[0]->x, shape->vertices[0]->y), skin[0]).length(), 100);
    EXPECT_GT(differingPixels(before, shownWhenDrawing(), 40), 10000);

    key(Qt::Key_Z, Qt::ControlModifier);
    shape = canvas->getKeyFrame()->meshes.front();
    for (size_t i = 0; i < skin.size(); ++i)
        EXPECT_EQ(QPointF(shape->vertices[i]->x, shape->vertices[i]->y), skin[i]) << i;
    EXPECT_EQ(differingPixels(before, shownWhenDrawing(), 40), 0);
    key(Qt::Key_Right);
    key(Qt::Key_Left);
    EXPECT_EQ(differingPixels(before, shownWhenDrawing(), 40), 0);
}
