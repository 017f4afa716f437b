// The model reaches the document and the canvas only through CModelContext
// and an object's renderer through C2DMeshRenderBase: fakes of both stand in
// for the canvas, so these tests build no canvas and no window.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "model/C2DMesh.h"
#include "model/C2DMeshRenderBase.h"
#include "model/CFrame.h"
#include "model/CModelContext.h"

namespace {

// Its kind decides its answers: KindPen has pen nature and allows control points, KindHandle has
// dummy nature. Points are handed out untransformed.
class FakeRenderer : public C2DMeshRenderBase
{
public:
    FakeRenderer(int rendererKind, CModelContext* modelContext)
        : context(modelContext)
    {
        kind = rendererKind;
    }

    C2DMesh* createMesh() override
    {
        // The caller receives the new object, which keeps a pointer to this renderer; the renderer
        // must therefore outlive it.
        auto* object = new C2DMesh(this);
        object->kind = kind;
        return object;
    }
    bool hasPenNature() override { return kind == KindPen; }
    bool hasDummyNature() override { return kind == KindHandle; }
    bool isControlPointsAllowed() override { return kind == KindPen; }
    void getMeshTransformedPoint(C2DMesh* object, int index, C2DVertex* out) const override
    {
        out->x = object->get(index)->x;
        out->y = object->get(index)->y;
    }
    CModelContext* getModelContext() const override { return context; }

private:
    CModelContext* context;
};

// A document of one keyframe at frame 3, shown at scale 1 with no offset.
class FakeContext : public CModelContext
{
public:
    // The objects go while the renderers they name are still there.
    ~FakeContext() override { keyFrame.clear(); }

    long long currentFrame() const override { return 3; }
    CFrame* currentKeyFrame() const override { return hasKeyFrame ? &keyFrame : nullptr; }
    const std::vector<C2DMesh*>* groups() const override { return &groupList; }
    void removeMeshFromGroups(C2DMesh*) override {}
    QVector<CKeyFrame> markersInOrder() const override { return markers; }
    void clearMarkers() override { markers.clear(); }
    QPointF toScreen(float x, float y) const override { return QPointF(x, y); }
    QPointF toDocument(float x, float y) const override { return QPointF(x, y); }
    float viewScale() const override { return 1; }
    QPointF viewOffset() const override { return QPointF(); }
    bool isSelected(C2DVertex* v) const override
    {
        return std::find(selected.begin(), selected.end(), v) != selected.end();
    }
    void selectVertex(C2DVertex* v) override { selected.push_back(v); }
    void deselectVertex(C2DVertex* v) override
    {
        selected.erase(std::remove(selected.begin(), selected.end(), v), selected.end());
    }
    void selectObject(C2DMesh*) override {}
    void deselectObject(C2DMesh*) override {}
    C2DMesh* createHandleObject() override
    {
        ++madeHandles;
        return handles.createMesh();
    }
    // Takes the object out of the real key frame, and counts the call so that a test can tell the
    // model went through the context.
    void deleteObject(C2DMesh* object) override
    {
        keyFrame.deleteMesh(object);
        ++deletedObjects;
    }
    void removeVertexFromObjectsAndGroups(C2DVertex*) override {}
    void removeVerticesFromObjectsAndGroups(const std::vector<C2DVertex*>&) override {}

    // Mutable because currentKeyFrame() is const yet hands out a pointer through which objects are
    // added.
    mutable CFrame keyFrame;
    std::vector<C2DMesh*> groupList;
    QVector<CKeyFrame> markers;
    std::vector<C2DVertex*> selected;
    int deletedObjects = 0;
    int madeHandles = 0;
    bool hasKeyFrame = true;
    // The renderer just stores the pointer, so passing a context still under construction works.
    // As the last member it is destroyed before keyFrame, which is why the destructor has to empty
    // keyFrame first.
    FakeRenderer handles{C2DMeshRenderBase::KindHandle, this};
};

// Makes its context the current one for the length of a test. TearDown resets it to null before
// the members are destroyed, so no global pointer to a dead context remains.
class ModelContext : public ::testing::Test
{
protected:
    void SetUp() override { CModelContext::setCurrent(&context); }
    void TearDown() override { CModelContext::setCurrent(nullptr); }

    C2DMesh* addObject(std::initializer_list<std::pair<float, float>> points)
    {
        // The key frame takes the object over, so the tests do not delete it.
        C2DMesh* object = pen.createMesh();
        for (const auto& p : points)
            object->addPoint(p.first, p.second, nullptr, -1);
        context.keyFrame.add(object);
        return object;
    }

