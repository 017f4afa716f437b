/*
 * Tests the tabbed groups panel: its layout, and how its tree rows act on the document's groups
 * and the canvas selection. Most tests send the signals a row's buttons would send, then compare
 * group members, lock states, track bindings, questions asked and the snapshot count. Rows and
 * canvas are linked, since selecting a row puts its points into area->selectionStore. A test that
 * needs a particular canvas selection therefore clears the store after touching rows and fills it
 * by hand.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QStackedWidget>
#include <QTabWidget>

#include "model/CKeyFrameTrack.h"
#include "panels/CEffectsWidget.h"
#include "selection/GroupsFixture.h"
#include "timeline/CAnimationTabWidget.h"
#include "support/DocumentInvariants.h"

using GroupsPanel = GroupsOnAnObject;

TEST_F(GroupsPanel, HasFourIconTabsWithTheirPages)
{
    QTabWidget* tabs = panel->getTabWidget();
    ASSERT_EQ(tabs->count(), 4);
    const QStringList tips{"Main", "Groups", "Animation", "Post-production"};
    // Tab positions are fixed: the checks below reach the pages by index. The tabs show icons
    // alone, so the tooltip is where the name can be read.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tabs->tabToolTip(i), tips[i]);
        EXPECT_TRUE(tabs->tabText(i).isEmpty());
    }
    EXPECT_EQ(tabs->widget(0), panel->getPanelsStack());
    EXPECT_EQ(tabs->widget(0)->objectName(), "CGroupsWidgetSettings");
    EXPECT_EQ(tabs->widget(1)->objectName(), "QFrame_GroupToolsBar");
    EXPECT_EQ(tabs->widget(2), panel->getAnimationTab());
    EXPECT_EQ(tabs->widget(3), CEffectsWidget::instance);
    EXPECT_FALSE(tabs->tabIcon(1).isNull());
    EXPECT_FALSE(tabs->tabIcon(3).isNull());
    // The fixture's tree() is the second of the panel's two trees, so the row tests below work on
    // that one.
    EXPECT_EQ(tree(), panel->getSecondTree());
    for (QWidget* w : std::initializer_list<QWidget*>{tabs, panel->getFirstTree(), panel->getSecondTree(),
                                                      tabs->widget(0), tabs->widget(2), tabs->widget(3)})
        EXPECT_EQ(w->focusPolicy(), Qt::NoFocus) << w->objectName().toStdString();

    // Layout: the tab area overhangs the panel by 5 pixels; the trees sit
    // below the 30-pixel tool row.
    panel->resize(300, 600);
    // Called directly, so the result doesn't depend on a resize event having been delivered.
    panel->reorderWidgets();
    // 300 + 5 and 600 + 5 give the size.
    EXPECT_EQ(tabs->geometry(), QRect(1, 0, 305, 605));
    EXPECT_EQ(panel->getTreeStack()->geometry(), QRect(-4, 30, 305, 542));
    EXPECT_EQ(panel->getAddGroupButton()->geometry(), QRect(2, 2, 30, 30));
}

TEST_F(GroupsPanel, SelectingRowsSelectsTheirPointsOnceWithOneSnapshotPerChange)
{
    C2DMesh* a = group("A", {v(0), v(1)});
    C2DMesh* b = group("B", {v(1), v(2)});
    const int before = snapshots();
    row(a)->setSelected(true);
    row(b)->setSelected(true);
    // Each setSelected is a change of its own, hence two snapshots.
    EXPECT_EQ(snapshots(), before + 2);
    // v(1) belongs to both groups but is selected once.
    EXPECT_EQ(area->selectionStore->vertices, (std::vector<C2DVertex*>{v(0), v(1), v(2)}));

    // Clicking a selected row brings the canvas selection back to the rows.
    area->clearSelection();
    // Emits the signal without changing which rows are selected, so the points come back and no
    // snapshot is added.
    tree()->itemClicked(row(a), 1);
    EXPECT_EQ(area->selectionStore->getCount(), 3);
    EXPECT_EQ(snapshots(), before + 2);
}

TEST_F(GroupsPanel, AddAndRemovePointsActOnTheClickedRowOrWithShiftOnTheSelectedRows)
{
    C2DMesh* a = group("A", {v(0)});
    C2DMesh* b = group("B", {});
    row(a)->setSelected(true);
    // Selecting A has put v(0) into the canvas selection, so it is emptied before the points are
    // added in a chosen order.
    area->clearSelection();
    area->addVertexToSelection(v(2), false);
    area->addVertexToSelection(v(0), false);
    int before = snapshots();

    emit tree()->onAddButtonClick(row(b));
    EXPECT_EQ(snapshots(), before + 1);
    // A was the selected row, but without Shift the points go to the row whose button was clicked.
    EXPECT_EQ(a->vertices, (std::vector<C2DVertex*>{v(0)}));
    // Members keep the order in which the points were selected, v(2) before v(0).
    EXPECT_EQ(b->vertices, (std::vector<C2DVertex*>{v(2), v(0)}));
    // The clicked row becomes the selected one, yet its points aren't selected again: the store
    // ends up empty.
    EXPECT_EQ(selectedNames(), QStringList{"B"});
    EXPECT_EQ(area->selectionStore->getCount(), 0);
    // The row keeps the icon of a group without members.
    EXPECT_EQ(row(b)->kindIcon, ":images/groupUnknown.png");

    // Selecting A too selects the points of both rows (v0, v2).
    row(a)->setSelected(true);
    // The canvas now holds v(0), v(2) and v(3). With Shift both selected rows take them, and a
    // point already in a group isn't added twice: A gains v(2) and v(3), B just v(3).
    window->isShiftDown = true;
    area->addVertexToSelection(v(3), false);
    emit tree()->onAddButtonClick(row(b));
    // Has to be reset, or the remove clicks below would act on the selected rows as well.
    window->isShiftDown = false;
    EXPECT_EQ(a->vertices, (std::vector<C2DVertex*>{v(0), v(2), v(3)}));
    EXPECT_EQ(b->vertices, (std::vector<C2DVertex*>{v(2), v(0), v(3)}));

    // Removing points not in the group changes nothing but still takes a
    // snapshot and empties the selection.
    area->addVertexToSelection(v(1), false);
    before = snapshots();
    emit tree()->onRemoveButtonClick(row(a));
    EXPECT_EQ(snapshots(), before + 1);
    EXPECT_EQ(a->vertices, (std::vector<C2DVertex*>{v(0), v(2), v(3)}));
    EXPECT_EQ(area->selectionStore->getCount(), 0);

    area->addVertexToSelection(v(0), false);
    // v(0) is in both groups, so A keeping it shows that just the clicked row was changed.
    emit tree()->onRemoveButtonClick(row(b));
    EXPECT_EQ(b->vertices, (std::vector<C2DVertex*>{v(2), v(3)}));
    EXPECT_EQ(a->vertices, (std::vector<C2DVertex*>{v(0), v(2), v(3)}));
}

TEST_F(GroupsPanel, LockingARowLocksItsSubtreeWithOneSnapshot)
{
    C2DMesh* parent = group("Parent", {v(0)}, false);
    C2DMesh* child = group("Child", {v(1)}, false);
    C2DMesh* grandchild = group("Grandchild", {v(2)}, false);
    // Nests the three groups by their index, so they have to be created in this order.
    tree()->fromList({CGroupTreeListItem(0, true, {CGroupTreeListItem(1, true, {CGroupTreeListItem(2, false)})})},
                     true);
    // The grandchild was locked on its own before.
    lockOf(grandchild)->click();
    EXPECT_TRUE(grandchild->isLocked);
    EXPECT_TRUE(v(2)->isLocked);

    // A point outside the groups, used to see both that locking empties the selection and that it
    // leaves other points unlocked.
    area->addVertexToSelection(v(3), false);
    int before = snapshots();
    lockOf(parent)->click();
    EXPECT_EQ(snapshots(), before + 1);
    // The grandchild was locked already and stays locked: the subtree takes the clicked row's new
    // state and isn't toggled row by row.
    for (C2DMesh* g : {parent, child, grandchild}) {
        EXPECT_TRUE(g->isLocked) << g->name().toStdString();
        EXPECT_TRUE(lockOf(g)->isChecked());
    }
    EXPECT_TRUE(v(0)->isLocked && v(1)->isLocked && v(2)->isLocked);
    EXPECT_FALSE(v(3)->isLocked);
    // Locking empties the canvas selection; unlocking does not.
    EXPECT_EQ(area->selectionStore->getCount(), 0);

    area->addVertexToSelection(v(3), false);
    before = snapshots();
    lockOf(parent)->click();
    EXPECT_EQ(snapshots(), before + 1);
    // The grandchild's own earlier lock isn't remembered; unlocking the top row clears it too.
    for (C2DMesh* g : {parent, child, grandchild}) {
        EXPECT_FALSE(g->isLocked) << g->name().toStdString();
        EXPECT_FALSE(lockOf(g)->isChecked());
    }
    EXPECT_FALSE(v(2)->isLocked);
    EXPECT_EQ(area->selectionStore->getCount(), 1);
}

TEST_F(GroupsPanel, RemovingARowAsksAndDeletesEveryGroupOfItsSubtree)
{
    C2DMesh* parent = group("Parent", {v(0)}, false);
    C2DMesh* child = group("Child", {v(1)}, false);
    C2DMesh* other = group("Other", {v(2)}, false);
    tree()->fromList({CGroupTreeListItem(0, true, {CGroupTreeListItem(1, false)}), CGroupTreeListItem(2, false)},
                     true);
    // Set directly on the group, so the points' lock states have to be recomputed. Otherwise v(1)
    // would never have been locked, and the check for it at the end would prove nothing.
    child->isLocked = true;
    drawn()->refreshAllVerticesLockState();

    // No: nothing changes.
    answer = QMessageBox::No;
    int before = snapshots();
    emit tree()->onRemoveGroupButtonClick(row(parent));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, "Are you sure?");
    EXPECT_EQ(questions[0].text, "Are you really sure you want to remove this group?");
    EXPECT_EQ(questions[0].icon, int(QMessageBox::Information));
    EXPECT_EQ(drawn()->groups.size(), 3u);
    // The question comes before the snapshot, so a refusal costs no undo step.
    EXPECT_EQ(snapshots(), before);

    // A group bound to a track below the row: only the track question.
    drawn()->tracks.append(CKeyFrameTrack("Walk", {}));
    // The track is bound to the child while the parent's row gets removed, so the search must
    // cover the subtree.
    drawn()->tracks.last().group = child;
    questions.clear();
    emit tree()->onRemoveGroupButtonClick(row(parent));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, "Some of these groups belongs to a track. Are you sure you want to remove them?");
    EXPECT_EQ(drawn()->groups.size(), 3u);

    answer = QMessageBox::Yes;
    questions.clear();
    emit tree()->onRemoveGroupButtonClick(row(parent));
    EXPECT_EQ(questions.size(), 1u);
    // The two refusals took no snapshot, so before still holds, and both groups go in one step.
    EXPECT_EQ(snapshots(), before + 1);
    EXPECT_EQ(drawn()->groups, std::vector<C2DMesh*>{other});
    // The track itself stays but lets go of its group, so it isn't left pointing at a removed one.
    EXPECT_EQ(drawn()->tracks.last().group, nullptr);
    EXPECT_EQ(tree()->topLevelItemCount(), 1);
    // The members stay in their object and are unlocked.
    EXPECT_EQ(object->getCount(), 4);
    EXPECT_FALSE(v(1)->isLocked);
    expectDocumentInvariants(drawn());

    // One undo brings the rows back.
    ASSERT_TRUE(area->rollbackDrawn());
    EXPECT_EQ(drawn()->groups.size(), 3u);
    // Compares positions and nesting, and so needs none of the group pointers taken before the
    // undo.
    EXPECT_EQ(tree()->toList(),
              (QVector<CGroupTreeListItem>{CGroupTreeListItem(0, true, {CGroupTreeListItem(1, false)}),
                                           CGroupTreeListItem(2, false)}));
}

TEST_F(GroupsPanel, RenamingOneRowOrSeveralNumbersThem)
{
    C2DMesh* a = group("A");
    C2DMesh* b = group("B");
    C2DMesh* c = group("C");
    row(b)->setSelected(true);
    // With one row selected the name is used as it is, without a number.
    emit tree()->onGroupRenamed("Leg", row(b));
    EXPECT_EQ(b->name(), "Leg");
    EXPECT_EQ(row(b)->text(1), "Leg");

    for (C2DMesh* g : {a, b, c})
        row(g)->setSelected(true);
    const int before = snapshots();
    // With three rows selected the numbers follow their order from 1, giving Leg1, Leg2 and Leg3.
    // B was already called "Leg" and is numbered like the others.
    emit tree()->onGroupRenamed("Leg", row(a));
    EXPECT_EQ(snapshots(), before + 1);
    EXPECT_EQ(a->name() + b->name() + c->name(), "Leg1Leg2Leg3");
    EXPECT_EQ(row(c)->text(1), "Leg3");
    EXPECT_TRUE(questions.empty());

    // A group bound to a track asks first; No keeps the names.
    drawn()->tracks[0].group = c;
    answer = QMessageBox::No;
    // The signal names A, but C is bound to the track and still selected, so the question covers
    // all the selected rows.
    emit tree()->onGroupRenamed("Arm", row(a));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, "Some of these groups belongs to a track. Are you sure you want to rename them?");
    EXPECT_EQ(c->name(), "Leg3");
    EXPECT_EQ(snapshots(), before + 1);
    drawn()->tracks[0].group = nullptr;
}

TEST_F(GroupsPanel, DoubleClickSpotlightsTheRowsGroupsAndEntersEditMode)
{
    // An object outside the group, so there is something for the spotlight to lock.
    C2DMesh* other = addObject(pen(), {{0, 50}, {10, 50}});
    C2DMesh* a = group("A", {v(0), v(1), v(2), v(3)});
    ASSERT_FALSE(area->isInEditMode());

    // The spotlight works by locking the rest: a locked group named "Spotlight" appears, the other
    // object's points get locked and A's points stay free.
    emit tree()->onGroupSpotUp(row(a));
    EXPECT_TRUE(area->isInSpotlightMode());
    EXPECT_TRUE(area->isInEditMode());
    C2DMesh* spotlight = drawn()->getGroupByName("Spotlight");
    ASSERT_NE(spotlight, nullptr);
    EXPECT_TRUE(spotlight->isLocked);
    EXPECT_TRUE(other->get(0)->isLocked);
    EXPECT_FALSE(v(0)->isLocked);
    EXPECT_EQ(area->selectionStore->getCount(), 0);

    // A second spot replaces the spotlight group; the row of every other
    // group stays.
    C2DMesh* b = group("B", {other->get(0), other->get(1)});
    tree()->clearSelection();
    // The locks swap: B's points are freed and v(0) is locked. The old spotlight group has to go
    // first, or its lock would stay on B's points.
    emit tree()->onGroupSpotUp(row(b));
    EXPECT_EQ(drawn()->getAllGroupByName("Spotlight").size(), 1);
    EXPECT_FALSE(other->get(0)->isLocked);
    EXPECT_TRUE(v(0)->isLocked);
    EXPECT_NE(row(a), nullptr);
    EXPECT_NE(row(b), nullptr);
    expectDocumentInvariants(drawn());
}

TEST_F(GroupsPanel, ColumnWidthsFollowBetweenTheTwoTrees)
{
    // Each direction is tried with its own column and width, so one check can't pass on the
    // other's result.
    panel->getSecondTree()->setColumnWidth(1, 77);
    EXPECT_EQ(panel->getFirstTree()->columnWidth(1), 77);
    panel->getFirstTree()->setColumnWidth(0, 120);
    EXPECT_EQ(panel->getSecondTree()->columnWidth(0), 120);
}

TEST_F(GroupsPanel, TheAddGroupButtonAsksForAGroupName)
{
    QStringList titles;
    // Refuses the dialog after noting its title. It refers to titles, which is still alive when
    // the click calls it.
    onDialog = [&titles](QDialog* dialog) {
        titles << dialog->windowTitle();
        return int(QDialog::Rejected);
    };
    panel->getAddGroupButton()->click();
    EXPECT_EQ(titles, QStringList{"Groups"});
    // Turning the name dialog down creates no group.
    EXPECT_TRUE(drawn()->groups.empty());
}
