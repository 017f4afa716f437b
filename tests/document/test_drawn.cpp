/*
 * Checks the document held in memory: its defaults, textures, markers, groups, locks and objects,
 * and what undo restores. The tests build objects with addPenObject(), tie them together with
 * groups, tracks, brushes and handles, then delete, rename or replace one part and look at what
 * still refers to it. Many end in expectDocumentInvariants(), which looks at the document as a
 * whole after the direct checks. Undo rebuilds objects and groups, so pointers taken before a
 * rollback must be fetched again from the frame or by name. Two parameterised suites repeat one
 * scenario over several deletions and lock settings.
 */
#include "DocumentFixture.h"

#include <algorithm>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CFrameArray.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "platform/CPlatform.h"
#include "support/SmallVisitParts.h"
#include "renderers/C2DMeshRender.h"

class Drawn : public DocumentFixture
{
};

TEST_F(Drawn, NewDocumentHasTheDefaults)
{
    ASSERT_EQ(drawn->textures.size(), 2u);
    EXPECT_EQ(drawn->textures[0]->name, "brush");
    EXPECT_EQ(drawn->textures[1]->name, "brush2");
    EXPECT_FALSE(drawn->textures[0]->isNull());
    ASSERT_EQ(drawn->tracks.size(), 1);
    EXPECT_EQ(drawn->tracks[0].name, "Default");
    EXPECT_EQ(drawn->tracks[0].group, nullptr);
    // A null group together with index -1 stands for a track bound to no group.
    EXPECT_EQ(drawn->tracks[0].groupIndex, -1);
    EXPECT_EQ(drawn->frameArray->frames.size(), 1u);
    EXPECT_EQ(drawn->width, 1920);
    EXPECT_EQ(drawn->height, 1080);
    EXPECT_EQ(drawn->frameEnd, 100);
    EXPECT_EQ(drawn->frameRate, 30);
    EXPECT_EQ(drawn->frameIn, -1);
    EXPECT_EQ(drawn->gridTileSize, QSize(50, 50));
    EXPECT_EQ(drawn->gridColor, QColor(Qt::black));
    EXPECT_EQ(drawn->backgroundColor, QColor(Qt::white));
    EXPECT_EQ(drawn->videoCodec, 2);
    EXPECT_TRUE(drawn->filePath.isNull());
    EXPECT_FALSE(drawn->hasChanges());
    EXPECT_FLOAT_EQ(drawn->postEffects.getGlareBrightLevel(), 0.9f);
}

TEST_F(Drawn, ReplacingATextureKeepsItsPlaceAndRepointsPensAndTools)
{
    C2DMesh* object = addPenObject({{0, 0}, {10, 10}});
    C2DMeshRender* brushTool = area->getMeshRenderByKind(C2DMeshRender::KindBrush);
    CTexture* old = drawn->findTexture("brush");
    brushTool->currentTexture = old;
    // The object's pen, the tool and the tool's pen hold plain pointers to the texture, so
    // replacing it has to update all three or they would go on pointing at the old one.
    brushTool->pen->texture = old;

    // The equal name makes this one take over slot 0. The name picture further down matches
    // nothing, so that texture is added and the count becomes three.
    auto* replacement = new CTexture("brush");
    EXPECT_EQ(drawn->replaceOrAddTexture(replacement), replacement);
    ASSERT_EQ(drawn->textures.size(), 2u);
    EXPECT_EQ(drawn->textures[0], replacement);
    EXPECT_EQ(object->get(0)->pen->texture, replacement);
    EXPECT_EQ(brushTool->currentTexture, replacement);
    EXPECT_EQ(brushTool->pen->texture, replacement);

    auto* added = new CTexture("picture");
    EXPECT_EQ(drawn->replaceOrAddTexture(added), added);
    EXPECT_EQ(drawn->textures.size(), 3u);
    EXPECT_EQ(drawn->getTextureByName("picture"), added);
    EXPECT_FALSE(drawn->containTextureByName("Picture"));
}

TEST_F(Drawn, DeletingTexturesInAndOutOfTheList)
{
    drawn->deleteTexture(nullptr);
    EXPECT_EQ(drawn->textures.size(), 2u);
    drawn->deleteTexture(new CTexture("stray"));
    EXPECT_EQ(drawn->textures.size(), 2u);
    drawn->deleteTexture(drawn->findTexture("brush2"));
    ASSERT_EQ(drawn->textures.size(), 1u);
    EXPECT_EQ(drawn->findTexture("brush2"), nullptr);
}

