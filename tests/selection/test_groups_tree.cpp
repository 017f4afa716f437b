#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QPushButton>
#include <QStackedWidget>

#include "document/CDrawnCommit.h"
#include "model/CKeyFrameTrack.h"
#include "selection/CGroupItemPanel.h"
#include "selection/GroupsFixture.h"
#include "support/DocumentInvariants.h"
#include "support/TestPaths.h"

namespace {

QByteArray written(const QVector<CGroupTreeListItem>& list)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    CDrawn::writeGroupTree(list, &stream);
    return buffer.data();
}

QVector<CGroupTreeListItem> read(const QByteArray& bytes, unsigned int offset, QDataStream::Status* status = nullptr)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    QVector<CGroupTreeListItem> list = CDrawn::readGroupTree(&stream, offset);
    if (status)
        *status = stream.status();
    return list;
}

template <typename T>
QString shape(T* rows)
{
    return TreeShape(rows, true);
}

} // namespace

// ---------------------------------------------------------------------------
// The stored form

TEST(GroupTreeStoredForm, WritesTheWorkedExampleAndReadsItBackWithAnOffset)
{
    const QVector<CGroupTreeListItem> list{CGroupTreeListItem(2, true, {CGroupTreeListItem(0, false)}),
                                           CGroupTreeListItem(1, false)};
    const QByteArray expected = QByteArray::fromHex("0000000000000002"
                                                    "0000000201"
                                                    "0000000000000001"
                                                    "0000000000"
                                                    "0000000000000000"
                                                    "0000000100"
                                                    "0000000000000000");
    EXPECT_EQ(written(list).toHex(), expected.toHex());
    EXPECT_EQ(read(expected, 0), list);
    EXPECT_EQ(read(expected, 3), (QVector<CGroupTreeListItem>{
                                     CGroupTreeListItem(5, true, {CGroupTreeListItem(3, false)}),
                                     CGroupTreeListItem(4, false)}));
    EXPECT_EQ(written({}).toHex(), QByteArray("0000000000000000"));
    EXPECT_TRUE(read(written({}), 7).isEmpty());
}

TEST(GroupTreeStoredForm, ReadsDamagedTreesWithinBounds)
{
    // A negative index stays out of range whatever the offset; an index the
    // offset would push past the 32-bit range too.
    QVector<CGroupTreeListItem> list = read(written({CGroupTreeListItem(-3, false), CGroupTreeListItem(2147483647, false)}), 3);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].index, -1);
    EXPECT_EQ(list[1].index, -1);

    // A count beyond the bytes left, and a cut stream, fail the read.
    QDataStream::Status status;
    QByteArray huge = QByteArray::fromHex("00000000FFFFFFFF0000000000");
    read(huge, 0, &status);
    EXPECT_NE(status, QDataStream::Ok);
    const QByteArray whole = written({CGroupTreeListItem(0, true, {CGroupTreeListItem(1, false)})});
    for (int cut = 1; cut < whole.size(); ++cut) {
        read(whole.left(cut), 0, &status);
        EXPECT_NE(status, QDataStream::Ok) << "cut at " << cut;
    }
}

// ---------------------------------------------------------------------------
// Rows, icons and search

class GroupsTree : public GroupsFixture
{
};

TEST_F(GroupsTree, RowsRoundTripThroughTheStoredFormWithNestingOrderAndExpansion)
{
    for (const char* name : {"A", "B", "C", "D"})
        group(name, {}, false);
    const QVector<CGroupTreeListItem> stored{
        CGroupTreeListItem(2, true, {CGroupTreeListItem(0, false, {CGroupTreeListItem(3, false)})}),
        CGroupTreeListItem(1, true)};
    tree()->fromList(stored, true);
    EXPECT_EQ(shape(tree()), "C+[A[D]],B+");
    EXPECT_EQ(tree()->toList(), stored);

    // Every row gets its panel and lock button, set from the group.
    drawn()->groups[3]->isLocked = true;
    tree()->fromList(tree()->toList(), true);
    for (C2DMesh* g : drawn()->groups) {
        ASSERT_NE(row(g)->panel, nullptr);
        EXPECT_EQ(tree()->getLockButtonFor(g), row(g)->panel->getLockButton());
        EXPECT_EQ(lockOf(g)->isChecked(), g->isLocked);
    }

    // Appending keeps the rows there; entries naming no group are left out
    // with their children.
    tree()->fromList({CGroupTreeListItem(9, false, {CGroupTreeListItem(1, false)}), CGroupTreeListItem(-1, false),
                      CGroupTreeListItem(3, false)},
                     false);
    EXPECT_EQ(shape(tree()), "C+[A[D]],B+,D");
    EXPECT_TRUE(drawn()->currentGroupsTree() == tree()->toList());
}

