// Skeletons as the user sees them in the main window: built with the bones
// tool's presses, shown while being built, in edit mode and in spotlight.
#include "ShellFixture.h"

#include <QDialog>
#include <QTest>
#include <utility>

#include "canvas/CRenderArea.h"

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

    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseMove(canvas, at);
        QTest::mousePress(canvas, button, Qt::NoModifier, at);
        QTest::mouseRelease(canvas, button, Qt::NoModifier, at);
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

TEST_F(WindowBones, EveryBoneWhoseNameIsWrittenIsDrawn)
{
    QTest::keyClick(canvas, Qt::Key_3, Qt::ControlModifier);
    const QPoint a(150, 250), b(300, 250), c(450, 250);
    click(a);
    click(b);
    // The skeleton being built is drawn in drawing mode.
    QImage image = shown();
    EXPECT_GT(bonePixels(image, a, b), 0);
    click(c);
    click(QPoint(500, 300), Qt::RightButton);
    // A finished skeleton is an edit overlay: in drawing mode neither its
    // bones nor its names show.
    image = shown();
    EXPECT_EQ(bonePixels(image, a, b), 0);
    EXPECT_EQ(namePixels(image, a), 0);

    QTest::keyClick(canvas, Qt::Key_Tab);
    ASSERT_TRUE(canvas->isEditMode);
    image = shown();
    for (const auto& bone : {std::make_pair(a, b), std::make_pair(b, c)})
        EXPECT_GT(bonePixels(image, bone.first, bone.second), 0);
    EXPECT_GT(namePixels(image, a), 0);

    // The spotlight locks the skeleton; its names stay and so do its bones.
    QTest::keyClick(canvas, Qt::Key_H, Qt::AltModifier);
    ASSERT_TRUE(canvas->isInSpotlightMode());
    ASSERT_TRUE(canvas->isEditMode);
    image = shown();
    EXPECT_GT(namePixels(image, a), 0);
    for (const auto& bone : {std::make_pair(a, b), std::make_pair(b, c)})
        EXPECT_GT(bonePixels(image, bone.first, bone.second), 0);

    // Out of the spotlight all is as before it.
    QTest::keyClick(canvas, Qt::Key_H, Qt::AltModifier);
    EXPECT_FALSE(canvas->isInSpotlightMode());
    image = shown();
    EXPECT_GT(bonePixels(image, a, b), 0);
}
