// Grouping the selection (name dialog, lock, staple) and joining and
// unjoining objects.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointF>

#include "SelectionEditFixture.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"

namespace {

// ---------------------------------------------------------------------------
// Grouping

class Grouping : public SelectionEditFixture
{
protected:
    // The group-name dialog answers with a name and the two boxes; a null
    // name cancels it. What the dialog showed is kept.
    void answer(const QString& name, int lock = -1, bool staple = false)
    {
        // The lambda captures the answer by value and stays installed, so one call to answer
        // serves each later group creation until the next call replaces it.
        prompts.exec = [this, name, lock, staple](QDialog* dialog) {
            shownTitle = dialog->windowTitle();
            QCheckBox* lockBox = dialog->findChild<QCheckBox*>("lockedCheckBox");
            // Read before the answer touches the box, so shownLocked holds the state in which the
            // dialog opened, not the one chosen below. A missing box counts as unticked.
            shownLocked = lockBox && lockBox->isChecked();
            // Null and empty names part here: QString() is rejected at once, while QString("") is
            // typed in and goes down the accepting path.
            if (name.isNull())
                return int(QDialog::Rejected);
            dialog->findChild<QLineEdit*>("groupsLineEdit")->setText(name);
            // With -1 the box keeps the state the dialog gave it; 0 unticks it and 1 ticks it.
            if (lock >= 0)
                lockBox->setChecked(lock == 1);
            dialog->findChild<QCheckBox*>("stapleCheckBox")->setChecked(staple);
            // Return in the name dialog.
            QMetaObject::invokeMethod(dialog, "apply");
            // The result is Accepted whatever apply did, so for an empty name the return value
            // alone does not tell the caller to stop.
            return int(QDialog::Accepted);
        };
    }
    QString shownTitle;
    bool shownLocked = false;
};

} // namespace

TEST_F(Grouping, NamesMakeNewGroupsOrGrowTheExistingOne)
{
    C2DMesh* object = addObject(pen(), {{0, 0}, {10, 0}, {20, 0}});
    area->addVertexToSelection(object->get(0), false);
    answer("arm");
    area->createGroupWithSelectedPoints(false);
    EXPECT_EQ(shownTitle, "Groups");
    EXPECT_FALSE(shownLocked);
    ASSERT_EQ(drawn()->groups.size(), 1u);

    // The first vertex is still selected, since grouping without the lock keeps the selection. The
    // second run therefore offers both vertices, and the group must list the first one once.
    area->addVertexToSelection(object->get(1), false);
    const int before = undoPoints();
    area->createGroupWithSelectedPoints(false);
    ASSERT_EQ(drawn()->groups.size(), 1u);
    EXPECT_EQ(drawn()->groups[0]->vertices, (std::vector<C2DVertex*>{object->get(0), object->get(1)}));
    EXPECT_EQ(undoPoints(), before + 1);

    // Names are compared with case: "Arm" does not match "arm", so the same selection founds a
    // second group instead of growing the first.
    answer("Arm");
    area->createGroupWithSelectedPoints(false);
    EXPECT_EQ(drawn()->groups.size(), 2u);

    // Cancelled or without a name: nothing, not even an undo point.
    for (const QString& name : {QString(), QString("")}) {
        answer(name);
        const int points = undoPoints();
        area->createGroupWithSelectedPoints(false);
        EXPECT_EQ(undoPoints(), points);
        EXPECT_EQ(drawn()->groups.size(), 2u);
    }
}

TEST_F(Grouping, AStapleIsMadeOnceInTheMiddleOfTheSelection)
{
    C2DMesh* object = addObject(pen(), {{100, 100}, {200, 300}});
    selectAll({object});
    answer("leg", -1, true);
    area->createGroupWithSelectedPoints(false);
    ASSERT_EQ(frame()->getCount(), 2);
    C2DMesh* staple = frame()->get(1);
    EXPECT_EQ(staple->kind, C2DMeshRender::KindStaple);
    ASSERT_EQ(staple->getCount(), 1);
    // The middle of (100, 100) and (200, 300) is (150, 200); one unit of slack is allowed on each
    // axis.
    EXPECT_NEAR(staple->get(0)->x, 150, 1);
    EXPECT_NEAR(staple->get(0)->y, 200, 1);
    ASSERT_TRUE(staple->get(0)->pen);
    EXPECT_EQ(staple->get(0)->pen->width, 1.0f);
    EXPECT_TRUE(drawn()->groups[0]->contains(staple->get(0)));
    // The selection stays without the lock.
    EXPECT_TRUE(area->isMeshInSelection(object));

    // The handler still ticks the staple box and the name is still "leg", so this run finds the
    // existing group. The frame must stay at the object and its one staple.
    area->createGroupWithSelectedPoints(false);
    EXPECT_EQ(frame()->getCount(), 2);
}