TEST_F(GroupsTree, ImportedTreesAppendBelowTheRowsWithTheirIndicesOffset)
{
    for (const char* name : {"X", "Y", "Z"})
        group(name);
    ASSERT_TRUE(drawn()->load(testDataPath("doc_v13.vel"), false));
    ASSERT_EQ(drawn()->groups.size(), 5u);
    ASSERT_EQ(tree()->topLevelItemCount(), 4);
    EXPECT_EQ(tree()->toList().last(), CGroupTreeListItem(4, true, {CGroupTreeListItem(3, false)}));
    EXPECT_EQ(static_cast<CGroupTreeItem*>(tree()->topLevelItem(3))->group, drawn()->groups[4]);
    expectDocumentInvariants(drawn());
}

TEST_F(GroupsTree, KindIconsFollowTheFirstMemberAndTheBoundTrack)
{
    C2DMesh* stroke = addObject(pen(), {{0, 0}, {10, 0}});
    C2DMesh* skeleton = addObject(area->getMeshRenderByKind(8899), {{0, 0}, {0, 10}});
    C2DMesh* staple = addObject(area->getMeshRenderByKind(8799), {{5, 5}});

    struct Case
    {
        C2DVertex* first;
        bool bound;
        const char* icon;
    };
    const Case cases[] = {
        {nullptr, false, ":images/groupUnknown.png"},
        {nullptr, true, ":images/groupTrack.png"},
        {stroke->get(0), false, ":images/groupVertex.png"},
        {stroke->get(0), true, ":images/groupTrack.png"},
        {skeleton->get(0), true, ":images/groupBone.png"},
        {staple->get(0), false, ":images/groupStaple.png"},
    };
    for (const Case& c : cases) {
        C2DMesh* g = c.first ? group("g", {c.first}, false) : group("g", {}, false);
        drawn()->tracks[0].group = c.bound ? g : nullptr;
        tree()->addGroup(g, true);
        EXPECT_EQ(row(g)->kindIcon, c.icon);
    }

    // A change of members does not by itself change the icon.
    C2DMesh* g = group("late");
    g->addPoint(skeleton->get(0));
    EXPECT_EQ(row(g)->kindIcon, ":images/groupUnknown.png");
    tree()->updateGroupUI(g, false, true, nullptr);
    EXPECT_EQ(row(g)->kindIcon, ":images/groupBone.png");
    drawn()->tracks[0].group = nullptr;
}

// A row shows its group's name and the kind icon it was given, read from
// the group as the view draws: a rename shows without the row being told,
// and rows of one kind share one decoded icon, as their panels share the
// buttons' icons.
TEST_F(GroupsTree, RowsShowTheGroupsNameAndSharedKindIcon)
{
    C2DMesh* first = group("Arm", {}, false);
    C2DMesh* second = group("Leg", {}, false);
    tree()->addGroup(first, true);
    tree()->addGroup(second, true);
    EXPECT_EQ(row(first)->text(1), "Arm");
    const QIcon icon = row(first)->icon(1);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.cacheKey(), row(second)->icon(1).cacheKey());

    drawn()->renameGroup(first, "Wing");
    EXPECT_EQ(row(first)->text(1), "Wing");

    // The row panels' buttons share their icons too.
    ASSERT_TRUE(row(first)->panel && row(second)->panel);
    const QIcon lock = row(first)->panel->getLockButton()->icon();
    ASSERT_FALSE(lock.isNull());
    EXPECT_EQ(lock.cacheKey(), row(second)->panel->getLockButton()->icon().cacheKey());
}

