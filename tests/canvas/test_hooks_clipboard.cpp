// Animated-segment hooks and brushes following their parents; copy, cut,
// paste and delete of objects.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTemporaryDir>
#include <cmath>

#include "SelectionEditFixture.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

namespace {

// Sets up a segment from (100, 100) to (200, 100) and a one-vertex follower halfway along it, all
// with keyframes, so that a test need only move the ends at some frame and read where the follower
// went.
class Hooks : public SelectionEditFixture
{
protected:
    void SetUp() override
    {
        SelectionEditFixture::SetUp();
        // Set before the keyframes are created below, because their number is taken from it.
        drawn()->frameEnd = 10;
        segment = addObject(pen(), {{100, 100}, {200, 100}});
        follower = addObject(pen(), {{150, 100}});
        a = segment->get(0);
        b = segment->get(1);
        v = follower->get(0);
        for (C2DVertex* each : {a, b, v})
            each->createNecessaryKeyFramesFor(drawn()->frameEnd, false);
    }

    // v is hooked; the segment's ends are selected last.
    void selectHook()
    {
        // The order carries meaning: the last two selected vertices are A and B of the segment,
        // and those before them are hooked to it.
        area->addVertexToSelection(v, false);
        area->addVertexToSelection(a, false);
        area->addVertexToSelection(b, false);
    }

    // Writes the keyframe alone and leaves the vertex's own position as it was. The frame must
    // already have a keyframe, so the arrays have to be extended first.
    static void place(C2DVertex* vertex, long long frame, QPointF at)
    {
        vertex->keyframes[int(frame)].x = float(at.x());
        vertex->keyframes[int(frame)].y = float(at.y());
    }

    static QPointF at(C2DVertex* vertex, long long frame)
    {
        return QPointF(vertex->keyframes[int(frame)].x, vertex->keyframes[int(frame)].y);
    }

    CTimelineWidget* ruler() const { return window->getTimelinePanel()->getTimeline(); }

    // Plain pointers into the frame's objects, set anew in SetUp; a and b are the segment's two
    // vertices and v is the follower's.
    C2DMesh* segment = nullptr;
    C2DMesh* follower = nullptr;
    C2DVertex* a = nullptr;
    C2DVertex* b = nullptr;
    C2DVertex* v = nullptr;
};

// The coordinates are stored as floats and may have gone through a rotation, so they are compared
// within a thousandth rather than exactly.
void expectNear(QPointF got, QPointF want)
{
    EXPECT_NEAR(got.x(), want.x(), 1e-3);
    EXPECT_NEAR(got.y(), want.y(), 1e-3);
}

} // namespace

TEST_F(Hooks, AHookedPointTurnsAndMovesWithTheSegment)
{
    // At frame 10 the segment points straight up from A, which moved 10
    // to the right.
    place(a, 10, {110, 100});
    place(b, 10, {110, 0});
    // The segment turns from pointing right to pointing up, its length still 100. The follower's
    // offset from A, (50, 0), becomes (0, -50), and added to A's new place (110, 100) that gives
    // (110, 50).
    selectHook();
    const int before = undoPoints();
    area->hookSelectedObjectsToAnimatedSegment();
    EXPECT_EQ(undoPoints(), before + 1);
    expectNear(at(v, 10), {110, 50});
    expectNear(at(v, 5), {150, 100});
    // Frames 0 to 10 need 11 keyframes, so this asks for at least one beyond the last frame.
    EXPECT_GE(v->keyframes.size(), 12);
    // The segment's ends are last in the selection.
    EXPECT_EQ(area->selectionStore->vertices, (std::vector<C2DVertex*>{v, a, b}));
}

TEST_F(Hooks, ALongerSegmentScalesAndThePenWidthFollowsA)
{
    a->pen = new CPen();
    a->pen->width = 2;
    v->pen = new CPen();
    v->pen->width = 3;
    // The length grows from 100 to 200, so the offset of 50 doubles to 100 and the follower lands
    // at 200. A's width goes from 2 to 4, and the same factor turns 3 into 6.
    place(b, 10, {300, 100});
    a->keyframes[10].penWidth = 4;
    v->keyframes[10].penWidth = 3;
    selectHook();
    area->hookSelectedObjectsToAnimatedSegment();
    expectNear(at(v, 10), {200, 100});
    EXPECT_FLOAT_EQ(v->keyframes[10].penWidth, 6);

    // Without a width at A the widths stay.
    delete a->pen;
    a->pen = nullptr;
    // Put back to 3, since the first run left 6 here. The segment is still twice as long, so an
    // unchanged width shows that widths follow A's pen and not the length.
    v->keyframes[10].penWidth = 3;
    area->hookSelectedObjectsToAnimatedSegment();
    EXPECT_FLOAT_EQ(v->keyframes[10].penWidth, 3);
}

