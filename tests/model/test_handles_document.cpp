// Handle objects, deletion and unlinking, and the keyframe operations that
// reach the document (markers, groups, current frame).
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "document/CDrawn.h"
#include "model/CFrame.h"
#include "model/CFrameArray.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "renderers/CDummyMeshRender.h"

// Gives each test a document wired to the area, so that groups, markers and the current frame can
// be reached from the objects. The tests keep plain pointers; the fixture itself deletes neither
// the document nor the objects.
class DocumentModel : public ModelFixture
{
protected:
    // The base set-up runs first because the lines after it already use area.
    void SetUp() override
    {
        ModelFixture::SetUp();
        document = new CDrawn(area.get());
        area->setDrawn(document);
    }

    // Looked up on each call rather than stored, so a test that changes the frame list does not
    // read an old frame.
    CFrame* frame() const { return area->getKeyFrame(); }

    // The object has to be in the frame's list, not just built: the tests below find handles,
    // delete objects and unlink vertices through that list.
    C2DMesh* addObject(C2DMeshRender* r, std::initializer_list<std::pair<float, float>> points)
    {
        C2DMesh* object = makeObject(r, points);
        frame()->add(object);
        return object;
    }

    // Counts only the handles listed in the current frame. Handles in a vector of copies or in a
    // scratch frame do not show up here.
    int handleCount() const
    {
        int n = 0;
        for (C2DMesh* m : frame()->meshes)
            n += m->hasDummyNature() ? 1 : 0;
        return n;
    }

    CDrawn* document = nullptr;
};

// One vertex of the three-point line and where its two control points are expected: cp1 on the
// side of the previous vertex, cp2 on the side of the next.
struct ControlPointCase
{
    int index;
    float cp1x, cp1y, cp2x, cp2y;
};

class EditableControlPoints : public DocumentModel, public ::testing::WithParamInterface<ControlPointCase> {};

// The natural spline through (0,0), (10,10), (20,0) has the derivatives
// (10, 15), (10, 0), (10, -15) at its points, whatever the view.
TEST_P(EditableControlPoints, StartFromTheFittedSpline)
{
    // A scale and offset other than the neutral ones prove that the fit works in object
    // coordinates: the expected numbers are the same as without a view.
    area->scale = 2;
    area->offsetX = 30;
    area->offsetY = -7;
    // Set before the object and its handle exist, because the handle is keyed at the current
    // frame. Frame 3 means four keyframes, 0 to 3, which is the size checked further down.
    document->currentFrame = 3;
    C2DMesh* object = addObject(pen(), {{0, 0}, {10, 10}, {20, 0}});
    object->saveKeyFrame(3); // drawn at frame 3: absent before
    C2DVertex* v = object->vertices[size_t(GetParam().index)];
    v->setEditableControlPoint(true);

    ASSERT_TRUE(v->isControlPointsEditables);
    EXPECT_TRUE(object->hasEditableControlPoints);
    EXPECT_NEAR(v->cp1x, GetParam().cp1x, 1e-3);
    EXPECT_NEAR(v->cp1y, GetParam().cp1y, 1e-3);
    EXPECT_NEAR(v->cp2x, GetParam().cp2x, 1e-3);
    EXPECT_NEAR(v->cp2y, GetParam().cp2y, 1e-3);

    // The handle is a separate two-vertex object in the same frame, linked both ways: the vertex
    // points to it through dummy, and it points back through vertexFollowingMe. Its vertex 0
    // stands for cp1 and its vertex 1 for cp2.
    C2DMesh* handle = v->dummy;
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(frame()->contain(handle));
    EXPECT_EQ(handle->kind, CDummyMeshRender::Kind);
    EXPECT_EQ(handle->vertexFollowingMe, v);
    EXPECT_EQ(object->dummies(), std::vector<C2DMesh*>{handle});
    ASSERT_EQ(handle->getCount(), 2);
    EXPECT_EQ(handle->vertices[0]->pen, nullptr);
    EXPECT_FLOAT_EQ(handle->vertices[1]->x, v->cp2x);
    // The handle is keyed at the current frame and absent where its vertex is.
    ASSERT_EQ(handle->vertices[0]->keyframes.size(), 4);
    EXPECT_TRUE(handle->vertices[0]->keyframes[2].invalid);
    EXPECT_FALSE(handle->vertices[0]->keyframes[3].invalid);

    // Moving a handle vertex moves the control point it drives.
    handle->vertices[0]->x = 99;
    // x was assigned directly, so the new position is pushed to the followed vertex explicitly.
    // Vertex 0 drives cp1, hence 99 arrives in cp1x.
    handle->vertices[0]->updateFollowingPoints();
    EXPECT_FLOAT_EQ(v->cp1x, 99);

    // Switching off takes the handle out of the frame and clears the link, so the checks from here
    // on no longer touch the local handle pointer. As this was the only editable vertex, the
    // object's own flag drops too.
    v->setEditableControlPoint(false);
    EXPECT_EQ(v->dummy, nullptr);
    EXPECT_TRUE(object->dummies().empty());
    EXPECT_FALSE(object->hasEditableControlPoints);
    EXPECT_EQ(handleCount(), 0);
}

