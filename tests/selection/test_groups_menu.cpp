/*
 * Covers the groups tree's context menu, its mouse and key handling, and dropping dragged rows.
 * Menu actions work on the current or selected rows, ask through a dialog that the fixture
 * answers, and then change the document and the tree together as one undo step. The drop tests
 * follow the flag read by isDragging, which a row removal sets and a drop clears, and which
 * decides whether a further removal takes a snapshot. Snapshot counts are therefore read just
 * before the step being measured.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QStackedWidget>
#include <QStatusBar>

#include "model/CKeyFrameTrack.h"
#include "selection/GroupsFixture.h"
#include "support/DocumentInvariants.h"

namespace {

// Writes the tree as text: brackets hold a row's children and commas part siblings, so A[B],C is A
// with child B, followed by C.
QString shape(QTreeWidget* tree)
{
    return TreeShape(tree, false);
}

} // namespace

class GroupsMenu : public GroupsOnAnObject
{
protected:
    // Index 0 is rename, 1 is group and 2 is join, in the order that the first test pins down.
    QAction* action(int i) const { return tree()->getContextMenu()->actions().at(i); }
    QString status() const { return window->getStatusBar()->currentMessage(); }

    // Builds A[B], C with the given members.
    void buildTree()
    {
        // A and B share v(1), so the tests can tell whether a point that belongs to two groups is
        // counted once.
        group("A", {v(0), v(1)}, false);
        group("B", {v(1), v(2)}, false);
        group("C", {v(3)}, false);
        // The numbers are positions in the document's groups (0 is A, 1 is B, 2 is C), so the
        // groups must be made first and in this order.
        tree()->fromList({CGroupTreeListItem(0, true, {CGroupTreeListItem(1, false)}), CGroupTreeListItem(2, false)},
                         true);
    }
    // Looks the group up afresh on each call and gives null when the name is gone, which the tests
    // use to check that a group was removed.
    C2DMesh* g(const char* name) const { return drawn()->getGroupByName(name); }
};

TEST_F(GroupsMenu, HasRenameGroupAndJoin)
{
    QStringList texts;
    for (QAction* a : tree()->getContextMenu()->actions())
        texts << a->text();
    EXPECT_EQ(texts, (QStringList{"&Rename", "&Group selected groups", "&Join selected groups"}));
}

TEST_F(GroupsMenu, RenameAsksWithTheCurrentNameAndRenamesTheRow)
{
    buildTree();
    // Rename works on the current row, so it is set before the action is triggered.
    tree()->setCurrentItem(row(g("C")));
    answerInput("Tail");
    action(0)->trigger();
    EXPECT_EQ(inputTitles, QStringList{"Rename this group"});
    EXPECT_EQ(inputLabels, QStringList{"New name:"});
    EXPECT_EQ(inputPresets, QStringList{"C"});
    ASSERT_NE(g("Tail"), nullptr);
    EXPECT_EQ(row(g("Tail"))->text(1), "Tail");

    // Cancelled or empty: nothing.
    const int before = snapshots();
    // A null string stands for a cancelled dialog, an empty one for accepting with no text.
    answerInput(QString());
    action(0)->trigger();
    answerInput("");
    action(0)->trigger();
    EXPECT_EQ(snapshots(), before);
    EXPECT_NE(g("Tail"), nullptr);
}

TEST_F(GroupsMenu, GroupSelectedGroupsNestsThemUnderANewParent)
{
    buildTree();
    // Parent and child both selected, and C.
    for (const char* name : {"A", "B", "C"})
        row(g(name))->setSelected(true);
    answerInput(QString());
    int before = snapshots();
    action(1)->trigger();
    // Cancelling leaves no snapshot behind, so there is no empty undo step.
    EXPECT_EQ(snapshots(), before);
    EXPECT_EQ(shape(tree()), "A[B],C");

    answerInput("Body");
    before = snapshots();
    action(1)->trigger();
    EXPECT_EQ(inputLabels.last(), "New parent group name:");
    EXPECT_EQ(snapshots(), before + 1);
    // B was selected too but stays under A: a row whose parent moves goes along with it and isn't
    // lifted out beside it.
    EXPECT_EQ(shape(tree()), "Body[A[B],C]");
    C2DMesh* body = g("Body");
    ASSERT_NE(body, nullptr);
    // The new parent has no points of its own. The four selected below come from its subtree: v(0)
    // to v(3), with the shared v(1) counted once.
    EXPECT_TRUE(body->vertices.empty());
    EXPECT_EQ(row(body)->kindIcon, ":images/groupUnknown.png");
    EXPECT_TRUE(row(body)->isExpanded());
    EXPECT_EQ(selectedNames(), QStringList{"Body"});
    EXPECT_EQ(tree()->currentItem(), row(body));
    // The new row selects the points of everything below it.
    EXPECT_EQ(area->selectionStore->getCount(), 4);
    EXPECT_EQ(status(), "All selected groups were grouped to Body");
    // Moved rows have live panels.
    for (const char* name : {"A", "B", "C"})
        EXPECT_EQ(tree()->getLockButtonFor(g(name)), lockOf(g(name)));

    // Locking the new parent locks everything below it.
    lockOf(body)->click();
    EXPECT_TRUE(g("A")->isLocked && g("B")->isLocked && g("C")->isLocked);
    EXPECT_TRUE(v(0)->isLocked && v(3)->isLocked);
}

TEST_F(GroupsMenu, JoinSelectedGroupsMergesEveryGroupBelowOnce)
{
    buildTree();
    // B will be merged away, so this shows what becomes of a track bound to it.
    drawn()->tracks[0].group = g("B");
    row(g("A"))->setSelected(true);
    row(g("B"))->setSelected(true);
    // Stands in for the user: it notes what the dialog offers, picks "A" and accepts. A dialog of
    // another kind is turned down.
    onDialog = [this](QDialog* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        if (!input)
            return int(QDialog::Rejected);
        inputChoices << input->comboBoxItems();
        inputTitles << input->windowTitle();
        EXPECT_FALSE(input->isComboBoxEditable());
        input->setTextValue("A");
        return int(QDialog::Accepted);
    };
    const int before = snapshots();
    action(2)->trigger();
    EXPECT_EQ(inputTitles, QStringList{"Join selected groups"});
    // B is reached twice, as a selected row and as A's child, yet it is offered once.
    EXPECT_EQ(inputChoices, QList<QStringList>{(QStringList{"A", "B"})});
    EXPECT_EQ(snapshots(), before + 1);

    // The joined group is a new one added at the end, and the old A and B are gone. C therefore
    // moves up to index 0.
    ASSERT_EQ(drawn()->groups.size(), 2u);
    EXPECT_EQ(drawn()->groups[0]->name(), "C");
    C2DMesh* joined = drawn()->groups[1];
    EXPECT_EQ(joined->name(), "A");
    // The shared v(1) appears once, at the place where it was first met.
    EXPECT_EQ(joined->vertices, (std::vector<C2DVertex*>{v(0), v(1), v(2)}));
    // The track isn't passed on to the joined group; it is left without one.
    EXPECT_EQ(drawn()->tracks[0].group, nullptr);
    EXPECT_EQ(shape(tree()), "C,A");
    // The row was made before the members came.
    EXPECT_EQ(row(joined)->kindIcon, ":images/groupUnknown.png");
    EXPECT_EQ(selectedNames(), QStringList{"A"});
    EXPECT_EQ(status(), "All selected groups were joined to A");
    expectDocumentInvariants(drawn());

    // The whole join is a single undo step, so one rollback restores three groups and their
    // nesting.
    ASSERT_TRUE(area->rollbackDrawn());
    EXPECT_EQ(drawn()->groups.size(), 3u);
    EXPECT_EQ(shape(tree()), "A[B],C");
}

TEST_F(GroupsMenu, DoubleClickAsksForASpotlightAndNeverExpands)
{
    buildTree();
    CGroupTreeItem* a = row(g("A"));
    // Collapsed first, because a QTreeWidget expands a row on a double click by default, and the
    // final check would otherwise mean nothing.
    a->setExpanded(false);
    tree()->setCurrentItem(a);
    QList<CGroupTreeItem*> spotted;
    // Cuts off the signal's receivers, so the double click reaches just the recorder below and
    // doesn't start the spotlight, which would change locks and edit mode.
    QObject::disconnect(tree(), &CGroupsTree::onGroupSpotUp, nullptr, nullptr);
    QObject::connect(tree(), &CGroupsTree::onGroupSpotUp, [&](CGroupTreeItem* item) { spotted << item; });
    // The rectangle is in viewport coordinates, which is why the event goes to the viewport and
    // not to the tree.
    const QPoint at = tree()->visualItemRect(a).center();
    QMouseEvent press(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree()->viewport(), &press);
    EXPECT_EQ(spotted, QList<CGroupTreeItem*>{a});
    EXPECT_FALSE(a->isExpanded());
}

TEST_F(GroupsMenu, ControlAGoesToTheCanvasOnlyOtherKeysToTheTreeAndThenTheCanvas)
{
    buildTree();
    // The window keeps its own Ctrl state apart from the event's modifier, so both are set here
    // and the flag is dropped again afterwards.
    window->isCtrlDown = true;
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(tree(), &selectAll);
    // A tree view would normally select all its rows on this key, so an empty selection shows that
    // it never handled it.
    EXPECT_TRUE(tree()->selectedItems().isEmpty());
    window->isCtrlDown = false;

    ASSERT_FALSE(area->isInEditMode());
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(tree(), &tab);
    // Edit mode belongs to the canvas, so its change proves that the key went on from the tree.
    EXPECT_TRUE(area->isInEditMode());

    tree()->setCurrentItem(tree()->topLevelItem(0));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(tree(), &down);
    // Down moves to the next visible row, and that is A's child B because A is expanded.
    EXPECT_EQ(tree()->currentItem(), row(g("B")));
}

// A drag of the selected rows: recorded as the drag's start records them,
// then dropped onto, above or below a target row.
class GroupsDrop : public GroupsMenu
{
protected:
    void dragSelectedOnto(QTreeWidgetItem* target,
                          CGroupsTree::DropPlace where = CGroupsTree::OnRow)
    {
        // Records the selected rows, so the selection has to be made before this helper is called.
        // The style sheet set here lasts until the drop.
        tree()->beginDrag();
        EXPECT_FALSE(tree()->styleSheet().isEmpty());
        tree()->dropDraggedRows(target, where);
    }
};

TEST_F(GroupsDrop, TheFirstRowRemovalTakesOneSnapshotUntilTheNextDrop)
{
    buildTree();
    for (const char* name : {"D", "E", "F"})
        group(name);
    ASSERT_FALSE(tree()->isDragging());
    const int start = snapshots();

    // The first removal takes the snapshot and sets the move flag; while it
    // is set, neither a removal nor a change of the selected rows takes one.
    drawn()->deleteGroup(g("D"));
    EXPECT_EQ(snapshots(), start + 1);
    EXPECT_TRUE(tree()->isDragging());
    drawn()->deleteGroup(g("E"));
    row(g("C"))->setSelected(true);
    EXPECT_EQ(snapshots(), start + 1);
    // One undo goes back before the first removal.
    ASSERT_TRUE(area->rollbackDrawn());
    // D and E both return, since no snapshot was taken between their removals.
    EXPECT_EQ(TreeShape(tree(), false), "A[B],C,D,E,F");
    EXPECT_EQ(drawn()->groups.size(), 6u);

    // A drop takes its one snapshot even with the flag set, and clears it.
    drawn()->deleteGroup(g("E"));
    // Deleting E raised the flag again, so the drop below starts with it set.
    ASSERT_TRUE(tree()->isDragging());
    tree()->clearSelection();
    row(g("A"))->setSelected(true);
    tree()->setCurrentItem(row(g("A")));
    int before = snapshots();
    dragSelectedOnto(row(g("C")));
    // E is missing because it was deleted just before; A brought its child B along.
    EXPECT_EQ(TreeShape(tree(), false), "C[A[B]],D,F");
    EXPECT_EQ(snapshots(), before + 1);
    EXPECT_FALSE(tree()->isDragging());

    // A command that took its own snapshot first stays one undo step; its
    // removals set the flag.
    before = snapshots();
    // Sends the signal of the row's remove button directly. The flag it leaves set is why deleting
    // D below adds no snapshot.
    emit tree()->onRemoveGroupButtonClick(row(g("F")));
    EXPECT_EQ(g("F"), nullptr);
    EXPECT_EQ(snapshots(), before + 1);
    EXPECT_TRUE(tree()->isDragging());
    before = snapshots();
    drawn()->deleteGroup(g("D"));
    EXPECT_EQ(snapshots(), before);
}

TEST_F(GroupsDrop, DroppedRowsTakeTheTargetsLockAndOneSnapshot)
{
    buildTree();
    lockOf(g("C"))->click();
    ASSERT_TRUE(g("C")->isLocked);
    row(g("A"))->setSelected(true);
    tree()->setCurrentItem(row(g("A")));
    const int before = snapshots();
    dragSelectedOnto(row(g("C")));
    EXPECT_EQ(shape(tree()), "C[A[B]]");
    EXPECT_FALSE(tree()->isDragging());
    EXPECT_EQ(snapshots(), before + 1);
    // The target opens, so the dropped rows can be seen.
    EXPECT_TRUE(row(g("C"))->isExpanded());
    // The moved rows and everything below them are locked now; member
    // lists are as they were.
    for (const char* name : {"A", "B"}) {
        EXPECT_TRUE(g(name)->isLocked) << name;
        EXPECT_TRUE(lockOf(g(name))->isChecked()) << name;
    }
    EXPECT_EQ(g("A")->vertices, (std::vector<C2DVertex*>{v(0), v(1)}));
    EXPECT_TRUE(tree()->getDraggedItems().isEmpty());
    EXPECT_TRUE(tree()->styleSheet().isEmpty());

    // Dropped onto an unlocked row, they are unlocked again.
    group("D", {}, true);
    tree()->clearSelection();
    row(g("A"))->setSelected(true);
    // Taking the target's lock works in both directions: A and B came locked from under C, and C
    // itself keeps its lock.
    dragSelectedOnto(row(g("D")));
    EXPECT_EQ(shape(tree()), "C,D[A[B]]");
    EXPECT_FALSE(g("A")->isLocked);
    EXPECT_FALSE(g("B")->isLocked);
    EXPECT_TRUE(g("C")->isLocked);
}

TEST_F(GroupsDrop, RowsGoBetweenRowsToTheEndAndNeverIntoTheirOwnSubtree)
{
    buildTree();
    group("D", {}, true);
    struct Case
    {
        const char* dragged;
        const char* target;
        CGroupsTree::DropPlace where;
        const char* shape;
    };
    // The cases run on one tree, and each starts from the shape the one before it left, so their
    // order matters. From A[B],C,D, D goes above C, then A with B below C. No target sends B to
    // the end of the top level. Dropping A on itself changes nothing, B then goes back under A,
    // and A is refused by its own child.
    const Case cases[] = {
        {"D", "C", CGroupsTree::AboveRow, "A[B],D,C"},
        {"A", "C", CGroupsTree::BelowRow, "D,C,A[B]"},
        {"B", nullptr, CGroupsTree::OnRow, "D,C,A,B"},
        {"A", "A", CGroupsTree::OnRow, "D,C,A,B"},
        {"B", "A", CGroupsTree::OnRow, "D,C,A[B]"},
        {"A", "B", CGroupsTree::OnRow, "D,C,A[B]"},
    };
    for (const Case& c : cases) {
        tree()->clearSelection();
        row(g(c.dragged))->setSelected(true);
        dragSelectedOnto(c.target ? row(g(c.target)) : nullptr, c.where);
        EXPECT_EQ(shape(tree()), c.shape) << c.dragged << " onto " << (c.target ? c.target : "nothing");
        // Moving an item takes it out of the tree for a moment, and a QTreeWidget drops the
        // widgets of a removed row, so the row needs a panel again. This also holds for the
        // refused drops.
        EXPECT_NE(row(g(c.dragged))->panel, nullptr);
    }
}