TEST_F(Hooks, ASegmentWithoutLengthOnlyCarriesThePointsAlong)
{
    // With A and B on the same spot the starting length is 0, and a ratio of lengths would divide
    // by zero; hence the check that each coordinate stays finite.
    b->x = a->x;
    b->y = a->y;
    place(a, 10, {120, 100});
    place(b, 10, {120, 0});
    selectHook();
    area->hookSelectedObjectsToAnimatedSegment();
    for (long long f = 0; f < v->keyframes.size(); ++f) {
        EXPECT_TRUE(std::isfinite(v->keyframes[int(f)].x)) << f;
        EXPECT_TRUE(std::isfinite(v->keyframes[int(f)].y)) << f;
    }
    // A moved 20 to the right, so the follower goes from 150 to 170. The later length and
    // direction of the segment have no effect without a starting length to compare them with.
    expectNear(at(v, 10), {170, 100});
}

TEST_F(Hooks, NeedsThreePointsAndHidesWhereAIsAbsent)
{
    area->addVertexToSelection(a, false);
    area->addVertexToSelection(b, false);
    const int before = undoPoints();
    area->hookSelectedObjectsToAnimatedSegment();
    EXPECT_EQ(undoPoints(), before);

    a->keyframes[5].invalid = true;
    // Both ends are already selected, so the selection is emptied first to let v come before them
    // again.
    area->clearSelection();
    selectHook();
    area->hookSelectedObjectsToAnimatedSegment();
    EXPECT_TRUE(v->keyframes[5].invalid);
    EXPECT_FALSE(v->keyframes[6].invalid);
}

TEST_F(Hooks, AFrameSelectionStartsTheHookThereAndIsCleared)
{
    drawn()->frameEnd = 30;
    // The fixture made keyframes up to frame 10 only, and the loop below writes up to 30.
    for (C2DVertex* each : {a, b, v})
        each->createNecessaryKeyFramesFor(30, false);
    for (long long f = 11; f <= 30; ++f) {
        place(a, f, {105, 100});
        place(b, f, {205, 100});
    }
    // The range is given backwards, and the hook must still start at the lower frame, 10. There
    // the segment is unmoved, so the shift of 5 from frame 11 on carries the follower from 150 to
    // 155.
    ruler()->setSelection(20, 10);
    selectHook();
    area->hookSelectedObjectsToAnimatedSegment();
    EXPECT_EQ(drawn()->currentFrame, 10);
    expectNear(at(v, 11), {155, 100});
    expectNear(at(v, 21), {155, 100});
    // Frame 21, one past the selected range, is still written; 22 is the first that keeps its old
    // position although the segment is shifted there too.
    expectNear(at(v, 22), {150, 100});
    EXPECT_EQ(ruler()->getSelection(), std::make_pair(-1LL, -1LL));
}

TEST_F(Hooks, BrushesFollowTheNearestVertexOfTheirParent)
{
    C2DMesh* parent = addObject(pen(), {{0, 0}, {100, 0}});
    C2DMesh* stroke = addObject(brush(), {{10, 10}, {90, 10}});
    parent->addBrush(stroke);
    parent->createNecessaryKeyFramesFor(10);
    stroke->createNecessaryKeyFramesFor(10);
    for (long long f = 6; f <= 10; ++f)
        place(parent->get(1), f, {130, 0});

    // No fully selected parent: a message and no undo point.
    area->addVertexToSelection(stroke->get(1), false);
    int before = undoPoints();
    area->makeSelectedBrushesFollowParentObjects();
    EXPECT_EQ(undoPoints(), before);
    EXPECT_EQ(window->getStatusMessage(), "Follow parent objects: There is no selected parent objects");

    // Added to a selection that already holds the stroke's second vertex, so now there is a fully
    // selected parent and one brush vertex to move.
    area->addMeshToSelection(parent, false, false, false);
    before = undoPoints();
    area->makeSelectedBrushesFollowParentObjects();
    EXPECT_EQ(undoPoints(), before + 1);
    expectNear(at(stroke->get(1), 5), {90, 10});
    // The vertex at (90, 10) is nearest to the parent's (100, 0), which jumps 30 to the right at
    // frame 6, so 90 becomes 120.
    expectNear(at(stroke->get(1), 6), {120, 10});
    // Not selected, so not following.
    expectNear(at(stroke->get(0), 6), {10, 10});
    EXPECT_EQ(window->getStatusMessage(),
              "Follow parent objects: 1 vertices had followed their objects vertices from frame 0 to 10");
}