TEST_F(Drawn, MarkersInOrderAndRangeRemoval)
{
    // Frame 30 appears twice, with types 2 and 3. The ordered list keeps one marker per frame, the
    // first found, hence three entries ending in type 2.
    drawn->keyFrames = {CKeyFrame{30, 2}, CKeyFrame{10, 0}, CKeyFrame{30, 3}, CKeyFrame{20, 1}};
    QVector<CKeyFrame> ordered = drawn->getKeyframesInOrder();
    ASSERT_EQ(ordered.size(), 3);
    EXPECT_EQ(ordered[0].frame, 10);
    EXPECT_EQ(ordered[1].frame, 20);
    EXPECT_EQ(ordered[2].frame, 30);
    EXPECT_EQ(ordered[2].interpolationType, 2);

    EXPECT_EQ(drawn->getKeyframesByFrameIndex(20)->interpolationType, 1);
    EXPECT_EQ(drawn->getKeyframesByFrameIndex(21), nullptr);
    // A range whose start lies after its end removes nothing. The same range the right way round
    // includes both ends: it takes 10 and 20 and leaves the two markers at 30.
    drawn->removeKeyFrameRange(20, 10);
    EXPECT_EQ(drawn->keyFrames.size(), 4);
    drawn->removeKeyFrameRange(10, 20);
    EXPECT_EQ(drawn->keyFrames.size(), 2);
    // Removes a single marker, so one of the pair at frame 30 stays.
    EXPECT_TRUE(drawn->removeKeyFrameByFrameIndex(30));
    EXPECT_EQ(drawn->keyFrames.size(), 1);
    EXPECT_FALSE(drawn->containKeyFrame(10));
}

TEST_F(Drawn, GroupsByNameBindingAndLocks)
{
    C2DMesh* object = addPenObject({{0, 0}, {10, 10}, {20, 0}});
    C2DMesh* selection = area->selectionStore;
    selection->addPoint(object->get(0));
    // An unnamed group is reachable through getAllGroupByName() but not through getGroupByName(),
    // which answers null for an empty name.
    C2DMesh* unnamed = drawn->createGroup(selection, "", false);
    C2DMesh* legs = drawn->createGroup(selection, "Legs", false);
    EXPECT_EQ(drawn->getGroupByName(""), nullptr);
    EXPECT_EQ(drawn->getAllGroupByName(""), QList<C2DMesh*>({unnamed}));
    EXPECT_EQ(drawn->getGroupNames(), QStringList({"", "Legs"}));

    // The selection now holds vertices 0 and 1, and Legs already has 0, so a count of 2 shows that
    // 0 was not added twice.
    selection->addPoint(object->get(1));
    EXPECT_EQ(drawn->addSelectionToExistingGroup(selection, "Legs"), legs);
    EXPECT_EQ(legs->getCount(), 2);
    EXPECT_EQ(drawn->addSelectionToExistingGroup(selection, "Arms"), nullptr);

    // Setting the flag changes the group alone. Its vertices follow at the refresh, which also
    // unlocks them once the group is gone.
    legs->isLocked = true;
    drawn->refreshAllVerticesLockState();
    EXPECT_TRUE(object->get(1)->isLocked);

    // Binds a track to Legs, which is at index 1 of the groups. Deleting the group must clear both
    // pointer and index, or the track would refer to a group no longer in the document.
    CKeyFrameTrack track("Legs", {});
    track.group = legs;
    track.groupIndex = 1;
    drawn->tracks.append(track);
    drawn->deleteGroup(legs);
    EXPECT_EQ(drawn->tracks[1].group, nullptr);
    EXPECT_EQ(drawn->tracks[1].groupIndex, -1);
    drawn->refreshAllVerticesLockState();
    EXPECT_FALSE(object->get(1)->isLocked);

    EXPECT_FALSE(drawn->removeGroup(legs, true, true));
    EXPECT_TRUE(drawn->removeGroup(unnamed, true, true));
    EXPECT_TRUE(drawn->groups.empty());
    selection->removeAll();
}

TEST_F(Drawn, DeletingAnObjectTakesItsVerticesOutOfTheGroups)
{
    C2DMesh* a = addPenObject({{0, 0}, {10, 10}});
    C2DMesh* b = addPenObject({{50, 50}, {60, 60}});
    C2DMesh* group = drawn->createGroup(nullptr, "Both", false);
    // The vertices of a stand on both sides of the one from b, so the removal has to step over a
    // member that stays.
    group->addPoint(a->get(0));
    group->addPoint(b->get(1));
    group->addPoint(a->get(1));
    drawn->getFrame()->deleteMesh(a);
    ASSERT_EQ(group->getCount(), 1);
    EXPECT_EQ(group->get(0), b->get(1));
}