// Each control point lies a third of the derivative before or after its vertex. For index 0, (0,0)
// minus and plus (10,15)/3 gives (-3.33,-5) and (3.33,5). For index 2, (20,0) minus and plus
// (10,-15)/3 gives (16.67,5) and (23.33,-5).
INSTANTIATE_TEST_SUITE_P(Vertices, EditableControlPoints,
                         ::testing::Values(ControlPointCase{0, -10.0f / 3, -5, 10.0f / 3, 5},
                                           ControlPointCase{1, 20.0f / 3, 10, 40.0f / 3, 10},
                                           ControlPointCase{2, 50.0f / 3, 5, 70.0f / 3, -5}));

// With no neighbour there is no direction to fit, so the control points fall on the vertex at
// (4,5), yet a handle is still created.
TEST_F(DocumentModel, ControlPointsOfASingleVertexSitOnIt)
{
    C2DMesh* object = addObject(pen(), {{4, 5}});
    object->vertices[0]->setEditableControlPoint(true);
    EXPECT_FLOAT_EQ(object->vertices[0]->cp1x, 4);
    EXPECT_FLOAT_EQ(object->vertices[0]->cp2y, 5);
    EXPECT_EQ(handleCount(), 1);
}

TEST_F(DocumentModel, CornersAndRefusals)
{
    C2DMesh* object = addObject(pen(), {{0, 0}, {10, 10}, {20, 0}});
    C2DVertex* v = object->vertices[1];
    v->setEditableControlPoint(true);
    // Turning the vertex into a corner pulls both control points onto it, here (10,10), and moves
    // the handle's vertices along. The handle itself stays.
    v->setToLine(true);
    EXPECT_TRUE(v->isLine);
    EXPECT_FLOAT_EQ(v->cp1x, 10);
    EXPECT_FLOAT_EQ(v->cp2y, 10);
    EXPECT_FLOAT_EQ(v->dummy->vertices[0]->x, 10);

    // Handle vertices never get handles of their own.
    C2DVertex* handleVertex = v->dummy->vertices[0];
    handleVertex->setEditableControlPoint(true);
    EXPECT_FALSE(handleVertex->isControlPointsEditables);

    // A vertex its owner does not list stays without.
    C2DVertex loose(object);
    // loose names object as its owner, but object's vertex list does not contain it, and the list
    // is what decides.
    loose.setEditableControlPoint(true);
    EXPECT_FALSE(loose.isControlPointsEditables);
    // Cuts the link before loose is destroyed at the end of the test, while object is still alive.
    loose.owner = nullptr;
    EXPECT_EQ(handleCount(), 1);
}

TEST_F(DocumentModel, SelectingACornerHandleSelectsItsVertex)
{
    C2DMesh* object = addObject(pen(), {{0, 0}, {10, 10}});
    C2DVertex* v = object->vertices[0];
    v->setEditableControlPoint(true);
    v->setToLine(true);
    C2DMesh* handle = v->dummy;
    // On a corner the handle vertices lie exactly on the vertex, so picking one also brings in the
    // vertex and the other handle vertex. Deselecting the same one later empties the whole
    // selection.
    handle->vertices[0]->onSelected();
    EXPECT_TRUE(area->selectionStore->contains(v));
    EXPECT_TRUE(area->selectionStore->contains(handle->vertices[1]));
    handle->vertices[0]->onDeselected();
    EXPECT_EQ(area->selectionStore->getCount(), 0);

    object->hasEditableControlPoints = true;
    // The opposite direction: selecting the vertex brings in its handle.
    v->onSelected();
    EXPECT_TRUE(area->selectionStore->contains(handle->vertices[0]));
    area->selectionStore->removeAll();
}