TEST_F(Grouping, GroupAndLockStartsTickedAndLocksAllButTheStaple)
{
    C2DMesh* object = addObject(pen(), {{100, 100}, {200, 300}});
    selectAll({object});
    // A lock value of 0 unticks the box that the call with true opened ticked, so the group is
    // made unlocked and the selection survives.
    answer("free", 0);
    area->createGroupWithSelectedPoints(true);
    EXPECT_TRUE(shownLocked);
    EXPECT_FALSE(drawn()->groups[0]->isLocked);
    EXPECT_TRUE(area->isMeshInSelection(object));

    // Here -1 leaves the tick alone, so the lock comes from the dialog's own starting state.
    answer("held", -1, true);
    area->createGroupWithSelectedPoints(true);
    C2DMesh* held = drawn()->groups[1];
    EXPECT_TRUE(held->isLocked);
    EXPECT_TRUE(object->get(0)->isLocked);
    EXPECT_TRUE(object->get(1)->isLocked);
    // Locking takes the vertices out of the selection, unlike the unlocked run above, which kept
    // them.
    EXPECT_EQ(area->selectionStore->getCount(), 0);
    // The "free" run asked for no staple, so index 1, right after the object, is the staple made
    // for "held".
    C2DMesh* staple = frame()->get(1);
    EXPECT_FALSE(staple->get(0)->isLocked);
    EXPECT_FALSE(staple->isLocked);
}

// ---------------------------------------------------------------------------
// Joining

namespace {

class Joining : public SelectionEditFixture
{
};

} // namespace

// The last ends lie at 200 and 210, 10 pixels apart and so within reach. B's end is dropped, and
// its remaining vertices follow A's in reverse: 300, then 500.
TEST_F(Joining, LastEndsWithinFifteenPixelsFuseAndTheSecondRunsReversed)
{
    C2DMesh* a = addObject(pen(), {{0, 0}, {100, 0}, {200, 0}});
    C2DMesh* b = addObject(pen(), {{500, 0}, {300, 0}, {210, 0}});
    // Editable control points on B's end and on a vertex taken over.
    b->get(2)->setEditableControlPoint(true);
    b->get(2)->cp1x = 250;
    b->get(2)->cp1y = 20;
    // The control points were written straight into the fields, so the handle has to be refreshed
    // before the join; further down its first point is compared with cp1.
    b->get(2)->updateDummie();
    b->get(1)->setEditableControlPoint(true);
    b->get(1)->cp1x = 350;
    b->get(1)->cp1y = 5;
    b->get(1)->cp2x = 260;
    b->get(1)->cp2y = -5;
    b->get(1)->updateDummie();
    // Kept because B's indices mean nothing after the join. Comparing this pointer with A's fourth
    // vertex shows that the vertex itself moves over and is not replaced by a copy.
    C2DVertex* taken = b->get(1);
    selectAll({a, b});
    const int before = undoPoints();

    area->joinSelection();
    EXPECT_EQ(undoPoints(), before + 1);
    EXPECT_FALSE(frame()->contain(b));
    EXPECT_EQ(points(a), (std::vector<QPointF>{{0, 0}, {100, 0}, {200, 0}, {300, 0}, {500, 0}}));
    EXPECT_FALSE(a->isClosed);
    // The junction takes the fused end's incoming control point as its
    // outgoing one; the reversed vertex's points swap with its handle.
    EXPECT_TRUE(a->get(2)->isControlPointsEditables);
    EXPECT_EQ(QPointF(a->get(2)->cp2x, a->get(2)->cp2y), QPointF(250, 20));
    ASSERT_EQ(a->get(3), taken);
    EXPECT_EQ(taken->owner, a);
    EXPECT_EQ(QPointF(taken->cp1x, taken->cp1y), QPointF(260, -5));
    EXPECT_EQ(QPointF(taken->cp2x, taken->cp2y), QPointF(350, 5));
    EXPECT_EQ(QPointF(taken->dummy->get(0)->x, taken->dummy->get(0)->y), QPointF(260, -5));
    EXPECT_TRUE(std::find(a->dummies().begin(), a->dummies().end(), taken->dummy) != a->dummies().end());
    // Only the handles of A's vertices are left in the frame.
    EXPECT_EQ(frame()->getCount(), 3);
    // The count of 3 is A plus the handles of the junction and of the taken vertex. Before the
    // join it was 4: two objects and two handles.
    EXPECT_TRUE(area->isMeshInSelection(a));
    expectConsistent();

    // After the rollback the objects are looked up through the frame again, not through the
    // pointers a and b taken before it.
    area->rollbackDrawn();
    ASSERT_EQ(frame()->getCount(), 4);
    EXPECT_EQ(frame()->get(0)->getCount(), 3);
    EXPECT_EQ(frame()->get(1)->getCount(), 3);
    expectConsistent();
}