// Look-ups by name answer in list order through renames, and deleting an
// object empties exactly the groups holding its vertices, before and after
// undo rebuilt the groups.
TEST_F(Drawn, GroupLookUpsAndMembershipFollowRenamesDeletionsAndUndo)
{
    C2DMesh* a = addPenObject({{0, 0}, {10, 10}});
    C2DMesh* b = addPenObject({{50, 50}, {60, 60}});
    C2DMesh* first = drawn->createGroup(nullptr, "Arm", false);
    C2DMesh* second = drawn->createGroup(nullptr, "Leg", false);
    C2DMesh* third = drawn->createGroup(nullptr, "Arm", false);
    first->addPoint(a->get(0));
    first->addPoint(b->get(0));
    // Joins by insertion and not by addPoint(), and deleting b below must empty this group all the
    // same.
    third->insertPointAt(0, b->get(1));
    EXPECT_EQ(drawn->getAllGroupByName("Arm"), QList<C2DMesh*>({first, third}));

    // The renamed group comes between the other two, by its place in the list and not by when it
    // got the name.
    drawn->renameGroup(second, "Arm");
    EXPECT_EQ(drawn->getAllGroupByName("Arm"), QList<C2DMesh*>({first, second, third}));
    drawn->renameGroup(first, "Hand");
    EXPECT_EQ(drawn->getGroupByName("Arm"), second);
    EXPECT_EQ(drawn->getGroupByName("Hand"), first);
    EXPECT_TRUE(drawn->getAllGroupByName("Leg").isEmpty());
    expectDocumentInvariants(drawn);

    // The snapshot holds the names after both renames, with b still present, and the rollback has
    // to give back exactly that.
    drawn->commit();
    drawn->getFrame()->deleteMesh(b);
    EXPECT_EQ(first->vertices, std::vector<C2DVertex*>({a->get(0)}));
    EXPECT_TRUE(third->vertices.empty());
    expectDocumentInvariants(drawn);

    drawn->rollback();
    expectDocumentInvariants(drawn);
    ASSERT_EQ(drawn->getGroupNames(), QStringList({"Hand", "Arm", "Arm"}));
    // Looked up anew, since b and third belong to the state before the rollback.
    C2DMesh* restoredB = drawn->getFrame()->get(1);
    C2DMesh* restoredThird = drawn->getAllGroupByName("Arm").back();
    EXPECT_EQ(restoredThird->vertices, std::vector<C2DVertex*>({restoredB->get(1)}));
    drawn->getFrame()->deleteMesh(restoredB);
    EXPECT_TRUE(restoredThird->vertices.empty());
    EXPECT_EQ(drawn->getGroupByName("Hand")->getCount(), 1);
    expectDocumentInvariants(drawn);
}

// Deleting the selection takes the objects' handle objects along, drops the
// brush links of what stays to what goes, and empties the groups of the
// vertices gone; undo brings it all back.
TEST_F(Drawn, DeletingTheSelectionTakesHandlesLinksAndGroupMembersAlong)
{
    C2DMesh* kept = addPenObject({{0, 0}, {10, 10}, {20, 0}});
    C2DMesh* gone = addPenObject({{50, 50}, {60, 60}, {70, 50}});
    C2DMesh* brushOnKept = addBrushOn(kept, {5, 5});
    addBrushOn(gone, {55, 55});
    C2DMesh* handle = addHandle(gone, 1);
    ASSERT_NE(handle, nullptr);
    C2DMesh* group = drawn->createGroup(nullptr, "Mixed", false);
    // One member from each of four objects. Three of those objects leave with the deletion, so the
    // vertex of kept is the one member that remains.
    group->addPoint(kept->get(0));
    group->addPoint(gone->get(1));
    group->addPoint(handle->get(0));
    group->addPoint(brushOnKept->get(0));
    const int before = drawn->getFrame()->getCount();
    drawn->commit();

    area->addMeshToSelection(gone, false, false, false);
    area->addMeshToSelection(brushOnKept, false, false, false);
    area->deleteSelectedObjects();

    // gone with its handle object, and brushOnKept, leave; the brush that
    // painted on gone stays as an object of its own.
    EXPECT_EQ(drawn->getFrame()->getCount(), before - 3);
    EXPECT_TRUE(drawn->getFrame()->contain(kept));
    EXPECT_TRUE(kept->brushes().empty());
    EXPECT_EQ(group->vertices, std::vector<C2DVertex*>({kept->get(0)}));
    expectDocumentInvariants(drawn);

    area->rollbackDrawn();
    EXPECT_EQ(drawn->getFrame()->getCount(), before);
    ASSERT_NE(drawn->getGroupByName("Mixed"), nullptr);
    EXPECT_EQ(drawn->getGroupByName("Mixed")->getCount(), 4);
    expectDocumentInvariants(drawn);
}

