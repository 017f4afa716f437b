/*
 * Exercises a box of foldable sections and a hover button through real widgets. The section tests
 * add items to a box, then read its layout, title bar geometry or rendered pixels. Tests that
 * depend on input or painted size first show the window and wait until it is exposed. Positions
 * and signals that settle through the event loop are polled with QTRY_COMPARE, while state
 * expected at once is asserted directly.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "shell/CHoverPushButtons.h"
#include "shell/CToolBox.h"
#include "shell/ToolItem.h"
#include "shell/ToolItemTitleBar.h"
#include "shell/WidgetTestSupport.h"

namespace {

// The fixed height makes folding measurable: hiding a 60-pixel content must move the next section
// by exactly 60.
QWidget* makeContent(int height)
{
    auto* content = new QWidget();
    content->setFixedHeight(height);
    return content;
}

QPixmap makeIcon()
{
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    return icon;
}

} // namespace

TEST(ToolBox, SectionsStackAboveOneClosingStretch)
{
    CToolBox box(nullptr);
    EXPECT_EQ(box.objectName(), "CToolBox");
    QLayout* layout = box.layout();
    ASSERT_NE(layout, nullptr);

    ToolItem* items[3];
    for (int i = 0; i < 3; ++i) {
        items[i] = box.addItem(new ToolItem(QString("Section %1").arg(i), makeContent(40)));
        EXPECT_EQ(items[i]->parentWidget(), &box);
        EXPECT_EQ(items[i]->getTitleBar()->getToolbox(), &box);
    }

    // Three sections plus one stretch make four entries. A stretch added with each item, or items
    // placed after it, would break the count or the order below.
    ASSERT_EQ(layout->count(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(layout->itemAt(i)->widget(), items[i]);
    EXPECT_NE(layout->itemAt(3)->spacerItem(), nullptr);
    EXPECT_EQ(layout->spacing(), 0);
}

TEST(ToolBox, ClickingATitleFoldsTheSectionAndTheOnesBelowMoveUp)
{
    CToolBox box(nullptr);
    box.resize(300, 400);
    ToolItem* first = box.addItem(new ToolItem("First", makeContent(60)));
    ToolItem* second = box.addItem(new ToolItem("Second", makeContent(60)));
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));

    // Read only after exposure, when the layout has placed the sections; both later comparisons
    // depend on this baseline.
    const int openY = second->y();
    const int openHeight = box.getTotalItemsHeight();
    EXPECT_EQ(openHeight, box.layout()->geometry().height());

    // The point (5, 5) is left of the title label, which starts at x = 10, so the click lands on
    // the bar itself.
    QTest::mouseClick(first->getTitleBar(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(first->getContent()->isHidden());
    QTRY_COMPARE(second->y(), openY - 60);

    QTest::mouseClick(first->getTitleBar(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(first->getContent()->isVisible());
    QTRY_COMPARE(second->y(), openY);
}

TEST(ToolBox, TitleLabelsSitAfterThePictureOrAtTenPixels)
{
    CToolBox box(nullptr);
    ToolItem* plain = box.addItem(new ToolItem("Plain", makeContent(20)));
    ToolItem* pictured = box.addItem(new ToolItem("Pictured", makeContent(20), makeIcon()));

    ToolItemTitleBar* plainBar = plain->getTitleBar();
    EXPECT_EQ(plainBar->getLabelIcon(), nullptr);
    EXPECT_EQ(plainBar->getLabelTitle()->geometry(), QRect(10, 0, 200, 25));
    EXPECT_EQ(plainBar->getLabelTitle()->font().weight(), 75);
    EXPECT_GE(plainBar->minimumHeight(), 25);

    ToolItemTitleBar* picturedBar = pictured->getTitleBar();
    ASSERT_NE(picturedBar->getLabelIcon(), nullptr);
    // The icon covers x 4 to 28, so a title starting at 33 leaves four clear pixels.
    EXPECT_EQ(picturedBar->getLabelTitle()->geometry(), QRect(33, 0, 200, 25));
    EXPECT_EQ(picturedBar->getLabelIcon()->geometry(), QRect(4, 2, 25, 25));
    // The icon leaves the title whole.
    EXPECT_FALSE(picturedBar->getLabelTitle()->geometry().intersects(picturedBar->getLabelIcon()->geometry()));

    // Changing the style must also move the icons of bars that already exist; titles without a
    // picture stay at 10.
    box.setUseTabStyle(false);
    EXPECT_FALSE(box.getUseTabStyle());
    EXPECT_EQ(picturedBar->getLabelIcon()->geometry(), QRect(1, 0, 25, 25));
    EXPECT_EQ(plainBar->getLabelIcon(), nullptr);
    EXPECT_EQ(plainBar->getLabelTitle()->geometry(), QRect(10, 0, 200, 25));
}

TEST(ToolBox, TabStylePaintsA150PixelTabAndPlainStyleAFullWidthBar)
{
    CToolBox box(nullptr);
    // An empty title keeps glyphs away from the pixels sampled below.
    ToolItem* item = box.addItem(new ToolItem("", makeContent(20)));
    ToolItemTitleBar* bar = item->getTitleBar();
    box.resize(320, 200);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // The samples at x = 200 need a bar reaching well past the 150-pixel tab.
    ASSERT_GE(bar->width(), 250);
    ASSERT_EQ(bar->height(), 25);

    QImage tab = renderOf(bar);
    EXPECT_EQ(tab.pixel(75, 15), qRgb(48, 48, 48));
    EXPECT_EQ(qAlpha(tab.pixel(200, 15)), 0);
    EXPECT_EQ(qAlpha(tab.pixel(75, 0)), 0); // the tab starts 2 pixels down

    box.setUseTabStyle(false);
    QImage plain = renderOf(bar);
    // Rows 0 and 24 are the first and last of the 25-pixel bar, so they catch both ends of the
    // shading.
    const QRgb top = plain.pixel(200, 0);
    const QRgb bottom = plain.pixel(200, 24);
    EXPECT_EQ(qAlpha(top), 255);
    EXPECT_NEAR(qRed(top), 37, 2);
    EXPECT_NEAR(qRed(bottom), 17, 2);
}

TEST(HoverPushButtons, PointerOnAndOffEmitsEnterThenLeaveOnce)
{
    QWidget window;
    window.resize(300, 200);
    auto* button = new CHoverPushButtons(&window);
    button->setGeometry(100, 80, 80, 30);
    QStringList order;
    QObject::connect(button, &CHoverPushButtons::onEnter, [&] { order << "enter"; });
    QObject::connect(button, &CHoverPushButtons::onLeave, [&] { order << "leave"; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Parks the pointer outside the button and drops any signal caused by the window opening under
    // the cursor.
    QTest::mouseMove(&window, QPoint(10, 10));
    QTest::qWait(50);
    order.clear();
    QTest::mouseMove(button, QPoint(40, 15));
    QTRY_COMPARE(order.size(), 1);
    QTest::mouseMove(&window, QPoint(10, 10));
    QTRY_COMPARE(order.size(), 2);
    // Leaves time for a surplus signal, which would lengthen the joined list.
    QTest::qWait(50);
    EXPECT_EQ(order.join(",").toStdString(), "enter,leave");
}