TEST_F(Joining, FartherEndsJoinNearestFirstAndKeepEveryVertex)
{
    C2DMesh* a = addObject(pen(), {{0, 0}, {100, 0}, {200, 0}});
    C2DMesh* b = addObject(pen(), {{500, 0}, {300, 0}, {210, 0}});
    // The reach is measured on screen: at scale 2 the same gap of 10 units becomes 20 pixels, more
    // than 15. The last ends are still the nearest pair, so B is appended reversed, but with its
    // end at 210 kept, giving six vertices.
    area->scale = 2;
    selectAll({a, b});
    area->joinSelection();
    EXPECT_EQ(points(a),
              (std::vector<QPointF>{{0, 0}, {100, 0}, {200, 0}, {210, 0}, {300, 0}, {500, 0}}));
}

// One row of the end-pairing table: the points of both objects in drawing order, then the points
// and closed state expected in the first object, which receives the result.
struct EndCase {
    const char* name;
    std::vector<QPointF> a;
    std::vector<QPointF> b;
    std::vector<QPointF> joined;
    bool closed;
};

class JoiningEnds : public Joining, public ::testing::WithParamInterface<EndCase>
{
};

// Calls joinSimilarMeshes directly, without a selection, so the outcome depends on the two point
// lists and the view scale. The points go in with index -1, which appends them, so the order in
// each row is the order along the object.
TEST_P(JoiningEnds, PicksTheEndPairsInOrder)
{
    const EndCase& c = GetParam();
    C2DMesh* a = addObject(pen(), {});
    for (const QPointF& p : c.a)
        a->addPoint(float(p.x()), float(p.y()), nullptr, -1);
    C2DMesh* b = addObject(pen(), {});
    for (const QPointF& p : c.b)
        b->addPoint(float(p.x()), float(p.y()), nullptr, -1);
    EXPECT_TRUE(area->joinSimilarMeshes(a, b));
    EXPECT_EQ(points(a), c.joined);
    EXPECT_EQ(a->isClosed, c.closed);
}