// Deleting some objects at once keeps the group index exact for what stays:
// a group that keeps members is still tied to them, and once the groups are
// deleted no staying object names one. Objects a, b, c; "Left" holds a and
// b, "Right" b and c; each case deletes the listed objects.
class DeletingGroupedObjects : public DocumentFixture, public ::testing::WithParamInterface<std::vector<int>>
{
};

TEST_P(DeletingGroupedObjects, LeavesTheGroupIndexExactForWhatStays)
{
    std::vector<C2DMesh*> objects;
    for (int i = 0; i < 3; ++i)
        objects.push_back(addPenObject({{i * 40.0f, 0}, {i * 40.0f + 10, 10}}));
    C2DMesh* left = drawn->createGroup(nullptr, "Left", false);
    // The second object gives one vertex to each group, so deleting it must update both, while the
    // first and third touch one group each.
    left->addPoint(objects[0]->get(0));
    left->addPoint(objects[1]->get(1));
    C2DMesh* right = drawn->createGroup(nullptr, "Right", false);
    right->addPoint(objects[1]->get(0));
    right->addPoint(objects[2]->get(0));
    std::vector<C2DMesh*> gone;
    for (int i : GetParam())
        gone.push_back(objects[size_t(i)]);
    area->deleteObjects(gone);
    expectDocumentInvariants(drawn);

    std::vector<C2DMesh*> staying;
    for (C2DMesh* object : objects)
        if (std::find(gone.begin(), gone.end(), object) == gone.end())
            staying.push_back(object);
    // Checks both directions: a member's owner must be among the staying objects, and the index
    // for that owner must name the group.
    for (C2DMesh* group : {left, right})
        for (C2DVertex* v : group->vertices) {
            ASSERT_NE(std::find(staying.begin(), staying.end(), v->owner), staying.end());
            const std::vector<C2DMesh*>& holding = drawn->groupsHolding(v->owner);
            EXPECT_NE(std::find(holding.begin(), holding.end(), group), holding.end());
        }
    // With both groups gone, an entry left in the index would name a deleted group.
    drawn->deleteGroup(left);
    drawn->deleteGroup(right);
    for (C2DMesh* object : staying)
        EXPECT_TRUE(drawn->groupsHolding(object).empty());
    expectDocumentInvariants(drawn);
}

// The cases take a member of one group, the shared object, a pair that empties Left, a pair in
// reverse order that leaves the shared object in both groups, and all three in both orders.
INSTANTIATE_TEST_SUITE_P(Cases, DeletingGroupedObjects,
                         ::testing::Values(std::vector<int>{0}, std::vector<int>{1}, std::vector<int>{0, 1},
                                           std::vector<int>{2, 0}, std::vector<int>{0, 1, 2},
                                           std::vector<int>{2, 1, 0}));

// A handle object deleted without its object lets go of the vertex it
// drives, which keeps its position and loses its handle; undo brings the
// handle back.
TEST_F(Drawn, DeletingAHandleAloneLeavesItsVertexPlain)
{
    C2DMesh* object = addPenObject({{0, 0}, {10, 10}, {20, 0}});
    C2DMesh* handle = addHandle(object, 1);
    ASSERT_NE(handle, nullptr);
    drawn->commit();

    area->deleteObjects({handle});
    // The object itself was not deleted, so its pointer still holds here. After the rollback it is
    // fetched from the frame again.
    C2DVertex* v = object->get(1);
    EXPECT_FALSE(v->isControlPointsEditables);
    EXPECT_EQ(v->dummy, nullptr);
    EXPECT_TRUE(object->dummies().empty());
    EXPECT_EQ(v->toQPointF(), QPointF(10, 10));
    EXPECT_EQ(drawn->getFrame()->meshes, std::vector<C2DMesh*>{object});
    expectDocumentInvariants(drawn);

    area->rollbackDrawn();
    ASSERT_EQ(drawn->getFrame()->getCount(), 2);
    EXPECT_NE(drawn->getFrame()->get(0)->get(1)->dummy, nullptr);
    expectDocumentInvariants(drawn);
}

// The document's one-walk lock refresh leaves every member as each group's
// own refresh, in list order, does: three groups over shared vertices, a
// staple vertex among them, under every combination of locks.
class GroupLockRefresh : public DocumentFixture, public ::testing::WithParamInterface<int>
{
};