TEST_F(DocumentModel, WholeObjectControlPointsOnAndOff)
{
    // The handles get keyframes 0 to 2, which is why three are expected below.
    document->currentFrame = 2;
    C2DMesh* object = addObject(pen(), {{0, 0}, {10, 10}, {20, 0}});
    object->setControlPointsEditable(true);
    EXPECT_EQ(handleCount(), 3);
    EXPECT_EQ(object->dummies().size(), 3u);
    EXPECT_TRUE(object->hasEditableControlPoints);
    EXPECT_NEAR(object->vertices[0]->cp1x, -10.0f / 3, 1e-3);
    EXPECT_EQ(object->vertices[0]->dummy->vertices[0]->keyframes.size(), 3);
    object->setControlPointsEditable(false);
    EXPECT_EQ(handleCount(), 0);
    EXPECT_FALSE(object->hasEditableControlPoints);

    // An object without a renderer gets no handles, even when asked for the whole object.
    C2DMesh* brushStroke = addObject(nullptr, {{0, 0}, {1, 1}});
    brushStroke->setControlPointsEditable(true);
    EXPECT_EQ(handleCount(), 0);
}

TEST_F(DocumentModel, ClearingTheListDeletesObjectsAndHandlesOnce)
{
    C2DMesh* object = addObject(pen(), {{0, 0}, {10, 10}, {20, 0}});
    object->setControlPointsEditable(true);
    addObject(pen(), {{5, 5}});
    // The three-point object, its three handles and the single-point object make five.
    ASSERT_EQ(frame()->getCount(), 5);
    // Each handle can be reached twice, from the frame's list and from its vertex, so clearing
    // must not delete it by both routes. A second deletion would show up as a crash or a sanitizer
    // report, not as a failed expectation.
    document->frameArray->clear();
    EXPECT_EQ(document->frameArray->getCurrentFrame(), nullptr);
    // Clearing left no current frame, so one is put back before the fixture is torn down.
    document->frameArray->addFrame(0, 1);
}

TEST_F(DocumentModel, DeletingAVertexDeletesItsHandleAndUnlinksIt)
{
    C2DMesh* object = addObject(pen(), {{0, 0}, {10, 10}, {20, 0}});
    C2DMesh* other = addObject(pen(), {{1, 1}});
    C2DVertex* v = object->vertices[1];
    v->setEditableControlPoint(true);
    C2DMesh* group = document->createGroup(nullptr, "g", false);
    group->addPoint(v);
    group->addPoint(other->vertices[0]);
    // By now the vertex is referred to from its handle, a group and the selection. Deleting it has
    // to clear all of these, or they would keep a dangling pointer.
    area->addVertexToSelection(v, false);

    EXPECT_TRUE(object->removeAndDelete(v, true));
    EXPECT_EQ(handleCount(), 0);
    EXPECT_EQ(object->getCount(), 2);
    EXPECT_EQ(group->vertices, std::vector<C2DVertex*>{other->vertices[0]});
    EXPECT_EQ(area->selectionStore->getCount(), 0);
    // The vertex is no longer in the object's list, so a second call does nothing and reports
    // false.
    EXPECT_FALSE(object->removeAndDelete(v, true));
}

