// The menu that reports the action under the mouse.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "shell/CMenu.h"

// Sends hand-built mouse moves to a shown menu and reads the running count of a signal spy, so
// that a repeated move within one item, a separator and a point outside the menu can each be told
// apart.
TEST(HoverMenu, ReportsTheItemUnderTheMouseOnEveryMoveButNotSeparators)
{
    CMenu menu;
    QAction* first = menu.addAction("Copy frames here");
    QAction* separator = menu.addSeparator();
    QAction* last = menu.addAction("Move frames here");
    menu.popup(QPoint(100, 100));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QSignalSpy hovered(&menu, &CMenu::onActionHover);

    auto moveTo = [&](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, menu.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&menu, &move);
    };
    const QPoint onFirst = menu.actionGeometry(first).center();
    moveTo(onFirst);
    // One pixel further is still the same item, so a count of 2 shows that the signal repeats with
    // each move and not just when the item changes.
    moveTo(onFirst + QPoint(1, 0));
    ASSERT_EQ(hovered.count(), 2);
    EXPECT_EQ(hovered.at(1).at(0).value<QAction*>(), first);

    moveTo(menu.actionGeometry(separator).center());
    EXPECT_EQ(hovered.count(), 2);

    moveTo(menu.actionGeometry(last).center());
    ASSERT_EQ(hovered.count(), 3);
    EXPECT_EQ(hovered.last().at(0).value<QAction*>(), last);

    moveTo(QPoint(-5, -5));
    EXPECT_EQ(hovered.count(), 3);
    menu.close();
}