TEST_F(GroupsTree, SearchIsDepthFirstAndSelectionCoversSubtrees)
{
    C2DMesh* object = addObject(pen(), {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    C2DMesh* a = group("A", {object->get(0)}, false);
    C2DMesh* b = group("B", {object->get(1), object->get(0)}, false);
    C2DMesh* c = group("C", {object->get(2)}, false);
    C2DMesh* d = group("D", {object->get(3)}, false);
    C2DMesh* loose = group("loose", {}, false);
    // A[B[C]], then C again at top level, then D.
    tree()->fromList({CGroupTreeListItem(0, true, {CGroupTreeListItem(1, true, {CGroupTreeListItem(2, false)})}),
                      CGroupTreeListItem(2, false), CGroupTreeListItem(3, false)},
                     true);
    CGroupTreeItem* nested = static_cast<CGroupTreeItem*>(tree()->topLevelItem(0)->child(0)->child(0));
    EXPECT_EQ(tree()->findGroupItem(c), nested);
    EXPECT_EQ(tree()->findGroupItem(loose), nullptr);
    EXPECT_EQ(tree()->recursivelyGetGroupsFrom(row(a)), (std::vector<C2DMesh*>{a, b, c}));

    EXPECT_TRUE(tree()->selectGroup(a, true));
    // Shared vertices are selected once.
    EXPECT_EQ(area->selectionStore->vertices,
              (std::vector<C2DVertex*>{object->get(0), object->get(1), object->get(2)}));
    EXPECT_TRUE(tree()->selectGroup(d, false));
    EXPECT_EQ(selectedNames(), (QStringList{"A", "D"}));
    EXPECT_EQ(tree()->getSelectedGroups(), (std::vector<C2DMesh*>{a, b, c, d}));

    EXPECT_TRUE(tree()->unselectGroup(b));
    EXPECT_EQ(area->selectionStore->vertices, (std::vector<C2DVertex*>{object->get(3)}));

    // A group without a row changes neither selection.
    EXPECT_FALSE(tree()->selectGroup(loose, true));
    EXPECT_FALSE(tree()->unselectGroup(loose));
    EXPECT_EQ(selectedNames(), (QStringList{"A", "D"}));
    EXPECT_EQ(area->selectionStore->vertices, (std::vector<C2DVertex*>{object->get(3)}));
}

TEST_F(GroupsTree, RemovingARowKeepsTheRowsBelowItAndNoButtonOfIt)
{
    for (const char* name : {"P", "Q", "R", "S", "T"})
        group(name, {}, false);
    // P+[Q+[R], S], T
    tree()->fromList({CGroupTreeListItem(0, true, {CGroupTreeListItem(1, true, {CGroupTreeListItem(2, false)}),
                                                   CGroupTreeListItem(3, false)}),
                      CGroupTreeListItem(4, false)},
                     true);
    C2DMesh* p = drawn()->groups[0];
    C2DMesh* q = drawn()->groups[1];
    QPointer<QPushButton> oldLock = lockOf(q);

    drawn()->deleteGroup(q);
    EXPECT_EQ(shape(tree()), "P+[R,S],T");
    EXPECT_EQ(tree()->getLockButtonFor(q), nullptr);
    drawn()->deleteGroup(p);
    EXPECT_EQ(shape(tree()), "R,S,T");
    // Every remaining group still has its row, with a live lock button, and
    // is stored.
    for (C2DMesh* g : drawn()->groups) {
        ASSERT_NE(row(g), nullptr) << g->name().toStdString();
        ASSERT_NE(row(g)->panel, nullptr);
        EXPECT_EQ(tree()->getLockButtonFor(g), lockOf(g));
    }
    EXPECT_EQ(drawn()->currentGroupsTree().size(), 3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(oldLock.isNull());
    expectDocumentInvariants(drawn());
}

// A track lets go of a deleted group whether or not the list still holds
// it; a group in the list loses its row, a group out of it is left alone,
// and undo brings the group back bound to its track.
TEST_F(GroupsTree, DeletingAGroupUnbindsItsTracksInOrOutOfTheList)
{
    for (const char* name : {"A", "B", "C"})
        group(name);
    auto bind = [this](C2DMesh* g, const QString& name) {
        CKeyFrameTrack track(name, {});
        track.group = g;
        track.groupIndex = std::find(drawn()->groups.begin(), drawn()->groups.end(), g) - drawn()->groups.begin();
        drawn()->tracks.append(track);
    };
    auto trackNamed = [this](const QString& name) -> const CKeyFrameTrack& {
        for (const CKeyFrameTrack& track : drawn()->tracks)
            if (track.name == name)
                return track;
        return drawn()->tracks.first();
    };

    // In the list: its row goes, and the snapshot that the first row
    // removal takes still has the track bound.
    C2DMesh* c = drawn()->groups[2];
    bind(c, "C's track");
    const int before = int(drawn()->getChanges().size());
    drawn()->deleteGroup(c);
    EXPECT_EQ(int(drawn()->getChanges().size()), before + 1);
    EXPECT_EQ(trackNamed("C's track").group, nullptr);
    EXPECT_EQ(trackNamed("C's track").groupIndex, -1);
    EXPECT_EQ(shape(tree()), "A,B");
    EXPECT_EQ(drawn()->getGroupNames(), (QStringList{"A", "B"}));
    expectDocumentInvariants(drawn());

    ASSERT_TRUE(area->rollbackDrawn());
    EXPECT_EQ(shape(tree()), "A,B,C");
    ASSERT_NE(trackNamed("C's track").group, nullptr);
    EXPECT_EQ(trackNamed("C's track").group, drawn()->getGroupByName("C"));
    expectDocumentInvariants(drawn());

    // Out of the list: taken out earlier without being deleted.
    C2DMesh* b = drawn()->getGroupByName("B");
    bind(b, "B's track");
    ASSERT_TRUE(drawn()->removeGroup(b, false, true));
    drawn()->deleteGroup(b);
    EXPECT_EQ(trackNamed("B's track").group, nullptr);
    EXPECT_EQ(trackNamed("B's track").groupIndex, -1);
    EXPECT_EQ(shape(tree()), "A,C");
    EXPECT_EQ(drawn()->getGroupNames(), (QStringList{"A", "C"}));
    EXPECT_EQ(b->name(), "B") << "a group out of the list is not deleted";
    delete b;
    expectDocumentInvariants(drawn());
}

TEST_F(GroupsTree, RemoveSelectionTakesSelectedSubtreesOnly)
{
    for (const char* name : {"A", "B", "C", "D"})
        group(name, {}, false);
    // A[B[C]], D with B and C selected: B leaves with C inside it.
    tree()->fromList({CGroupTreeListItem(0, true, {CGroupTreeListItem(1, true, {CGroupTreeListItem(2, false)})}),
                      CGroupTreeListItem(3, false)},
                     true);
    row(drawn()->groups[1])->setSelected(true);
    row(drawn()->groups[2])->setSelected(true);
    QList<QTreeWidgetItem*> taken = tree()->removeSelection(false);
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(shape(taken[0]), "B[C]");
    EXPECT_EQ(shape(tree()), "A+,D");
    qDeleteAll(taken);

    row(drawn()->groups[3])->setSelected(true);
    EXPECT_TRUE(tree()->removeSelection(true).isEmpty());
    EXPECT_EQ(shape(tree()), "A+");
}

TEST_F(GroupsTree, UndoRestoresTheTreeIntoTheOtherTree)
{
    for (const char* name : {"A", "B"})
        group(name, {}, false);
    tree()->fromList({CGroupTreeListItem(0, true, {CGroupTreeListItem(1, false)})}, true);
    drawn()->groups[1]->isLocked = true;
    CGroupsTree* before = tree();
    area->commitDrawn();
    drawn()->deleteGroup(drawn()->groups[0]);
    drawn()->groups[0]->isLocked = false;

    ASSERT_TRUE(area->rollbackDrawn());
    EXPECT_NE(tree(), before);
    EXPECT_EQ(panel->getTreeStack()->currentWidget(), tree());
    EXPECT_EQ(before->topLevelItemCount(), 0);
    EXPECT_EQ(shape(tree()), "A+[B]");
    EXPECT_TRUE(lockOf(drawn()->groups[1])->isChecked());

    area->commitDrawn();
    ASSERT_TRUE(area->rollbackDrawn());
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(shape(tree()), "A+[B]");
}

// Thousands of rows arriving at once get no panel each: beyond the first
// rows, a row gets its panel (showing its group's lock) when it comes into
// view, and keeps behaving as a row with a panel.
TEST_F(GroupsTree, RowsBeyondTheFirstGetTheirPanelsWhenShown)
{
    const int count = CGroupsTree::EagerPanelRows + 60;
    for (int i = 0; i < count; ++i)
        group(QString("G%1").arg(i));
    C2DMesh* first = drawn()->groups.front();
    C2DMesh* last = drawn()->groups.back();
    last->isLocked = true;
    EXPECT_NE(row(first)->panel, nullptr);
    EXPECT_EQ(row(last)->panel, nullptr);
    EXPECT_EQ(tree()->getLockButtonFor(last), nullptr);

    tree()->resize(300, 400);
    tree()->show();
    tree()->scrollToItem(row(last));
    QCoreApplication::processEvents();
    ASSERT_NE(row(last)->panel, nullptr);
    EXPECT_EQ(tree()->getLockButtonFor(last), lockOf(last));
    EXPECT_TRUE(lockOf(last)->isChecked());
    // Rows between the first ones and the view still have none.
    EXPECT_EQ(row(drawn()->groups[size_t(CGroupsTree::EagerPanelRows) + 5])->panel, nullptr);

    // The lazily made panel's buttons act for its row.
    answer = QMessageBox::Yes;
    lockOf(last)->click();
    EXPECT_FALSE(last->isLocked);
    EXPECT_EQ(tree()->toList().size(), count);
    tree()->hide();
}