// ---------------------------------------------------------------------------
// Copy, cut, paste

namespace {

class Clipboard : public SelectionEditFixture
{
protected:
    // Pasted objects come after those already in the frame, so the first one's index equals the
    // object count before the paste.
    C2DMesh* pasted(int index) const { return frame()->get(index); }
};

} // namespace

TEST_F(Clipboard, NothingCopiedPastesNothingButEmptiesTheSelection)
{
    C2DMesh* object = addObject(pen(), {{0, 0}, {10, 0}});
    // One of two vertices is not enough for a pen object to be copied, which is why the buffer
    // stays empty.
    area->addVertexToSelection(object->get(0), false);
    area->makeCopyOfSelectedObjects();
    EXPECT_TRUE(area->copyBuffer.empty());
    area->makePastOfSelectedObjects();
    EXPECT_EQ(frame()->getCount(), 1);
    EXPECT_EQ(area->selectionStore->getCount(), 0);
}

TEST_F(Clipboard, APenTakesItsTouchedBrushAlongAndPastedLinksStayInside)
{
    C2DMesh* surface = addObject(pen(), {{0, 0}, {100, 0}, {100, 100}});
    C2DMesh* stroke = addObject(brush(), {{10, 10}, {50, 50}});
    C2DMesh* untouched = addObject(brush(), {{20, 20}, {60, 60}});
    surface->addBrush(stroke);
    surface->addBrush(untouched);
    area->addMeshToSelection(surface, false, false, false);
    // One selected vertex is enough to bring a brush along with its fully selected surface; the
    // other brush has none and is left behind.
    area->addVertexToSelection(stroke->get(1), false);
    const int before = undoPoints();
    area->makeCopyOfSelectedObjects();
    EXPECT_EQ(undoPoints(), before);
    // The brush copy is no entry of its own: it is reached through the surface's copy.
    ASSERT_EQ(area->copyBuffer.size(), 1u);
    ASSERT_EQ(area->copyBuffer[0]->brushes().size(), 1u);
    EXPECT_NE(area->copyBuffer[0]->brushes()[0], stroke);
    // The copies hold no keyframe block of their own until written: a single
    // or repeated keyframe lives inside the vertex, a block is shared.
    const C2DVertexKeyFrameArray& copied = area->copyBuffer[0]->get(0)->keyframes;
    EXPECT_TRUE(copied == surface->get(0)->keyframes);
    EXPECT_EQ(copied.isSharedWith(surface->get(0)->keyframes), copied.hasBlock());

    area->makePastOfSelectedObjects();
    ASSERT_EQ(frame()->getCount(), 5);
    C2DMesh* newSurface = pasted(3);
    C2DMesh* newStroke = pasted(4);
    EXPECT_EQ(points(newSurface), points(surface));
    EXPECT_EQ(newSurface->brushes(), std::vector<C2DMesh*>{newStroke});
    EXPECT_EQ(newStroke->surfaces(), std::vector<C2DMesh*>{newSurface});
    EXPECT_EQ(surface->brushes(), (std::vector<C2DMesh*>{stroke, untouched}));
    EXPECT_EQ(area->getSelectedObjects(true, false), (std::vector<C2DMesh*>{newSurface, newStroke}));
    expectConsistent();
}