    // Declared first, so that it outlives the context's objects.
    FakeRenderer pen{C2DMeshRenderBase::KindPen, &context};
    FakeContext context;
};

} // namespace

TEST_F(ModelContext, AHandleComesFromTheContextIntoItsKeyFrameAndGoesBackToIt)
{
    C2DMesh* object = addObject({{0, 0}, {10, 10}, {20, 0}});
    // Frame 3 is the context's current frame. Saved there, the object is present at 3 and absent
    // before, and the handle made below has to be present at 3 as well.
    object->saveKeyFrame(3);
    C2DVertex* middle = object->vertices[1];

    middle->setEditableControlPoint(true);
    ASSERT_TRUE(middle->dummy);
    EXPECT_TRUE(middle->dummy->hasDummyNature());
    EXPECT_TRUE(context.keyFrame.contain(middle->dummy));
    EXPECT_FALSE(middle->dummy->isInvalidAtFrame(3));
    EXPECT_EQ(middle->dummy->getVertexFollowingMe(), middle);

    // Turning editing off gives the handle back through deleteObject, which leaves the object
    // alone in the key frame.
    middle->setEditableControlPoint(false);
    EXPECT_EQ(middle->dummy, nullptr);
    EXPECT_EQ(context.deletedObjects, 1);
    EXPECT_EQ(context.keyFrame.getCount(), 1);
}

TEST_F(ModelContext, WithoutAContextNoHandleIsMade)
{
    // The renderer below has no context either, so neither route leads to one. With no selection
    // to ask, isFullySelected() answers false.
    CModelContext::setCurrent(nullptr);
    FakeRenderer alone(C2DMeshRenderBase::KindPen, nullptr);
    std::unique_ptr<C2DMesh> object(alone.createMesh());
    object->addPoint(0, 0, nullptr, -1);
    object->addPoint(10, 10, nullptr, -1);

    object->vertices[1]->setEditableControlPoint(true);
    EXPECT_FALSE(object->vertices[1]->isControlPointsEditables);
    EXPECT_EQ(object->vertices[1]->dummy, nullptr);
    EXPECT_FALSE(object->isFullySelected());
}

// With no key frame to hold a handle object, none is made: the vertices of
// an object outside any document (a simplified working list, a canvas with no
// document) keep their control points as they are.
TEST_F(ModelContext, WithoutAKeyFrameNoHandleIsMade)
{
    C2DMesh* object = addObject({{0, 0}, {10, 10}, {20, 0}});
    context.hasKeyFrame = false;

    object->vertices[1]->setEditableControlPoint(true);
    object->setControlPointsEditable(true);
    // The refusal has to come before createHandleObject(), or a handle with no frame to hold it
    // would be left over.
    EXPECT_EQ(context.madeHandles, 0);
    for (const C2DVertex* v : object->vertices) {
        EXPECT_FALSE(v->isControlPointsEditables);
        EXPECT_EQ(v->dummy, nullptr);
    }
    EXPECT_TRUE(object->dummies().empty());
    EXPECT_EQ(context.keyFrame.getCount(), 1);
}

TEST_F(ModelContext, SelectionAndMarkersAreTheContexts)
{
    C2DMesh* object = addObject({{0, 0}, {10, 0}});
    context.selected = {object->vertices[0]};
    EXPECT_FALSE(object->isFullySelected());
    context.selected.push_back(object->vertices[1]);
    EXPECT_TRUE(object->isFullySelected());

    C2DVertex* v = object->vertices[1];
    // The vertex stands at x = 10 and the added frames repeat it. With 50 at frame 4, frame 2 lies
    // halfway between the markers at 0 and 4: 10 + 40 / 2 = 30.
    v->createNecessaryKeyFramesFor(4, false);
    v->keyframes[4].x = 50;
    CKeyFrame m0, m4;
    m4.frame = 4;
    context.markers = {m0, m4};
    // Unlike interpolateKeyFrameRangeWithMarkers, this call takes its markers from the context,
    // and they are cleared there afterwards.
    const auto result = object->interpolateKeyFrameRangeTo(0, 4, 0, true, {}, CMathCommon::Linear);
    EXPECT_TRUE(result.usedMarkers);
    EXPECT_FLOAT_EQ(v->keyframes[2].x, 30);
    EXPECT_TRUE(context.markers.isEmpty());
}
