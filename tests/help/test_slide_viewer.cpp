// The slide viewer's composition and the elements' geometry, read back from
// grab(); making elements with the mouse; the element editor panels.
#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QInputDialog>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include "colour/ColourTestSupport.h"
#include "help/CArrowPanel.h"
#include "help/CArrowSliderElement.h"
#include "help/CMouseButtonPanel.h"
#include "help/CMouseButtonSliderElement.h"
#include "help/CRectanglePanel.h"
#include "help/CRectangleSliderElement.h"
#include "help/CShortCutPanel.h"
#include "help/CShortCutSliderElement.h"
#include "help/CSliderAlbum.h"
#include "help/CSliderItem.h"
#include "help/CSliderViewerWidget.h"
#include "help/CTextSliderElement.h"

namespace
{
QImage solid(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

bool isYellowish(QColor c)
{
    return c.red() > 100 && c.green() > 100 && c.blue() < 100;
}

// A shown 400 x 600 viewer with an album attached. The coordinates in the tests follow from that
// size, unless a test resizes the widget. The album is declared after the viewer and so is
// destroyed before it.
class SlideViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        viewer.resize(400, 600);
        viewer.show();
        album.setViewer(&viewer);
    }

    // One slide of `frames`, shown from its first frame.
    CSliderItem* showSlide(const QList<QImage>& frames)
    {
        auto* slide = new CSliderItem(1);
        slide->frames = frames;
        album.appendSlide(slide);
        // Each next() moves one slide on, so the loop ends at the slide just appended. `frames`
        // has to be set before, because the viewer takes up the slide here; rectangles and
        // elements can be added later, as the tests do through the returned pointer.
        while (album.getCurrentSlideIndex() < album.count() - 1)
            album.next();
        return slide;
    }

    // Grabbing paints the widget, so each call of shot() or at() counts as one painting. That
    // matters where painting changes state, as with the sliding arrow.
    QImage shot() { return viewer.grab().toImage(); }
    QColor at(int x, int y) { return shot().pixelColor(x, y); }
    // One step of the frame timer, without waiting for it.
    void step() { QMetaObject::invokeMethod(&viewer, "onTimeOut", Qt::DirectConnection); }

    CSliderViewerWidget viewer;
    CSliderAlbum album;
};
} // namespace

// Rectangles are in pixels of frame 0. With 80 x 60 over 400 x 600 one picture pixel covers 5 x
// 10, so QRect(40, 30, 40, 30) fills the widget from (200, 300) to its lower right corner. The 8 x
// 6 patches are scaled up to fill their rectangles.
TEST_F(SlideViewerTest, PatchesAccumulateAndFrameZeroResetsThePicture)
{
    CSliderItem* slide = showSlide({solid(80, 60, Qt::red), solid(8, 6, Qt::blue), solid(10, 10, Qt::green),
                                    solid(80, 60, Qt::yellow), solid(8, 6, Qt::magenta)});
    slide->frameRects.insert(1, QRect(0, 0, 40, 30));
    slide->frameRects.insert(4, QRect(40, 30, 40, 30));
    ASSERT_TRUE(viewer.isAnimating());
    // The 80 x 60 picture is stretched over 400 x 600: a quarter of it is
    // the top-left 200 x 300 of the widget.
    struct Step { const char* what; QColor topLeft; QColor bottomRight; };
    // The probes at (100, 150) and (300, 450) are the centres of two opposite quarters, which
    // tells a patch from a full frame. Green is expected nowhere: frame 2 is smaller than the
    // picture and has no rectangle, so the picture of frame 0 shows instead.
    const std::vector<Step> steps = {
        {"frame 0", Qt::red, Qt::red},
        {"patch 1 in its rectangle", Qt::blue, Qt::red},
        {"smaller frame 2 without a rectangle resets", Qt::red, Qt::red},
        {"full frame 3 replaces", Qt::yellow, Qt::yellow},
        {"patch 4 over frame 3", Qt::yellow, Qt::magenta},
        {"wrap to frame 0 resets", Qt::red, Qt::red},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].what);
        if (i > 0)
            step();
        const QImage image = shot();
        EXPECT_EQ(image.pixelColor(100, 150), steps[i].topLeft);
        EXPECT_EQ(image.pixelColor(300, 450), steps[i].bottomRight);
    }

    // Stopped, the viewer shows frame 0 and keeps it.
    step();
    // The index stays at 1, because a stopped viewer ignores the timer step, but the drawing uses
    // frame 0: patch 1 would have made this quarter blue.
    viewer.startAnimation(false);
    step();
    EXPECT_EQ(viewer.getCurrentSliderFrameIndex(), 1);
    EXPECT_EQ(at(100, 150), QColor(Qt::red));
}