TEST_F(Clipboard, ASharedBrushIsCopiedOnceAndEachPasteIsIndependent)
{
    C2DMesh* left = addObject(pen(), {{0, 0}, {100, 0}});
    C2DMesh* right = addObject(pen(), {{200, 0}, {300, 0}});
    C2DMesh* shared = addObject(brush(), {{10, 10}, {250, 10}});
    left->addBrush(shared);
    right->addBrush(shared);
    area->addMeshToSelection(left, false, false, true);
    area->addMeshToSelection(right, false, false, false);
    area->makeCopyOfSelectedObjects();
    ASSERT_EQ(area->copyBuffer.size(), 2u);
    // This compares pointers: both copied pens must refer to the very same brush copy, or a paste
    // would produce two brushes.
    EXPECT_EQ(area->copyBuffer[0]->brushes(), area->copyBuffer[1]->brushes());

    area->makePastOfSelectedObjects();
    area->makePastOfSelectedObjects();
    // Three originals and two pastes of three objects each make nine.
    ASSERT_EQ(frame()->getCount(), 9);
    // Each paste: left copy, brush copy, right copy.
    for (int first : {3, 6}) {
        C2DMesh* brushCopy = frame()->get(first + 1);
        EXPECT_EQ(frame()->get(first)->brushes(), std::vector<C2DMesh*>{brushCopy});
        EXPECT_EQ(frame()->get(first + 2)->brushes(), std::vector<C2DMesh*>{brushCopy});
        EXPECT_EQ(brushCopy->surfaces().size(), 2u);
    }
    // Editing one set leaves the other and the buffer alone.
    frame()->get(3)->get(0)->x = 999;
    EXPECT_EQ(frame()->get(6)->get(0)->x, 0);
    EXPECT_EQ(area->copyBuffer[0]->get(0)->x, 0);
    // The second paste is what is selected.
    EXPECT_TRUE(area->isMeshInSelection(frame()->get(6)));
    EXPECT_FALSE(area->isThisObjectSelected(frame()->get(3), false));
    expectConsistent();
}

TEST_F(Clipboard, BrushesGoWithTheirSurfaceOrAloneWithoutIt)
{
    C2DMesh* surface = addObject(pen(), {{0, 0}, {100, 0}, {100, 100}});
    C2DMesh* stroke = addObject(brush(), {{10, 10}, {50, 50}});
    surface->addBrush(stroke);
    area->addMeshToSelection(stroke, false, false, false);
    // A partly selected surface is not copied itself, and it also keeps its brush from being
    // copied alone. Once the surface has no selected vertex, the brush is copied by itself,
    // without the link.
    area->addVertexToSelection(surface->get(0), false);
    area->makeCopyOfSelectedObjects();
    EXPECT_TRUE(area->copyBuffer.empty());

    area->clearSelection();
    area->addMeshToSelection(stroke, false, false, false);
    area->makeCopyOfSelectedObjects();
    ASSERT_EQ(area->copyBuffer.size(), 1u);
    EXPECT_TRUE(area->copyBuffer[0]->surfaces().empty());
}

TEST_F(Clipboard, HandlesComeWithPastedObjectsAndCutRemovesThem)
{
    C2DMesh* object = addObject(pen(), {{0, 0}, {100, 0}, {200, 50}});
    object->get(1)->setEditableControlPoint(true);
    ASSERT_EQ(frame()->getCount(), 2);
    area->addMeshToSelection(object, false, true, false);
    area->makeCutSelectedObjects();
    EXPECT_EQ(frame()->getCount(), 0);
    EXPECT_EQ(area->selectionStore->getCount(), 0);

    area->makePastOfSelectedObjects();
    // The cut emptied the frame, so the pasted object takes index 0 and its handle index 1, both
    // rebuilt from the buffer.
    ASSERT_EQ(frame()->getCount(), 2);
    C2DMesh* copy = frame()->get(0);
    C2DMesh* handle = frame()->get(1);
    EXPECT_TRUE(handle->hasDummyNature());
    EXPECT_EQ(handle->getVertexFollowingMe(), copy->get(1));
    EXPECT_EQ(copy->get(1)->dummy, handle);
    EXPECT_TRUE(area->isMeshInSelection(handle));
    expectConsistent();
}

