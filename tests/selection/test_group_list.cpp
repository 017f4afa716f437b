/*
 * Fills a CListWidget with one row for each of three groups, then works its cell buttons, name
 * cells and double clicks and listens to the signals they send. The list reports requests and
 * leaves the document alone: the handlers here just record what arrives. Rows match the document's
 * groups by position, so row 1 stands for groups[1], and a row beyond the last group stands for
 * nothing. Erasing is the one button that puts a question before its signal.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>

#include "selection/CListWidget.h"
#include "selection/GroupsFixture.h"

// The flat list of the document's groups A, B and C (B locked), on the
// fixture's canvas and document.
class GroupList : public GroupsFixture
{
protected:
    void SetUp() override
    {
        GroupsFixture::SetUp();
        for (const char* name : {"A", "B", "C"})
            list.addGroup(group(name, {}, false));
        // The lock is set directly on the group, which the list doesn't notice, so updateGroupUI
        // has to refresh the row.
        drawn()->groups[1]->isLocked = true;
        list.updateGroupUI(drawn()->groups[1]);
    }

    // Gives null when the cell holds no push button. Column 0 erases, 1 adds points, 2 removes
    // them, 3 locks, 4 moves up and 5 moves down; column 6 is the name.
    QPushButton* button(int row, int column) const
    {
        return qobject_cast<QPushButton*>(list.cellWidget(row, column));
    }
    int selectedRow() const
    {
        const QList<QTableWidgetItem*> items = list.selectedItems();
        return items.isEmpty() ? -1 : items.first()->row();
    }

    CListWidget list;
};

TEST_F(GroupList, RowsShowTheGroupsInOrderWithTheirLockState)
{
    ASSERT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.columnCount(), 7);
    EXPECT_EQ(list.item(1, 6)->text(), "B");
    EXPECT_FALSE(list.item(1, 6)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(list.getLockButtonFor(drawn()->groups[1])->isChecked());
    EXPECT_FALSE(list.getLockButtonFor(drawn()->groups[0])->isChecked());
    EXPECT_EQ(button(0, 1)->toolTip(), "Add current selected points to this group");

    // This drops the row but not the group: groups[1] is still B in the last check. Were it C, a
    // lock button would be found.
    list.removeGroup(drawn()->groups[1]);
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.getLockButtonFor(drawn()->groups[1]), nullptr);
}

TEST_F(GroupList, RowButtonsSelectTheirRowBeforeTheyReport)
{
    list.selectRow(0);
    // Neither a row nor the -1 for no selection, so a signal that never came would show up as -2.
    int rowAtSignal = -2;
    QObject::connect(&list, &CListWidget::onItemAddToGroup, [&](C2DMesh* g) {
        EXPECT_EQ(g, drawn()->groups[2]);
        // Read inside the handler, since the point is which row is selected while the signal is
        // being sent. Row 0 was selected beforehand, so 2 can come just from the click.
        rowAtSignal = selectedRow();
    });
    button(2, 1)->click();
    EXPECT_EQ(rowAtSignal, 2);

    QStringList reports;
    auto report = [&](const char* what) {
        // Copies what, because the parameter is gone once report returns, but refers to reports,
        // which outlives the clicks.
        return [&reports, what](C2DMesh* g) { reports << QString(what) + " " + g->name(); };
    };
    QObject::connect(&list, &CListWidget::onItemDeleteFromGroup, report("remove"));
    QObject::connect(&list, &CListWidget::onGroupMoveUp, report("up"));
    QObject::connect(&list, &CListWidget::onGroupMoveDown, report("down"));
    QPushButton* lockButton = nullptr;
    QObject::connect(&list, &CListWidget::onItemLockUnlockGroup, [&](C2DMesh* g, QPushButton* b) {
        reports << "lock " + g->name();
        lockButton = b;
    });
    for (int column = 2; column <= 5; ++column)
        button(1, column)->click();
    EXPECT_EQ(reports, (QStringList{"remove B", "lock B", "up B", "down B"}));
    // The signal hands over the row's own button as well as the group.
    EXPECT_EQ(lockButton, button(1, 3));
    EXPECT_EQ(selectedRow(), 1);
}

TEST_F(GroupList, EraseAsksAndNameClicksAndDoubleClicksReport)
{
    std::vector<C2DMesh*> erased;
    QObject::connect(&list, &CListWidget::onItemDeleted, [&](C2DMesh* g) { erased.push_back(g); });
    answer = QMessageBox::No;
    button(0, 0)->click();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, "Are you sure?");
    EXPECT_TRUE(erased.empty());
    answer = QMessageBox::Yes;
    button(0, 0)->click();
    EXPECT_EQ(erased, std::vector<C2DMesh*>{drawn()->groups[0]});

    QSignalSpy selected(&list, &CListWidget::onItemSelected);
    list.cellClick(2, 6);
    // Column 3 holds a button and not the name, so this call adds no report and the count stays at
    // one.
    list.cellClick(2, 3);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 2);
    EXPECT_EQ(selected.at(0).at(1).toString(), "C");

    std::vector<C2DMesh*> spotted;
    QObject::connect(&list, &CListWidget::onGroupSpotUp, [&](C2DMesh* g) { spotted.push_back(g); });
    list.setCurrentCell(1, 6);
    // The same event is sent twice without moving the mouse position; the group reported follows
    // the current cell, first row 1 and later row 3.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &doubleClick);
    EXPECT_EQ(spotted, std::vector<C2DMesh*>{drawn()->groups[1]});

    // A row past the document's groups names no group.
    list.addGroup(drawn()->groups[0]);
    // Row 3 is the fourth row, while the document's groups end at index 2. The row shows A again
    // but is looked up by position, so nothing is reported.
    list.setCurrentCell(3, 6);
    QApplication::sendEvent(list.viewport(), &doubleClick);
    EXPECT_EQ(spotted.size(), 1u);
}