TEST_P(GroupLockRefresh, MatchesTheRefreshOfEachGroupInTurn)
{
    C2DMesh* object = addPenObject({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    C2DMesh* staple = area->getMeshRenderByKind(C2DMeshRender::KindStaple)->createMesh();
    drawn->getFrame()->add(staple);
    staple->addPoint(40, 0, nullptr, -1);
    C2DVertex* v[] = {object->get(0), object->get(1), object->get(2), object->get(3), staple->get(0)};
    // Indices into v, where 4 is the staple vertex. Vertices 1, 2 and 4 belong to two groups each,
    // and group 1 lists vertex 1 twice, so overlaps and repeats are both covered.
    const std::vector<std::vector<int>> members = {{0, 1, 4}, {1, 2, 4, 1}, {2, 3}};
    for (size_t g = 0; g < members.size(); ++g) {
        C2DMesh* group = drawn->createGroup(nullptr, QString::number(g), false);
        for (int m : members[g])
            group->addPoint(v[m]);
        // Bit g of the parameter locks group g: 5 is binary 101 and locks groups 0 and 2.
        group->isLocked = (GetParam() >> g) & 1;
    }
    auto states = [&] {
        std::vector<bool> locked;
        for (C2DVertex* each : v)
            locked.push_back(each->isLocked);
        return locked;
    };
    for (C2DVertex* each : v)
        each->isLocked = each == staple->get(0);
    for (C2DMesh* group : drawn->groups)
        group->refreshVerticesLockState(drawn->groups);
    const std::vector<bool> expected = states();
    // Back to the same start. Otherwise the second refresh would begin with the result of the
    // first, and one that did nothing would pass.
    for (C2DVertex* each : v)
        each->isLocked = each == staple->get(0);
    drawn->refreshGroupMembersLockState();
    EXPECT_EQ(states(), expected);
}

// Range leaves out its end, so this runs 0 to 7, the eight settings of three locks.
INSTANTIATE_TEST_SUITE_P(EveryLockCombination, GroupLockRefresh, ::testing::Range(0, 8));

TEST_F(Drawn, FixedShapesAreClosedObjectsOfThePenTool)
{
    drawn->addQuad();
    drawn->addStar();
    drawn->addTriangle();
    CFrame* frame = drawn->getFrame();
    ASSERT_GE(frame->getCount(), 3);
    // The frame keeps objects in the order they were added, so index 0 is the quad.
    C2DMesh* quad = frame->get(0);
    EXPECT_EQ(quad->kind, 100);
    EXPECT_TRUE(quad->isClosed);
    ASSERT_EQ(quad->getCount(), 4);
    EXPECT_FLOAT_EQ(quad->get(2)->x, 650.0f);
    EXPECT_TRUE(quad->get(0)->isLine);
    expectDocumentInvariants(drawn);
}

TEST_F(Drawn, AnOpenedDrawingKeepsEachCurveWithItsHandlesForVisitsInParts)
{
    // Curves whose handles were made right after each (as an import makes
    // them) open back in that order, so a large one's frame steps go in
    // parts on several threads; a handle made later, at the end of the
    // list, keeps the visit in order.
    if (CPlatform::UsableProcessorCount() < 2)
        GTEST_SKIP() << "one processor: every visit goes in order";
    // A named local, so that it lives until the end of the test and covers the check before the
    // save as well as those after the load.
    const SmallVisitParts parts;
    for (int c = 0; c < 4; ++c) {
        C2DMesh* curve = addPenObject({{10.0 * c, 0}, {10.0 * c + 5, 8}, {10.0 * c + 9, 0}});
        // Handles go to vertices 0 and 1, which leaves vertex 2 free for the late handle below.
        for (int v = 0; v < 2; ++v)
            ASSERT_NE(addHandle(curve, v), nullptr);
    }
    EXPECT_TRUE(C2DMesh::isVisitedInParts(drawn->getFrame()->meshes));
    saveTo(path("curves.vel"));
    ASSERT_TRUE(drawn->load(path("curves.vel"), true)) << qPrintable(drawn->getLastError());
    // Four curves with two handle objects each: 4 * (1 + 2) = 12.
    EXPECT_EQ(drawn->getFrame()->getCount(), 12);
    EXPECT_TRUE(C2DMesh::isVisitedInParts(drawn->getFrame()->meshes));
    ASSERT_NE(addHandle(drawn->getFrame()->get(0), 2), nullptr);
    EXPECT_FALSE(C2DMesh::isVisitedInParts(drawn->getFrame()->meshes));
}