TEST_F(Clipboard, TheBufferNeverKeepsATextureThatIsGone)
{
    C2DMesh* stroke = addObject(brush(), {{10, 10}, {50, 50}});
    for (C2DVertex* v : stroke->vertices) {
        v->pen = new CPen();
        v->pen->texture = drawn()->getTextureByName("brush2");
        v->pen->textureName = "brush2";
    }
    area->addMeshToSelection(stroke, false, false, false);
    area->makeCopyOfSelectedObjects();
    ASSERT_EQ(area->copyBuffer.size(), 1u);
    // This pointer is held through the load, the replacement and the deletion below, so the
    // buffer's pen has to be updated in place and not exchanged for another.
    CPen* buffered = area->copyBuffer[0]->get(0)->pen;
    ASSERT_EQ(buffered->texture, drawn()->getTextureByName("brush2"));

    // Opening a document brings textures of its own.
    prompts.message = [](int, const QString&, const QString&, int) { return int(QMessageBox::Ok); };
    QTemporaryDir dir;
    drawn()->filePath = dir.filePath("textures.vel");
    ASSERT_TRUE(drawn()->save());
    area->loadDrawn(dir.filePath("textures.vel"));
    ASSERT_TRUE(drawn()->getTextureByName("brush2"));
    EXPECT_EQ(buffered->texture, drawn()->getTextureByName("brush2"));

    // Replacing a texture re-points the buffer, deleting it drops it.
    auto* replacement = new CTexture("brush2");
    drawn()->replaceOrAddTexture(replacement);
    EXPECT_EQ(buffered->texture, replacement);
    drawn()->deleteTexture(replacement);
    EXPECT_EQ(buffered->texture, nullptr);
    // The name outlives the deleted texture, while the pointer is cleared so that it does not
    // dangle.
    EXPECT_EQ(buffered->textureName, "brush2");
}

// ---------------------------------------------------------------------------
// Delete

namespace {

using Deleting = SelectionEditFixture;

} // namespace

TEST_F(Deleting, OnlyFullySelectedObjectsGoAndTheirHandlesWithThem)
{
    C2DMesh* whole = addObject(pen(), {{0, 0}, {100, 0}, {200, 50}});
    C2DMesh* partly = addObject(pen(), {{0, 100}, {100, 100}});
    whole->get(0)->setEditableControlPoint(true);
    whole->get(2)->setEditableControlPoint(true);
    // Two objects plus the two handles of the first. Deleting must remove three of them, leaving
    // the partly selected object.
    ASSERT_EQ(frame()->getCount(), 4);
    area->addMeshToSelection(whole, false, true, false);
    area->addVertexToSelection(partly->get(0), false);
    area->deleteSelectedObjects();
    EXPECT_EQ(frame()->meshes, std::vector<C2DMesh*>{partly});
    // The vertex of the surviving object is deselected too; the run below shows the same when
    // nothing at all is deleted.
    EXPECT_EQ(area->selectionStore->getCount(), 0);

    area->addVertexToSelection(partly->get(0), false);
    area->deleteSelectedObjects();
    EXPECT_EQ(frame()->getCount(), 1);
    EXPECT_EQ(area->selectionStore->getCount(), 0);

    // An object the frame does not hold is left alone.
    C2DMesh outside(pen());
    // This object lives on the stack, so deleteObject must not free it; its vertex count is read
    // afterwards.
    outside.addPoint(1, 1, nullptr, -1);
    area->deleteObject(&outside, true);
    EXPECT_EQ(outside.getCount(), 1);
}

TEST_F(Deleting, AVertexLeavesGroupsObjectsAndSelectionEntirely)
{
    C2DMesh* object = addObject(pen(), {{0, 0}, {10, 0}, {20, 0}});
    C2DVertex* v = object->get(1);
    area->addVertexToSelection(v, false);
    // Points go straight into the store here, so that the first vertex is in it twice; the removal
    // must also reduce such repeats to one.
    area->selectionStore->addPoint(object->get(0));
    area->selectionStore->addPoint(object->get(0));
    C2DMesh* group = drawn()->createGroup(area->selectionStore, "twice", false);
    group->addPoint(v);
    EXPECT_TRUE(area->removeVertexFromMeshesAndGroups(v));
    EXPECT_FALSE(group->contains(v));
    EXPECT_FALSE(object->contains(v));
    EXPECT_EQ(area->selectionStore->vertices, std::vector<C2DVertex*>{object->get(0)});
    EXPECT_EQ(group->vertices, std::vector<C2DVertex*>{object->get(0)});
    // The removal only detaches the vertex from its holders, so freeing it is left to the caller.
    delete v;

    // A vertex held by nothing: repeats are cleaned up, nothing else.
    C2DVertex stray;
    EXPECT_FALSE(area->removeVertexFromMeshesAndGroups(&stray));
    EXPECT_EQ(object->getCount(), 2);
}
