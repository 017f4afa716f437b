#include "DocumentFixture.h"
#include <algorithm>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CDrawnCommit.h"
#include "document/CDrawnVerticesCommit.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "selection/CGroupsTree.h"
#include "shell/CRenderWindow.h"

class UndoSnapshots : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        settings = std::make_unique<CVeluminaSettings>();
        previous = CVeluminaSettings::Instance;
        CVeluminaSettings::Instance = settings.get();
    }
    void TearDown() override
    {
        CDrawn::UndoHistoryBudgetBytes = 0;
        CVeluminaSettings::Instance = previous;
        DocumentFixture::TearDown();
    }

    std::unique_ptr<CVeluminaSettings> settings;
    CVeluminaSettings* previous = nullptr;
};

TEST_F(UndoSnapshots, UndoWithNothingToUndoChangesNothing)
{
    addPenObject({{0, 0}, {10, 10}});
    drawn->rollback();
    EXPECT_EQ(drawn->getFrame()->getCount(), 1);
    EXPECT_FALSE(drawn->hasChanges());
}

TEST_F(UndoSnapshots, UndoRestoresObjectsGroupsTracksAndTreeButNotPageOrRange)
{
    buildRichDocument();
    drawn->currentFrame = 3;
    for (C2DMesh* object : drawn->getFrame()->meshes)
        object->loadKeyFrame(3, false);
    C2DMesh* third = drawn->createGroup(nullptr, "Third", false);
    drawn->tracks[1].group = third;
    const int objectCount = drawn->getFrame()->getCount();
    const float x = drawn->getFrame()->get(0)->get(0)->x;

    drawn->commit();
    EXPECT_TRUE(drawn->hasChanges());
    EXPECT_EQ(window->windowTitle(), "Velumina - *" + drawn->filePath);

    // Edit after the snapshot: move, delete, regroup, change page and range,
    // as one change that took its snapshot first.
    {
        const CGroupsTree::CoveredChange covered;
        drawn->getFrame()->get(0)->get(0)->x += 500;
        drawn->deleteGroup(drawn->groups[0]);
        drawn->getFrame()->deleteMesh(drawn->getFrame()->get(1));
        drawn->tracks.clear();
        setGroupsTree({});
        drawn->backgroundColor = Qt::red;
        drawn->width = 10;
        drawn->frameEnd = 7;
    }

    drawn->rollback();
    expectDocumentInvariants(drawn);
    EXPECT_FALSE(drawn->hasChanges());
    EXPECT_EQ(window->windowTitle(), "Velumina - " + drawn->filePath) << "every change undone";
    CFrame* frame = drawn->getFrame();
    ASSERT_EQ(frame->getCount(), objectCount);
    EXPECT_FLOAT_EQ(frame->get(0)->get(0)->x, x);
    EXPECT_EQ(drawn->currentFrame, 3);
    ASSERT_EQ(drawn->groups.size(), 4u);
    EXPECT_EQ(drawn->groups[0]->name(), "Arm");
    ASSERT_EQ(drawn->groups[0]->getCount(), 2);
    EXPECT_EQ(drawn->groups[0]->get(0), frame->get(0)->get(0));
    EXPECT_EQ(drawn->groups[0]->get(1), frame->get(1)->get(1));
    EXPECT_TRUE(drawn->groups[1]->isLocked);
    EXPECT_TRUE(frame->get(1)->get(0)->isLocked);
    ASSERT_EQ(drawn->tracks.size(), 2);
    EXPECT_EQ(drawn->tracks[1].group, drawn->groups[3]);
    EXPECT_EQ(drawn->currentGroupsTree().size(), 2);
    EXPECT_TRUE(drawn->currentGroupsTree()[0].expanded);
    EXPECT_EQ(drawn->backgroundColor, QColor(1, 2, 3, 4));
    EXPECT_EQ(drawn->width, 10);
    EXPECT_EQ(drawn->frameEnd, 7);
    EXPECT_TRUE(frame->get(0)->get(1)->isControlPointsEditables);
    EXPECT_EQ(frame->get(0)->brushes().size(), 2u);
}