// The pass runs red frame, skipped yellow frame, blue patch, green patch. The skipped frame still
// takes one step, and the patches build up on the red one. After the last patch the viewer leaves
// encoding mode, stops animating and returns to frame 0.
TEST_F(SlideViewerTest, TheEncodingPassSkipsFullFramesAndStopsAfterTheLastPatch)
{
    CSliderItem* slide = showSlide({solid(80, 60, Qt::red), solid(80, 60, Qt::yellow), solid(8, 6, Qt::blue),
                                    solid(8, 6, Qt::green)});
    slide->frameRects.insert(2, QRect(0, 0, 40, 30));
    slide->frameRects.insert(3, QRect(40, 30, 40, 30));
    viewer.setIsEncoding(true);
    shot();
    step();
    EXPECT_EQ(at(300, 450), QColor(Qt::red));  // the full frame 1 is not drawn
    step();
    EXPECT_EQ(at(100, 150), QColor(Qt::blue));
    EXPECT_TRUE(viewer.getIsEncoding());
    step();
    const QImage last = shot();
    EXPECT_EQ(last.pixelColor(300, 450), QColor(Qt::green));
    EXPECT_EQ(last.pixelColor(100, 150), QColor(Qt::blue));
    EXPECT_FALSE(viewer.getIsEncoding());
    EXPECT_FALSE(viewer.isAnimating());
    EXPECT_EQ(viewer.getCurrentSliderFrameIndex(), 0);
}

TEST_F(SlideViewerTest, OneFrameSlidesStayAndEmptyOnesShowTheBackground)
{
    EXPECT_EQ(at(200, 300), QColor(20, 20, 120));
    CSliderItem* slide = showSlide({solid(10, 10, Qt::red)});
    step();
    EXPECT_EQ(viewer.getCurrentSliderFrameIndex(), 0);
    EXPECT_EQ(at(200, 300), QColor(Qt::red));

    // Detached, the picture stays without the slide's elements.
    slide->elements << new CTextSliderElement({50, 50}, {0, 0}, "Label");
    const int h = QFontMetrics(viewer.font()).height();
    // The anchor at 50 percent is (200, 300), and the label's place depends on the font height:
    // with a height of 20 the probe would be (182, 292).
    const QPoint square(200 - 18, 300 - h + 12);
    EXPECT_EQ(at(square.x(), square.y()), QColor(Qt::white));
    viewer.setSlider(nullptr);
    EXPECT_EQ(at(square.x(), square.y()), QColor(Qt::red));

    showSlide({});
    EXPECT_EQ(at(200, 300), QColor(20, 20, 120));
}

