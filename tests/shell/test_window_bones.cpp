// Skeletons as the user sees them in the main window: built with the bones
// tool's presses, shown while being built, in edit mode and in spotlight.
#include "ShellFixture.h"

#include <QDialog>
#include <QTest>
#include <algorithm>
#include <utility>

#include "canvas/CRenderArea.h"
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