TEST_F(UndoSnapshots, TakingASnapshotStoresTheCurrentFrame)
{
    C2DMesh* object = addPenObject({{0, 0}, {10, 10}});
    object->saveKeyFrame(0);
    object->get(0)->x = 42;
    drawn->commit();
    EXPECT_FLOAT_EQ(object->get(0)->keyframes[0].x, 42.0f);
}

// A still vertex extended to frame 99 holds one keyframe standing for all,
// without a block; an animated one (true) holds a block.
class UndoSnapshotsOfKeyframes : public UndoSnapshots, public ::testing::WithParamInterface<bool> {};

TEST_P(UndoSnapshotsOfKeyframes, ShareArraysInsteadOfCopyingThem)
{
    const bool animated = GetParam();
    C2DMesh* object = addPenObject({{0, 0}, {10, 10}});
    object->saveKeyFrame(0);
    object->createNecessaryKeyFramesFor(99);
    if (animated)
        object->get(0)->keyframes[50].x = 7;
    const C2DVertexKeyFrameArray& keyframes = object->get(0)->keyframes;
    ASSERT_EQ(keyframes.hasBlock(), animated);
    drawn->commit();
    drawn->commit();
    // Storing the unchanged frame at each snapshot copies nothing: both
    // snapshots and the document hold one block, or none at all.
    ASSERT_EQ(drawn->getChanges().size(), 2);
    for (const CDrawnCommit* snapshot : drawn->getChanges()) {
        ASSERT_EQ(snapshot->objects.size(), 1u);
        const C2DVertexKeyFrameArray& copied = snapshot->objects[0]->get(0)->keyframes;
        EXPECT_EQ(copied.isSharedWith(keyframes), animated);
        EXPECT_EQ(copied.hasBlock(), animated);
        EXPECT_TRUE(copied == keyframes);
    }
    EXPECT_EQ(keyframes.hasBlock(), animated);

    drawn->rollback();
    const C2DVertexKeyFrameArray& restored = drawn->getFrame()->get(0)->get(0)->keyframes;
    EXPECT_EQ(restored.size(), 100);
    EXPECT_EQ(restored.hasBlock(), animated);
    EXPECT_FLOAT_EQ(restored.at(50).x, animated ? 7.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(StillAndAnimated, UndoSnapshotsOfKeyframes, ::testing::Bool());

namespace {

// Where a vertex is, with its control points.
struct Place
{
    float x, y, cp1x, cp1y, cp2x, cp2y;
    explicit Place(const C2DVertex* v) : x(v->x), y(v->y), cp1x(v->cp1x), cp1y(v->cp1y), cp2x(v->cp2x), cp2y(v->cp2y) {}
    bool operator==(const Place& o) const
    {
        return x == o.x && y == o.y && cp1x == o.cp1x && cp1y == o.cp1y && cp2x == o.cp2x && cp2y == o.cp2y;
    }
};

std::vector<Place> placesOf(const C2DMesh* object)
{
    std::vector<Place> places;
    for (const C2DVertex* v : object->vertices)
        places.emplace_back(v);
    return places;
}

// What a drag of the selection does to it, on frame `frame`.
void moveBy(const std::vector<C2DVertex*>& vertices, float dx, float dy)
{
    for (C2DVertex* v : vertices) {
        v->x += dx;
        v->y += dy;
        v->updateFollowingPoints();
    }
}

} // namespace

// The undo step of a move notes the moved objects alone (an object, the
// handle object of its vertex) and writes their vertices back where they
// stand: undone after a later step of the whole document, whose undo made
// every object anew and put back one the later command deleted, it finds
// them by their places; the frame the move was made at comes back with
// the keyframes as they were.
TEST_F(UndoSnapshots, AMoveStepPutsTheMovedVerticesBackWhereTheyStand)
{
    addPenObject({{0, 0}, {10, 0}, {10, 10}});
    C2DMesh* moved = addPenObject({{100, 100}, {200, 100}, {200, 200}});
    C2DMesh* handle = addHandle(moved, 1);
    ASSERT_TRUE(handle);
    CFrame* frame = drawn->getFrame();
    const size_t movedPlace = size_t(moved->getIndex());
    const size_t handlePlace = size_t(handle->getIndex());
    window->goToFrame(2, false, true, false, false);
    moved->saveKeyFrame(2);
    const std::vector<Place> before = placesOf(moved);
    const std::vector<Place> handleBefore = placesOf(handle);
    const int keyframesBefore = moved->get(1)->keyframes.size();

    const std::vector<C2DVertex*> selection{moved->get(1), handle->get(0)};
    auto* step = new CDrawnVerticesCommit(drawn, selection);
    EXPECT_EQ(step->notedObjects(), 2u) << "the object and its handle object, nothing else";
    EXPECT_TRUE(step->objects.empty());
    drawn->commit(step);
    moveBy(selection, 40, -30);
    ASSERT_NE(placesOf(moved), before);
    // Later: another frame, then a command with a snapshot of the whole
    // document that deletes the first object.
    window->goToFrame(5, false, true, false, false);
    drawn->commit();
    frame->deleteMesh(frame->get(0));

    drawn->rollback();
    ASSERT_EQ(drawn->getChanges().size(), 1);
    ASSERT_NE(drawn->getFrame()->get(0), moved) << "the objects are made anew";
    drawn->rollback();
    EXPECT_EQ(drawn->currentFrame, 2);
    frame = drawn->getFrame();
    ASSERT_EQ(frame->meshes.size(), 1 + 2u);
    const C2DMesh* restored = frame->meshes[movedPlace];
    EXPECT_EQ(placesOf(restored), before);
    EXPECT_EQ(placesOf(frame->meshes[handlePlace]), handleBefore);
    EXPECT_EQ(restored->get(1)->keyframes.size(), keyframesBefore);
    EXPECT_FLOAT_EQ(restored->get(1)->keyframes.at(2).x, before[1].x);
    expectDocumentInvariants(drawn);
    EXPECT_FALSE(drawn->hasChanges());
}

// Should the document hold other objects than the move left (a command
// that changed it without an undo step of its own), the step writes into
// none of them.
TEST_F(UndoSnapshots, AMoveStepWritesIntoNoOtherObjects)
{
    C2DMesh* first = addPenObject({{0, 0}, {10, 0}, {10, 10}});
    C2DMesh* moved = addPenObject({{100, 100}, {200, 100}, {200, 200}});
    C2DMesh* last = addPenObject({{300, 300}, {400, 300}, {400, 400}});
    drawn->commit(new CDrawnVerticesCommit(drawn, {last->get(0)}));
    drawn->getFrame()->deleteMesh(first);
    const std::vector<Place> movedBefore = placesOf(moved);
    moveBy({last->get(0)}, 5, 5);
    const std::vector<Place> lastBefore = placesOf(last);
    drawn->rollback();
    EXPECT_EQ(placesOf(moved), movedBefore);
    EXPECT_EQ(placesOf(last), lastBefore);
}

struct LimitCase {
    int limit;
    int before;
    int commits;
    int expected;
};

class UndoHistoryLimit : public UndoSnapshots, public ::testing::WithParamInterface<LimitCase>
{
};

TEST_P(UndoHistoryLimit, DropsTheOldestSnapshotOnePerCommit)
{
    addPenObject({{0, 0}, {10, 10}});
    settings->setUndoHistorySize(100);
    for (int i = 0; i < GetParam().before; ++i)
        drawn->commit();
    QList<CDrawnCommit*> before = drawn->getChanges();
    settings->setUndoHistorySize(GetParam().limit);
    for (int i = 0; i < GetParam().commits; ++i)
        drawn->commit();
    QList<CDrawnCommit*> after = drawn->getChanges();
    ASSERT_EQ(after.size(), GetParam().expected);
    // The survivors of the earlier snapshots are the newest ones, in order.
    QList<CDrawnCommit*> kept = before.mid(before.size() + GetParam().commits - GetParam().expected);
    EXPECT_EQ(after.mid(0, kept.size()), kept);
}

INSTANTIATE_TEST_SUITE_P(Limits, UndoHistoryLimit,
                         ::testing::Values(LimitCase{15, 0, 16, 15}, LimitCase{15, 0, 15, 15},
                                           LimitCase{15, 20, 3, 20}, LimitCase{15, 1, 15, 15}));

// The title's "*" and the question New, Open and Exit ask agree after any
// run of edits and undos; undoing every change is back at the saved state
// only while the history limit has dropped no snapshot.
struct UnsavedCase {
    int limit;
    int commits;
    int undos;
    bool unsaved;
};

class UnsavedMark : public UndoSnapshots, public ::testing::WithParamInterface<UnsavedCase>
{
};

TEST_P(UnsavedMark, TitleAndSaveQuestionAgree)
{
    addPenObject({{0, 0}, {10, 10}});
    drawn->filePath = path("mark.vel");
    drawn->clearChanges();
    settings->setUndoHistorySize(GetParam().limit);
    for (int i = 0; i < GetParam().commits; ++i)
        drawn->commit();
    for (int i = 0; i < GetParam().undos; ++i)
        drawn->rollback();
    EXPECT_EQ(drawn->hasChanges(), GetParam().unsaved);
    EXPECT_EQ(window->windowTitle(), (GetParam().unsaved ? "Velumina - *" : "Velumina - ") + path("mark.vel"));

    // Saving (which clears the history) always ends the unsaved state.
    drawn->clearChanges();
    EXPECT_FALSE(drawn->hasChanges());
    EXPECT_FALSE(drawn->canUndo());
}

INSTANTIATE_TEST_SUITE_P(Runs, UnsavedMark,
                         ::testing::Values(UnsavedCase{100, 2, 1, true}, UnsavedCase{100, 2, 2, false},
                                           UnsavedCase{100, 2, 5, false}, UnsavedCase{15, 15, 15, false},
                                           UnsavedCase{15, 17, 15, true}, UnsavedCase{15, 17, 20, true}));

// The history holds the newest steps that fit in the memory budget (at
// least the newest one); every kept step still undoes, and undoing them all
// is not the saved state once one was dropped. Each edit adds an object,
// so the steps grow.
struct BudgetCase {
    double budgetInFirstSteps; // the budget, in sizes of the first step
    int commits;
    bool drops;
};

class UndoMemoryBudget : public UndoSnapshots, public ::testing::WithParamInterface<BudgetCase>
{
};

TEST_P(UndoMemoryBudget, KeepsTheNewestStepsThatFit)
{
    addPenObject({{0, 0}, {10, 10}, {10, 0}});
    drawn->commit();
    const qint64 firstStep = drawn->getChanges().last()->heldBytes();
    ASSERT_GT(firstStep, 0);
    drawn->filePath = path("budget.vel");
    drawn->clearChanges();
    const qint64 budget = qint64(GetParam().budgetInFirstSteps * double(firstStep));
    CDrawn::UndoHistoryBudgetBytes = std::max<qint64>(budget, 1);

    QList<CDrawnCommit*> made;
    QList<int> objectsAt;
    for (int i = 0; i < GetParam().commits; ++i) {
        objectsAt.append(drawn->getFrame()->getCount());
        drawn->commit();
        made.append(drawn->getChanges().last());
        addPenObject({{0, 0}, {10, 10}, {10, 0}});
    }

    const QList<CDrawnCommit*> kept = drawn->getChanges();
    ASSERT_GE(kept.size(), 1);
    EXPECT_EQ(kept, made.mid(made.size() - kept.size())) << "the newest steps, in order";
    qint64 held = 0;
    for (const CDrawnCommit* step : kept)
        held += step->heldBytes();
    if (kept.size() > 1) {
        EXPECT_LE(held, CDrawn::UndoHistoryBudgetBytes);
    }
    EXPECT_EQ(kept.size() < made.size(), GetParam().drops);
    EXPECT_EQ(window->windowTitle(), "Velumina - *" + path("budget.vel"));

    for (int i = 0; i < kept.size(); ++i)
        drawn->rollback();
    expectDocumentInvariants(drawn);
    EXPECT_EQ(drawn->getFrame()->getCount(), objectsAt[made.size() - kept.size()]) << "back at the oldest kept step";
    EXPECT_FALSE(drawn->canUndo());
    EXPECT_EQ(drawn->hasChanges(), GetParam().drops);
    EXPECT_EQ(window->windowTitle(), (GetParam().drops ? "Velumina - *" : "Velumina - ") + path("budget.vel"));
}

INSTANTIATE_TEST_SUITE_P(Budgets, UndoMemoryBudget,
                         ::testing::Values(BudgetCase{0, 4, true},     // smaller than any step: the newest stays
                                           BudgetCase{4.5, 6, true},   // about two of the grown steps
                                           BudgetCase{12, 4, false},   // all fit
                                           BudgetCase{1e6, 20, false}));

TEST_F(UndoSnapshots, RestoredStrokesUseATextureReplacedAfterTheSnapshot)
{
    C2DMesh* object = addPenObject({{0, 0}, {10, 10}});
    drawn->commit();
    auto* replacement = new CTexture("brush");
    replacement->setImage(QImage(4, 4, QImage::Format_ARGB32));
    EXPECT_EQ(drawn->replaceOrAddTexture(replacement), replacement);
    EXPECT_EQ(object->get(0)->pen->texture, replacement);
    EXPECT_EQ(drawn->getChanges().last()->objects[0]->get(0)->pen->texture, replacement);

    drawn->rollback();
    EXPECT_EQ(drawn->getFrame()->get(0)->get(0)->pen->texture, replacement);
}

TEST_F(UndoSnapshots, TheSamePictureUnderTheSameNameKeepsTheDocumentsTexture)
{
    C2DMesh* object = addPenObject({{0, 0}, {10, 10}});
    drawn->commit();
    CTexture* kept = drawn->findTexture("brush");
    ASSERT_NE(kept, nullptr);
    auto* same = new CTexture("brush");
    same->setImage(*kept);
    EXPECT_EQ(drawn->replaceOrAddTexture(same), kept);
    EXPECT_EQ(drawn->findTexture("brush"), kept);
    EXPECT_EQ(object->get(0)->pen->texture, kept);
    EXPECT_EQ(drawn->getChanges().last()->objects[0]->get(0)->pen->texture, kept);
}

TEST_F(UndoSnapshots, ADeletedTextureLeavesNoPenPointingAtIt)
{
    C2DMesh* object = addPenObject({{0, 0}, {10, 10}});
    drawn->commit();
    CTexture* brush = drawn->findTexture("brush");
    drawn->deleteTexture(brush);
    EXPECT_EQ(object->get(0)->pen->texture, nullptr);
    EXPECT_EQ(object->get(0)->pen->textureName, "brush");
    EXPECT_EQ(drawn->getChanges().last()->objects[0]->get(0)->pen->texture, nullptr);

    // A texture of that name added later is found again by the restored pens.
    auto* again = new CTexture("brush");
    drawn->replaceOrAddTexture(again);
    drawn->rollback();
    EXPECT_EQ(drawn->getFrame()->get(0)->get(0)->pen->texture, again);
}

TEST_F(UndoSnapshots, ClearingTheHistoryDeletesEverySnapshot)
{
    addPenObject({{0, 0}, {10, 10}});
    drawn->commit();
    drawn->commit();
    drawn->filePath = path("x.vel");
    drawn->clearChanges();
    EXPECT_FALSE(drawn->hasChanges());
    EXPECT_EQ(window->windowTitle(), "Velumina - " + path("x.vel"));
}