TEST_F(DocumentModel, ClearingAHandleUnlinksBothVertices)
{
    C2DMesh* object = addObject(pen(), {{0, 0}, {10, 10}});
    C2DVertex* v = object->vertices[0];
    v->setEditableControlPoint(true);
    C2DMesh* handle = v->dummy;
    C2DVertex* h0 = handle->vertices[0];
    C2DVertex* h1 = handle->vertices[1];
    C2DMesh* group = document->createGroup(nullptr, "handles", false);
    group->addPoint(h0);
    group->addPoint(h1);
    area->addMeshToSelection(handle, false, false, false);
    object->addPoint(h1); // a stray borrowed pointer in another object of the frame

    // Empties the handle but keeps the handle object, which is still queried on the next line.
    // Both vertices disappear from the group, the selection and the other object, whose count goes
    // from three back to two.
    handle->clear(true);
    EXPECT_EQ(handle->getCount(), 0);
    EXPECT_TRUE(group->vertices.empty());
    EXPECT_EQ(area->selectionStore->getCount(), 0);
    EXPECT_EQ(object->getCount(), 2);
    // Only the address of h1 is looked for; the vertex itself is gone.
    EXPECT_FALSE(object->contains(h1));
}

TEST_F(DocumentModel, DeletingObjectsUnlinksGroupsAndBrushes)
{
    C2DMesh* a = addObject(pen(), {{0, 0}, {1, 1}});
    C2DMesh* b = addObject(pen(), {{2, 2}});
    C2DMesh* stroke = addObject(brush(), {{0, 0}, {1, 0}});
    a->addBrush(stroke);
    b->addBrush(stroke);
    C2DMesh* group = document->createGroup(nullptr, "g", false);
    group->addMesh(a, false);
    group->addMesh(b, false);

    // The stroke is shared by two objects, so both brush lists must lose it.
    area->deleteObject(stroke, false);
    EXPECT_TRUE(a->brushes().empty());
    EXPECT_TRUE(b->brushes().empty());
    EXPECT_FALSE(frame()->contain(stroke));

    // The group held the two vertices of a and the one of b; only the latter remains.
    area->deleteObject(a, false);
    EXPECT_EQ(group->vertices, std::vector<C2DVertex*>{b->vertices[0]});
    EXPECT_EQ(frame()->meshes, std::vector<C2DMesh*>{b});

    // This object lives on the stack, so deleting it would corrupt memory. It is passed in to
    // check that an object the frame does not list is not deleted.
    C2DMesh outside(pen());
    area->deleteObject(&outside, false); // not in the list: left alone
}

TEST_F(DocumentModel, GroupLockStateReadsTheDocumentsGroups)
{
    C2DMesh* object = addObject(pen(), {{0, 0}});
    C2DMesh* first = document->createGroup(nullptr, "first", false);
    C2DMesh* second = document->createGroup(nullptr, "second", false);
    first->addPoint(object->vertices[0]);
    second->addPoint(object->vertices[0]);
    second->isLocked = true;
    // The refresh is called on the unlocked group, yet the vertex ends up locked: a lock in any
    // group of the document that holds the vertex counts.
    first->refreshVerticesLockState();
    EXPECT_TRUE(object->vertices[0]->isLocked);
}

TEST_F(DocumentModel, InterpolationReadsAndClearsTheDocumentsMarkers)
{
    C2DMesh* object = addObject(pen(), {{0, 0}});
    C2DVertex* v = object->vertices[0];
    // Keyframe 4 must exist before it is written to on the next line.
    v->createNecessaryKeyFramesFor(4, false);
    v->keyframes[4].x = 40;
    CKeyFrame m0, m4;
    m4.frame = 4;
    // The markers are given in reverse order, so the result cannot depend on them being sorted.
    document->keyFrames = {m4, m0};
    // Frames 1, 2 and 3 lie between the markers, hence a count of 3. With x going from 0 to 40,
    // frame 2 gets 20, halfway. The markers are used up by the call, so a second one would not
    // find them.
    const auto result = object->interpolateKeyFrameRangeTo(0, 4, 0, true, {}, CMathCommon::EaseIn);
    EXPECT_TRUE(result.usedMarkers);
    EXPECT_EQ(result.count, 3);
    EXPECT_FLOAT_EQ(v->keyframes[2].x, 20);
    EXPECT_TRUE(document->keyFrames.isEmpty());
}