TEST_F(SlideViewerTest, ElementsSitInPercentOfTheWidget)
{
    QImage picture = solid(800, 600, Qt::blue);
    QPainter(&picture).fillRect(0, 0, 400, 600, Qt::red);
    CSliderItem* slide = showSlide({picture});
    slide->elements << new CMouseButtonSliderElement({50, 50}, "1")
                    << new CRectangleSliderElement(slide, {25, 25}, {75, 75});

    // The picture is squeezed to half its width.
    QImage image = shot();
    EXPECT_EQ(image.pixelColor(190, 100), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(210, 100), QColor(Qt::blue));
    // The mouse picture's top left is 2 and 3 pixels past (200, 300); its
    // left button is marked red.
    const QColor button = image.pixelColor(202 + 10, 303 + 14);
    // (50, 50) percent is (200, 300) here. The background at both probes is pure blue, without red
    // or green, so the marked button and the light body cannot be mistaken for it.
    EXPECT_GT(button.red(), 200);
    EXPECT_LT(button.green(), 100);
    EXPECT_GT(image.pixelColor(202 + 26, 303 + 30).green(), 200);

    // The dashed outline runs from (100, 150) to (300, 450), and moves with
    // the width while its line stays one pixel.
    for (int width : {400, 800}) {
        SCOPED_TRACE(width);
        viewer.resize(width, 600);
        image = shot();
        // 25 percent of the width: 100 at 400 and 200 at 800. The height stays 600, so the upper
        // edge remains at row 150.
        const int left = width / 4;
        bool top = false;
        bool outside = false;
        bool side = false;
        // The line is dashed, so a single pixel could fall into a gap; one hit in the stretch is
        // enough for `top`. Rows 145 and 156 must stay free of the colour along the whole stretch,
        // which rules out a line thickened by the wider window.
        for (int x = left + 3; x < left + 40; ++x) {
            for (int y = 149; y <= 151; ++y)
                top = top || isYellowish(image.pixelColor(x, y));
            outside = outside || isYellowish(image.pixelColor(x, 145)) || isYellowish(image.pixelColor(x, 156));
        }
        for (int x = left - 1; x <= left + 1; ++x) {
            for (int y = 300; y <= 305; ++y)
                side = side || isYellowish(image.pixelColor(x, y));
        }
        EXPECT_TRUE(top);
        EXPECT_FALSE(outside);
        EXPECT_TRUE(side);
    }
}

TEST_F(SlideViewerTest, ArrowsSlideInAndStartAtTheLabelCornerFacingTheTip)
{
    CSliderItem* slide = showSlide({solid(40, 40, Qt::black)});
    auto* arrow = new CArrowSliderElement(slide, {0, 0}, {0, 0}, QString());
    arrow->loadFromJson(QJsonObject{{"p1x", 30}, {"p1y", 20}, {"p2x", 80}, {"p2y", 90}, {"text", "Hi"}});
    slide->elements << arrow;
    const QFontMetrics metrics(viewer.font());
    const int h = metrics.height();
    const int w = metrics.horizontalAdvance("Hi");
    // 30 and 20 percent of 400 x 600 are (120, 120). The label starts 10 pixels left of that and
    // one font height above it.
    const int bx = 120 - 10;
    const int by = 120 - h;
    const QColor cyan(0, 255, 255);

    // Each painting lowers the offset by one: the first grab takes 30 to 29 and the 29 in the loop
    // bring it to 0. The cyan pixel near the corner is therefore absent after the first grab and
    // present after the last.
    EXPECT_EQ(arrow->getSlideInOffset(), 30);
    QImage image = shot();
    EXPECT_EQ(arrow->getSlideInOffset(), 29);
    EXPECT_NE(image.pixelColor(bx - 3, by - 3), cyan);
    for (int i = 0; i < 29; ++i)
        image = shot();
    EXPECT_EQ(arrow->getSlideInOffset(), 0);
    EXPECT_EQ(image.pixelColor(bx - 3, by - 3), cyan);
    // The tip lies below: the arrow leaves the label's lower-left corner.
    EXPECT_EQ(image.pixelColor(bx, by + h + 6), QColor(0, 255, 0));

    // A tip above the label: its upper-right corner.
    arrow->setP2({80, 5});
    image = shot();
    EXPECT_EQ(image.pixelColor(bx + w + 19, by), QColor(0, 255, 0));

    // Without a text an arrow does not move and has no label.
    auto* bare = new CArrowSliderElement(slide, {0, 0}, {0, 0}, QString());
    bare->loadFromJson(QJsonObject{{"p1x", 30}, {"p1y", 20}, {"p2x", 30}, {"p2y", 20}});
    // The list gives up its pointers before the arrow is deleted, so the next grab does not paint
    // a destroyed element.
    slide->elements.clear();
    delete arrow;
    slide->elements << bare;
    image = shot();
    EXPECT_EQ(bare->getSlideInOffset(), 0);
    EXPECT_NE(image.pixelColor(bx - 3, by - 3), cyan);
}