// Traced examples: in "closing" both gaps are about 7.1 (5 across, 5 down), so B loses both ends
// and its middle is added backwards. In "last-last wins" B's first end is nearer (5 against 10),
// yet the last-last pair is tried first, so 210 is fused away and 205 remains. In "tie" each pair
// is about 111.8 apart. The two "front" rows have a gap of 50 at A's start, so B goes before A,
// turned round if its near end comes first.
INSTANTIATE_TEST_SUITE_P(
    Cases, JoiningEnds,
    ::testing::Values(
        // Both end pairs touch: one closed object without B's two ends.
        EndCase{"closing", {{0, 0}, {100, 0}, {200, 0}}, {{5, 5}, {100, 100}, {150, 120}, {205, 5}},
                {{0, 0}, {100, 0}, {200, 0}, {150, 120}, {100, 100}}, true},
        // A's last touches both of B's ends: B's last wins (case 1 before 2).
        EndCase{"last-last wins", {{0, 0}, {200, 0}}, {{205, 0}, {210, 0}}, {{0, 0}, {200, 0}, {205, 0}}, false},
        EndCase{"last-first", {{0, 0}, {200, 0}}, {{205, 0}, {300, 0}}, {{0, 0}, {200, 0}, {300, 0}}, false},
        EndCase{"first-first", {{0, 0}, {200, 0}}, {{5, 0}, {-100, 0}, {-200, 0}},
                {{-200, 0}, {-100, 0}, {0, 0}, {200, 0}}, false},
        EndCase{"first-last", {{0, 0}, {200, 0}}, {{-200, 0}, {-100, 0}, {-5, 0}},
                {{-200, 0}, {-100, 0}, {0, 0}, {200, 0}}, false},
        // No pair within reach and equal distances: A's last end, B's first.
        EndCase{"tie", {{0, 0}, {100, 0}}, {{50, 100}, {50, -100}}, {{0, 0}, {100, 0}, {50, 100}, {50, -100}},
                false},
        EndCase{"front reversed", {{0, 0}, {100, 0}}, {{-50, 0}, {-300, 0}},
                {{-300, 0}, {-50, 0}, {0, 0}, {100, 0}}, false},
        EndCase{"front in order", {{0, 0}, {100, 0}}, {{-300, 0}, {-50, 0}},
                {{-300, 0}, {-50, 0}, {0, 0}, {100, 0}}, false}),
    [](const ::testing::TestParamInfo<EndCase>& info) {
        std::string name = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in parameter names, and they
        // must be unique: "last-last wins" becomes last_last_wins.
        std::replace(name.begin(), name.end(), ' ', '_');
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST_F(Joining, AClosedObjectIsRefusedWithItsUndoPoint)
{
    C2DMesh* closed = addObject(pen(), {{0, 0}, {100, 0}, {100, 100}});
    closed->isClosed = true;
    // The first vertex lies 5 pixels from the closed object's last one, so the refusal comes from
    // the closed state and not from distance.
    C2DMesh* open = addObject(pen(), {{105, 100}, {300, 300}});
    selectAll({open, closed});
    const int before = undoPoints();
    area->joinSelection();
    EXPECT_EQ(undoPoints(), before + 1);
    EXPECT_EQ(closed->getCount(), 3);
    EXPECT_EQ(open->getCount(), 2);
    EXPECT_TRUE(area->isMeshInSelection(closed));
    // The refused join still changes the selection: the closed object stays selected and the open
    // one drops out.
    EXPECT_FALSE(area->isThisObjectSelected(open, false));

    // Too few vertices: no undo point at all.
    C2DMesh* single = addObject(pen(), {{0, 0}});
    area->clearSelection();
    selectAll({open, single});
    const int points = undoPoints();
    area->joinSelection();
    EXPECT_EQ(undoPoints(), points);
}

TEST_F(Joining, OtherSelectionsAttachBrushesAndUnjoinDetachesThem)
{
    C2DMesh* surface = addObject(pen(), {{0, 0}, {100, 0}, {100, 100}});
    C2DMesh* stroke = addObject(brush(), {{10, 10}, {50, 50}});
    C2DMesh* other = addObject(brush(), {{20, 20}, {60, 60}});
    // Linked beforehand and left out of the selection, to show that joining appends to the
    // existing brushes and that unjoining removes just the links between selected objects.
    surface->addBrush(other);
    selectAll({surface, stroke});
    area->joinSelection();
    EXPECT_EQ(surface->brushes(), (std::vector<C2DMesh*>{other, stroke}));
    EXPECT_EQ(stroke->surfaces(), std::vector<C2DMesh*>{surface});

    const int before = undoPoints();
    area->unjoinSelection();
    EXPECT_EQ(undoPoints(), before + 1);
    // Links to unselected brushes stay.
    EXPECT_EQ(surface->brushes(), std::vector<C2DMesh*>{other});
    EXPECT_TRUE(stroke->surfaces().empty());

    // A brush and an eraser: nothing to attach to, an undo point all the
    // same.
    area->clearSelection();
    C2DMesh* rub = addObject(eraser(), {{0, 0}, {5, 5}});
    selectAll({stroke, rub});
    const int points = undoPoints();
    area->joinSelection();
    EXPECT_EQ(undoPoints(), points + 1);
    EXPECT_TRUE(stroke->surfaces().empty());
    EXPECT_TRUE(rub->surfaces().empty());
}

TEST_F(Joining, TakenVerticesKeepTheirGroupsAndFusedEndsLeaveThem)
{
    C2DMesh* a = addObject(pen(), {{0, 0}, {200, 0}});
    C2DMesh* b = addObject(brush(), {{0, 50}, {0, 60}});
    C2DMesh* c = addObject(pen(), {{205, 0}, {300, 0}});
    a->addBrush(b);
    c->addBrush(b);
    // Both vertices of c enter the selection and, through it, the group, so the fused one has to
    // be removed from two places.
    area->addVertexToSelection(c->get(0), false);
    area->addVertexToSelection(c->get(1), false);
    // Fetched before the join, while c still holds them. Afterwards fused serves just as an
    // address to search for and is not read through.
    C2DVertex* fused = c->get(0);
    C2DVertex* kept = c->get(1);
    C2DMesh* group = drawn()->createGroup(area->selectionStore, "g", false);
    EXPECT_TRUE(area->joinSimilarMeshes(a, c));
    EXPECT_EQ(group->vertices, std::vector<C2DVertex*>{kept});
    EXPECT_FALSE(area->selectionStore->contains(fused));
    EXPECT_EQ(kept->owner, a);
    // The absorbed object's brushes are the merged object's.
    EXPECT_EQ(a->brushes(), std::vector<C2DMesh*>{b});
    // The brush hung on both a and c. Its link to c must go and the one to a must not double, so
    // each side lists the other once.
    EXPECT_EQ(b->surfaces(), std::vector<C2DMesh*>{a});
}