TEST_F(DocumentModel, DuplicatingAListKeepsOneObjectPerSource)
{
    C2DMesh* object = addObject(pen(), {{0, 0}, {10, 10}, {20, 0}});
    object->vertices[1]->setEditableControlPoint(true);
    C2DMesh* stroke = addObject(brush(), {{0, 0}, {1, 0}});
    object->addBrush(stroke);
    object->isInvalid = true;

    std::vector<C2DMesh*> copies;
    // The frame lists the object, then its handle, then the stroke, and the copies come in that
    // order, which the indices below rely on.
    area->duplicateObjectsFromTo(frame()->meshes, copies, false);
    ASSERT_EQ(copies.size(), 3u);
    C2DMesh* copy = copies[0];
    C2DMesh* handleCopy = copies[1];
    EXPECT_TRUE(copy->isInvalid);
    EXPECT_EQ(handleCopy->getInternalRef(), object->vertices[1]->dummy);
    // Links between copied objects are redirected to the copies: the handle copy follows the
    // copied vertex, and the brush link joins the two copies in both directions. The sources keep
    // their own links.
    EXPECT_EQ(handleCopy->vertexFollowingMe, copy->vertices[1]);
    EXPECT_EQ(copy->brushes(), std::vector<C2DMesh*>{copies[2]});
    EXPECT_EQ(copies[2]->surfaces(), std::vector<C2DMesh*>{copy});
    EXPECT_EQ(object->brushes(), std::vector<C2DMesh*>{stroke});

    CFrame scratch;
    scratch.meshes = copies;
    // The copies belong to no frame yet. A scratch frame takes them over so that clearing it frees
    // them, without touching the handle in the document's frame.
    scratch.ownAllMeshes();
    scratch.clear();
    EXPECT_EQ(handleCount(), 1);
}

// Copying part of a frame: an owner without its handle gets its copy's
// handle after the copies; a handle without its owner is copied on its own
// in its place.
TEST_F(DocumentModel, DuplicatingPartOfAListKeepsEveryHandle)
{
    C2DMesh* object = addObject(pen(), {{0, 0}, {10, 10}, {20, 0}});
    object->vertices[1]->setEditableControlPoint(true);
    C2DMesh* handle = object->vertices[1]->dummy;
    ASSERT_NE(handle, nullptr);
    C2DMesh* other = addObject(pen(), {{5, 5}, {6, 6}});

    std::vector<C2DMesh*> ownerOnly;
    // Two objects go in and three come out, since the handle that was left out is copied as well.
    // It comes last, so the copy of the second object keeps index 1.
    area->duplicateObjectsFromTo({object, other}, ownerOnly, false);
    ASSERT_EQ(ownerOnly.size(), 3u);
    EXPECT_EQ(ownerOnly[1]->vertices.size(), other->vertices.size());
    EXPECT_EQ(ownerOnly[2]->getInternalRef(), handle);
    EXPECT_EQ(ownerOnly[2]->vertexFollowingMe, ownerOnly[0]->vertices[1]);

    std::vector<C2DMesh*> handleOnly;
    area->duplicateObjectsFromTo({other, handle}, handleOnly, false);
    ASSERT_EQ(handleOnly.size(), 2u);
    EXPECT_NE(handleOnly[1], handle);
    EXPECT_TRUE(handleOnly[1]->hasDummyNature());
    EXPECT_EQ(handleOnly[1]->vertices.size(), handle->vertices.size());

    CFrame scratch;
    // Both results go into one scratch frame, so all five copies are freed together.
    scratch.meshes = ownerOnly;
    scratch.meshes.insert(scratch.meshes.end(), handleOnly.begin(), handleOnly.end());
    scratch.ownAllMeshes();
    scratch.clear();
    EXPECT_EQ(handleCount(), 1);
}

TEST_F(DocumentModel, AutomaticControlPointsFollowTheSpline)
{
    C2DMesh* object = addObject(pen(), {{0, 0}, {10, 10}, {20, 0}});
    // The flag is set directly, without creating a handle, to mark this vertex as edited by hand.
    // The update must then leave its 123 alone while it refits both neighbours.
    object->vertices[1]->isControlPointsEditables = true;
    object->vertices[1]->cp1x = 123;
    object->updateCubicControlPoints();
    EXPECT_NEAR(object->vertices[0]->cp1x, -10.0f / 3, 1e-3);
    EXPECT_NEAR(object->vertices[0]->cp2y, 5, 1e-3);
    EXPECT_NEAR(object->vertices[2]->cp2x, 70.0f / 3, 1e-3);
    EXPECT_FLOAT_EQ(object->vertices[1]->cp1x, 123);
    // There is no handle behind the flag, so it is reset before the object is torn down.
    object->vertices[1]->isControlPointsEditables = false;
}