// Caps start at x = 26, 58 and 90, 32 apart, whatever their width. The probes hit the light rim of
// a cap or the untouched black beside it. "A++" gives three caps, the second probed at 66, eight
// pixels past its left edge.
TEST(SlideElements, KeyCapsAdvance32PixelsWhateverTheirWidth)
{
    // A 300 x 100 window: one percent is 3 pixels across, 1 down; the first
    // cap's top left is (26, 35) and its lower rim runs along row 62.
    struct Case { const char* text; std::vector<int> caps; std::vector<int> bare; };
    const std::vector<Case> cases = {
        {"A", {40}, {70, 100}},
        {"Ctrl", {40, 70}, {100}},
        {"Ctrl+Shift+S", {40, 70, 100}, {125}},
        {"A++", {40, 66, 100}, {125}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QImage image(300, 100, QImage::Format_RGB32);
        image.fill(Qt::black);
        CShortCutSliderElement keys(nullptr, {10, 50}, c.text);
        QPainter painter(&image);
        keys.paintOn(&painter);
        painter.end();
        for (int x : c.caps)
            EXPECT_GT(image.pixelColor(x, 62).red(), 150) << x;
        for (int x : c.bare)
            EXPECT_EQ(image.pixelColor(x, 62), QColor(Qt::black)) << x;
    }
}

TEST(SlideElements, MouseButtonsNamedByOneDigit)
{
    for (const char* text : {"1", "2", "3", "12", "0", ""}) {
        SCOPED_TRACE(text);
        CMouseButtonSliderElement mouse({10, 10}, text);
        const bool named = QString(text).size() == 1 && text[0] >= '1' && text[0] <= '3';
        EXPECT_EQ(mouse.buttonPicture().isNull(), !named);
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        mouse.paintOn(&painter);
        painter.end();
        // (10, 10) percent of 100 x 100 plus the picture's margin of 2 and 3 is (12, 13), and the
        // probe lies 18 and 30 further in. An unnamed button leaves the image black.
        EXPECT_EQ(image.pixelColor(12 + 18, 13 + 30) != QColor(Qt::black), named);
    }
}

// The commands use the numbers of the album's element types: 1 arrow, 2 key combination, 3
// rectangle. On 400 x 200 the drag from (100, 50) to (300, 150) runs from 25 to 75 percent both
// ways.
TEST_F(SlideViewerTest, DragsMakeElementsOfTheCommandsKind)
{
    viewer.resize(400, 200);
    CSliderItem* slide = showSlide({solid(40, 20, Qt::black)});
    QSignalSpy added(&viewer, &CSliderViewerWidget::onElementedAdded);
    auto drag = [this] {
        QTest::mousePress(&viewer, Qt::LeftButton, {}, QPoint(100, 50));
        QTest::mouseRelease(&viewer, Qt::LeftButton, {}, QPoint(300, 150));
    };

    drag();  // command 0: nothing
    EXPECT_TRUE(slide->elements.isEmpty());

    viewer.setCommand(3);
    drag();
    ASSERT_EQ(slide->elements.size(), 1);
    auto* rectangle = dynamic_cast<CRectangleSliderElement*>(slide->elements[0]);
    ASSERT_TRUE(rectangle);
    EXPECT_EQ(rectangle->getP1(), QPointF(25, 25));
    EXPECT_EQ(rectangle->getP2(), QPointF(75, 75));
    EXPECT_EQ(added.count(), 1);

    // A cancelled arrow is still made, without a text.
    viewer.setCommand(1);
    // The handler is set up before the drag because the dialog opens during it, and drag() comes
    // back once the dialog is closed.
    onNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    drag();
    ASSERT_EQ(slide->elements.size(), 2);
    auto* arrow = dynamic_cast<CArrowSliderElement*>(slide->elements[1]);
    ASSERT_TRUE(arrow);
    EXPECT_TRUE(arrow->getText().isEmpty());
    EXPECT_EQ(arrow->getP2(), QPointF(75, 75));

    // Key combinations need an accepted, non-empty text.
    viewer.setCommand(2);
    onNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    drag();
    EXPECT_EQ(slide->elements.size(), 2);
    onNextModal([](QWidget* dialog) {
        auto* input = static_cast<QInputDialog*>(dialog);
        EXPECT_EQ(input->labelText(), QString("ShortCut Text:"));
        input->setTextValue("Ctrl+Z");
        input->accept();
    });
    drag();
    ASSERT_EQ(slide->elements.size(), 3);
    auto* keys = dynamic_cast<CShortCutSliderElement*>(slide->elements[2]);
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->getText(), QString("Ctrl+Z"));
    EXPECT_EQ(added.count(), 3);

    // Without a slide a drag makes nothing.
    viewer.setCommand(3);
    viewer.setSlider(nullptr);
    drag();
    EXPECT_EQ(slide->elements.size(), 3);
}