TEST_F(DocumentModel, StraightSegmentBetweenTwoVertices)
{
    C2DMesh* object = addObject(pen(), {{0, 0}, {10, 10}, {20, 0}});
    C2DVertex* a = object->vertices[0];
    C2DVertex* b = object->vertices[1];
    // Only the two control points facing each other shape this segment: cp2 of the first vertex
    // and cp1 of the second. Each collapses onto its own vertex, which makes the curve straight,
    // and both vertices get a handle.
    C2DMesh::MakeStraightLineBetweenTwoVertices(a, b);
    EXPECT_TRUE(a->isLine);
    EXPECT_TRUE(b->isLine);
    EXPECT_FLOAT_EQ(a->cp2x, 0);
    EXPECT_FLOAT_EQ(a->cp2y, 0);
    EXPECT_FLOAT_EQ(b->cp1x, 10);
    EXPECT_FLOAT_EQ(b->cp1y, 10);
    EXPECT_EQ(handleCount(), 2);
}

TEST_F(DocumentModel, PenTexturesPassBetweenVertices)
{
    CTexture grain("grain");
    CPen toolPen;
    toolPen.texture = &grain;
    toolPen.width = 4;
    C2DMesh* object = addObject(pen(), {});
    C2DVertex* withPen = object->addPoint(0, 0, &toolPen, -1);
    C2DVertex* other = object->addPoint(1, 1, nullptr, -1);
    C2DVertex* bare = object->addPoint(2, 2, nullptr, -1);
    // The target has no pen yet, so it gets one that takes over the width of 4 as well as the
    // texture.
    withPen->assignPenTextureTo(other);
    ASSERT_NE(other->pen, nullptr);
    EXPECT_FLOAT_EQ(other->pen->width, 4);
    other->pen->texture = nullptr;
    // The target now has a pen without a texture; the same call fills in the texture and its name.
    withPen->assignPenTextureTo(other);
    EXPECT_EQ(other->pen->texture, &grain);
    EXPECT_EQ(other->pen->textureName, "grain");
    // A source without a pen removes the target's pen instead of leaving the old one.
    bare->assignPenTextureTo(other);
    EXPECT_EQ(other->pen, nullptr);
}

// A vertex copied by value (a temporary point in curve fitting and
// simplification) owns its own pen and no handle: destroying the copy leaves
// the original's pen and handle object alive.
TEST_F(DocumentModel, CopyByValueOwnsNothingOfTheOriginal)
{
    C2DMesh* object = addObject(pen(), {{0, 0}, {10, 10}, {20, 0}});
    C2DVertex* v = object->vertices[1];
    v->pen = new CPen();
    v->pen->width = 7;
    v->setEditableControlPoint(true);
    C2DMesh* handle = v->dummy;
    ASSERT_NE(handle, nullptr);
    CPen* originalPen = v->pen;
    {
        // The inner scope destroys both temporary vertices before the checks that follow it, so
        // anything they wrongly owned would already be freed by then.
        C2DVertex copy = *v;
        EXPECT_NE(copy.pen, originalPen);
        ASSERT_NE(copy.pen, nullptr);
        EXPECT_FLOAT_EQ(copy.pen->width, 7);
        EXPECT_EQ(copy.dummy, nullptr);
        EXPECT_FLOAT_EQ(copy.x, 10);
        C2DVertex assigned(0, 0);
        // Assignment onto an existing vertex is a separate path from copy construction and must
        // also create a pen of its own.
        assigned = *v;
        EXPECT_NE(assigned.pen, originalPen);
    }
    EXPECT_EQ(v->pen, originalPen);
    EXPECT_FLOAT_EQ(v->pen->width, 7);
    EXPECT_EQ(v->dummy, handle);
    EXPECT_TRUE(frame()->contain(handle));
    EXPECT_EQ(handle->vertexFollowingMe, v);
}