TEST(SlideElementPanels, EditTheElementTheyShow)
{
    QStackedWidget stack;
    CSliderViewerWidget viewer;
    CSliderItem slide(1);
    viewer.setSlider(&slide);
    auto* first = new CArrowSliderElement(&slide, {10, 20}, {30, 40}, "first");
    auto* second = new CArrowSliderElement(&slide, {50, 60}, {70, 80}, "second");
    auto* rectangle = new CRectangleSliderElement(&slide, {1, 2}, {3, 4});
    auto* keys = new CShortCutSliderElement(&slide, {5, 6}, "Ctrl+S");
    auto* mouse = new CMouseButtonSliderElement({7, 8}, "1");
    slide.elements << first << second << rectangle << keys << mouse;

    CArrowSliderElement::CreatePanel(&stack);
    // The second call must not add a panel: there is one per element class, so the stack holds 4
    // after five calls.
    CArrowSliderElement::CreatePanel(&stack);
    CRectangleSliderElement::CreatePanel(&stack);
    CShortCutSliderElement::CreatePanel(&stack);
    CMouseButtonSliderElement::CreatePanel(&stack);
    EXPECT_EQ(stack.count(), 4);

    first->showPanel();
    CArrowPanel* arrows = CArrowSliderElement::Panel;
    ASSERT_TRUE(arrows);
    EXPECT_EQ(stack.currentWidget(), arrows);
    auto spin = [](QWidget* panel, const char* name) { return panel->findChild<QDoubleSpinBox*>(name); };
    EXPECT_EQ(spin(arrows, "x2Spin")->value(), 30.0);
    EXPECT_EQ(arrows->findChild<QPlainTextEdit*>("textEdit")->toPlainText(), QString("first"));
    spin(arrows, "y1Spin")->setValue(40);
    arrows->findChild<QPlainTextEdit*>("textEdit")->setPlainText("changed");
    EXPECT_EQ(first->getP1(), QPointF(10, 40));
    EXPECT_EQ(first->getText(), QString("changed"));
    // Showing another element writes nothing back to the first.
    second->showPanel();
    // Filling the fields for the second element changes their values, and those changes must not
    // count as edits of the first.
    EXPECT_EQ(spin(arrows, "y1Spin")->value(), 60.0);
    EXPECT_EQ(first->getP1(), QPointF(10, 40));
    EXPECT_EQ(first->getText(), QString("changed"));
    EXPECT_EQ(second->getText(), QString("second"));

    rectangle->showPanel();
    EXPECT_EQ(stack.currentWidget(), CRectangleSliderElement::Panel.data());
    spin(CRectangleSliderElement::Panel, "x2Spin")->setValue(50);
    EXPECT_EQ(rectangle->getP2(), QPointF(50, 4));

    keys->showPanel();
    spin(CShortCutSliderElement::Panel, "y1Spin")->setValue(33);
    EXPECT_EQ(keys->getP1(), QPointF(5, 33));

    mouse->showPanel();
    EXPECT_EQ(stack.currentWidget(), CMouseButtonSliderElement::Panel.data());

    // A panel forgets an element that is destroyed.
    slide.elements.removeOne(keys);
    delete keys;
    EXPECT_EQ(CShortCutSliderElement::Panel->getElement(), nullptr);
    // The panel has no element now, so changing a field must not write through the old pointer.
    spin(CShortCutSliderElement::Panel, "x1Spin")->setValue(12);
}
