/*
 * Checks how C2DMesh manages its vertices, its settings and its links to other objects. Brushes
 * and their surfaces, and handles and the vertices they follow, are linked from both ends; the
 * tests take such links from creation, through copying, to the deletion of one end, which the
 * other must then forget. Ownership sets the order of cleanup: groups let go of borrowed vertices
 * with removeAll before the objects are deleted, a handle is deleted before the object it follows,
 * and objects added to a CFrame are left to the frame.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ModelFixture.h"
#include "model/C2DMesh.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "renderers/CDummyMeshRender.h"

using ObjectTest = ModelFixture;

TEST_F(ObjectTest, NewObjectDefaults)
{
    C2DMesh object(pen());
    EXPECT_TRUE(object.isOpaque);
    EXPECT_FALSE(object.isClosed);
    EXPECT_TRUE(object.hasBrushCorrection);
    EXPECT_EQ(object.positionNoiseWidthScaling(), 1);
    // An index of -1 means no place in a frame. With no vertices there are no keyframes, yet the
    // object is not absent at frame 0, unlike a drawn object asked beyond its last keyframe.
    EXPECT_EQ(object.frameIndex, -1);
    EXPECT_EQ(object.kind, 0);
    EXPECT_EQ(object.getCount(), 0);
    EXPECT_EQ(object.getIndex(), -1);
    EXPECT_EQ(object.getFrameCount(), 0);
    EXPECT_FALSE(object.isInvalidAtFrame(0));
}

TEST_F(ObjectTest, AddPointCopiesThePenAndTakesItsAlpha)
{
    C2DMesh object(pen());
    object.setForegroundColor(QColor(10, 20, 30, 255));
    CPen toolPen;
    toolPen.color = QColor(200, 0, 0);
    toolPen.color.setAlphaF(0.5);
    C2DVertex* v = object.addPoint(5, 7, &toolPen, -1);
    ASSERT_NE(v->pen, nullptr);
    EXPECT_NE(v->pen, &toolPen);
    EXPECT_EQ(v->owner, &object);
    // The vertex colour has two sources: red, green and blue come from the object's foreground and
    // alpha from the pen, whose own red is ignored. QColor stores alpha as an integer, hence the
    // tolerance.
    EXPECT_EQ(v->color.rgb(), QColor(10, 20, 30).rgb());
    EXPECT_NEAR(v->color.alphaF(), 0.5, 0.01);
    ASSERT_EQ(v->keyframes.size(), 1);
    EXPECT_FLOAT_EQ(v->keyframes[0].x, 5);
    EXPECT_FLOAT_EQ(v->keyframes[0].y, 7);
    EXPECT_FALSE(v->keyframes[0].invalid);

    // Index 0 inserts at the front and -1 appends, which leaves v in the middle with index 1.
    C2DVertex* first = object.addPoint(1, 1, nullptr, 0);
    C2DVertex* last = object.addPoint(2, 2, nullptr, -1);
    EXPECT_EQ(object.vertices.front(), first);
    EXPECT_EQ(object.vertices.back(), last);
    EXPECT_EQ(v->getIndex(), 1);
}

TEST_F(ObjectTest, InsertedVertexIsPresentWhereItsSuccessorIs)
{
    C2DMesh object(pen());
    CPen toolPen;
    C2DVertex* successor = object.addPoint(0, 0, &toolPen, -1);
    successor->color = QColor(1, 2, 3);
    // Three keyframes with a hole at 1. The inserted vertex has to copy this pattern, or the
    // object would be partly absent at some frames. Its present frames take 10, 20 and the absent
    // one keeps 0, 0.
    successor->createNecessaryKeyFramesFor(2, false);
    successor->keyframes[1].invalid = true;

    C2DVertex* v = object.insertPointAt(0, 10, 20, nullptr, false);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(object.vertices.front(), v);
    EXPECT_EQ(v->color, QColor(1, 2, 3));
    ASSERT_NE(v->pen, nullptr);
    EXPECT_NE(v->pen, successor->pen);
    ASSERT_EQ(v->keyframes.size(), 3);
    const bool invalid[] = {false, true, false};
    for (int i = 0; i < 3; ++i) {
        const C2DVertexKeyFrame& k = v->keyframes[i];
        EXPECT_EQ(k.invalid, invalid[i]);
        EXPECT_FLOAT_EQ(k.x, invalid[i] ? 0 : 10);
        EXPECT_FLOAT_EQ(k.y, invalid[i] ? 0 : 20);
        EXPECT_FLOAT_EQ(k.penWidth, 0);
        EXPECT_FLOAT_EQ(k.alpha, 1);
    }
    // The object has two vertices by now, so 5 is out of range: the answer is null and nothing is
    // appended.
    EXPECT_EQ(object.insertPointAt(5, 1, 1, nullptr, false), nullptr);
}

TEST_F(ObjectTest, VertexListEditing)
{
    C2DMesh list;
    C2DVertex a(0, 0), b(1, 1), c(2, 2);
    // The first occurrence of each pointer is kept in order, so a, b, a, c, b becomes a, b, c.
    // Removal gives up pointers without deleting, which these stack vertices depend on.
    for (C2DVertex* v : {&a, &b, &a, &c, &b})
        list.addPoint(v);
    list.removeDuplicatedPoints();
    EXPECT_EQ(list.vertices, (std::vector<C2DVertex*>{&a, &b, &c}));
    EXPECT_TRUE(list.remove(&b));
    EXPECT_FALSE(list.remove(&b));
    list.insertPointAt(0, &b);
    EXPECT_EQ(list.vertices, (std::vector<C2DVertex*>{&b, &a, &c}));
    list.remove(7);
    list.remove(1);
    EXPECT_EQ(list.vertices, (std::vector<C2DVertex*>{&b, &c}));
    list.removeAll();
}

TEST_F(ObjectTest, AddMeshCollectsHandleVerticesOnce)
{
    C2DMesh* object = makeObject(pen(), {{0, 0}, {10, 0}});
    C2DMesh* handle = makeObject(handles(), {{1, 1}, {2, 2}});
    C2DVertex* p = object->vertices[0];
    C2DVertex* q = object->vertices[1];
    // This links both ends: the object lists the handle in dummies and the vertex points to it.
    // addMesh then places the handle's vertices straight after the vertex they serve.
    handle->makesVertexFollowMe(p);
    p->isControlPointsEditables = true;
    ASSERT_EQ(object->dummies(), std::vector<C2DMesh*>{handle});
    ASSERT_EQ(p->dummy, handle);

    C2DMesh group;
    group.addMesh(object, true);
    EXPECT_EQ(group.vertices, (std::vector<C2DVertex*>{p, handle->vertices[0], handle->vertices[1], q}));
    group.removeAll();

    // Deleting the handle must also clear the object's list, the vertex's pointer and its editable
    // flag, or the vertex would keep a dangling pointer.
    delete handle;
    EXPECT_TRUE(object->dummies().empty());
    EXPECT_EQ(p->dummy, nullptr);
    EXPECT_FALSE(p->isControlPointsEditables);
    delete object;
}

TEST_F(ObjectTest, PointLocks)
{
    C2DMesh empty;
    EXPECT_FALSE(empty.isPointsLocked(true));
    EXPECT_FALSE(empty.isPointsLocked(false));
    C2DMesh* object = makeObject(pen(), {{0, 0}, {1, 1}});
    object->vertices[0]->isLocked = true;
    // With one vertex of two locked, the argument decides: asked with true, a partly locked object
    // counts as locked; asked with false, it does not. An empty object answers false to both.
    EXPECT_TRUE(object->isPointsLocked(true));
    EXPECT_FALSE(object->isPointsLocked(false));
    delete object;
}

TEST_F(ObjectTest, GroupLockStateSparesStaplesAndOtherLockedGroups)
{
    C2DMesh* staple = makeObject(pen(), {{0, 0}});
    staple->kind = C2DMeshRender::KindStaple;
    C2DMesh* drawn = makeObject(pen(), {{1, 1}, {2, 2}});
    C2DVertex* stapleVertex = staple->vertices[0];
    C2DVertex* plain = drawn->vertices[0];
    C2DVertex* shared = drawn->vertices[1];

    C2DMesh group, other;
    group.addPoint(stapleVertex);
    group.addPoint(plain);
    group.addPoint(shared);
    other.addPoint(shared);
    other.isLocked = true;
    // The refresh needs the list of groups because a vertex may be in several: unlocking group
    // must not free shared while other is still locked. The staple's vertex is passed over even
    // when its group locks.
    const std::vector<C2DMesh*> groups{&group, &other};

    group.isLocked = true;
    group.refreshVerticesLockState(groups);
    EXPECT_FALSE(stapleVertex->isLocked);
    EXPECT_TRUE(plain->isLocked);
    EXPECT_TRUE(shared->isLocked);

    group.isLocked = false;
    group.refreshVerticesLockState(groups);
    EXPECT_FALSE(plain->isLocked);
    EXPECT_TRUE(shared->isLocked);

    group.removeAll();
    other.removeAll();
    delete staple;
    delete drawn;
}

TEST_F(ObjectTest, BrushLinksAndRenderingIndex)
{
    CFrame frame;
    std::vector<C2DMesh*> objects;
    for (int i = 0; i < 7; ++i) {
        objects.push_back(makeObject(pen(), {{float(i), 0}}));
        frame.add(objects.back());
    }
    // The seven objects take places 0 to 6, so the stroke lands at 7. Linked to 5 and 2, it
    // renders at the lower of them, 2, while a pen object with no surfaces keeps its own place.
    C2DMesh* stroke = makeObject(brush(), {{0, 0}, {1, 1}});
    frame.add(stroke);
    EXPECT_EQ(stroke->frameIndex, 7);

    // Linking the same pair twice leaves one link, and surfaces() keeps the order of linking, not
    // the order in the frame.
    objects[5]->addBrush(stroke);
    objects[5]->addBrush(stroke);
    objects[2]->addBrush(stroke);
    EXPECT_EQ(objects[5]->brushes(), std::vector<C2DMesh*>{stroke});
    EXPECT_EQ(stroke->surfaces(), (std::vector<C2DMesh*>{objects[5], objects[2]}));
    EXPECT_EQ(stroke->getRenderingIndex(), 2);
    EXPECT_EQ(objects[5]->getRenderingIndex(), 5);
    EXPECT_FALSE(objects[5]->containEraser());

    // A stroke drawn by the eraser renderer counts as an eraser whatever its kind.
    C2DMesh* rubber = makeObject(eraser(), {{0, 0}, {1, 1}});
    rubber->kind = C2DMeshRender::KindBrush;
    frame.add(rubber);
    objects[2]->addBrush(rubber);
    EXPECT_TRUE(objects[2]->containEraser());

    // Deleting a brush takes it out of every object of its frame; deleting
    // a pen object takes it out of every brush's surfaces.
    EXPECT_TRUE(frame.deleteMesh(stroke));
    EXPECT_TRUE(objects[5]->brushes().empty());
    EXPECT_EQ(objects[2]->brushes(), std::vector<C2DMesh*>{rubber});
    EXPECT_TRUE(frame.deleteMesh(objects[2]));
    EXPECT_TRUE(rubber->surfaces().empty());

    objects[4]->addBrush(rubber);
    objects[4]->removeBrush(rubber);
    EXPECT_TRUE(rubber->surfaces().empty());
    EXPECT_TRUE(objects[4]->brushes().empty());
}

TEST_F(ObjectTest, HandleRenderingIndexLeadsToItsObjectAndNeverLoops)
{
    CFrame frame;
    C2DMesh* object = makeObject(pen(), {{0, 0}, {5, 5}});
    C2DMesh* other = makeObject(pen(), {{0, 0}});
    C2DMesh* handle = makeObject(handles(), {{1, 1}, {2, 2}});
    frame.add(other);
    frame.add(object);
    frame.add(handle);
    // The frame holds other at 0, object at 1 and handle at 2. Through the vertex it follows, the
    // handle takes its object's rendering index, 1, although its own place stays 2.
    handle->makesVertexFollowMe(object->vertices[1]);
    EXPECT_EQ(handle->getRenderingIndex(), 1);
    EXPECT_EQ(handle->getIndexWithoutDummies(), 2);
    EXPECT_EQ(object->getIndexWithoutDummies(), 1);

    // A handle cannot follow a vertex of another handle object...
    C2DMesh* second = makeObject(handles(), {{3, 3}, {4, 4}});
    frame.add(second);
    second->makesVertexFollowMe(handle->vertices[0]);
    EXPECT_EQ(second->vertexFollowingMe, nullptr);
    // ...and even a hand-made cycle of handle links ends.
    second->vertexFollowingMe = handle->vertices[0];
    handle->vertexFollowingMe = second->vertices[0];
    EXPECT_GE(second->getRenderingIndex(), 2);
    // The cycle is undone by hand before the frame goes. The object still lists the handle
    // although the handle no longer points back, so that list is cleared too.
    handle->vertexFollowingMe = nullptr;
    second->vertexFollowingMe = nullptr;
    object->getLinks()->dummies.clear();
}

TEST_F(ObjectTest, CopyFromAppendsAndTakesTheRenderersKind)
{
    C2DMesh* source = makeObject(pen(), {{1, 2}, {3, 4}});
    // This kind must not survive the copy: target takes the source's renderer, and its kind from
    // that renderer.
    source->kind = 55;
    source->setFillColor(Qt::red);
    source->isClosed = true;
    source->setPositionNoiseWidthScaling(0);
    source->hasBrushCorrection = false;
    source->setName("not copied");
    CPen toolPen;
    source->vertices[0]->pen = new CPen();
    source->vertices[0]->pen->width = 6;
    source->vertices[1]->isTextureFrozen = true;
    source->vertices[1]->editFrozenStampCounts() = {3, 4};
    source->vertices[1]->createNecessaryKeyFramesFor(9, false);
    source->vertices[1]->keyframes[5].x = 8; // animated: a block to share

    C2DMesh* target = makeObject(brush(), {{0, 0}});
    target->copyFrom(source, false);
    // Copies are appended, so target's own vertex stays at 0 and they land at 1 and 2. Pens are
    // duplicated, and a missing pen stays missing, while the keyframe block is shared with the
    // source.
    ASSERT_EQ(target->getCount(), 3);
    EXPECT_EQ(target->renderer, pen());
    EXPECT_EQ(target->kind, C2DMeshRender::KindPen);
    EXPECT_EQ(target->fillColor(), QColor(Qt::red));
    EXPECT_TRUE(target->isClosed);
    EXPECT_EQ(target->positionNoiseWidthScaling(), 0);
    EXPECT_FALSE(target->hasBrushCorrection);
    EXPECT_TRUE(target->name().isEmpty());
    C2DVertex* c0 = target->vertices[1];
    C2DVertex* c1 = target->vertices[2];
    ASSERT_NE(c0->pen, nullptr);
    EXPECT_NE(c0->pen, source->vertices[0]->pen);
    EXPECT_FLOAT_EQ(c0->pen->width, 6);
    EXPECT_EQ(c1->pen, nullptr);
    EXPECT_TRUE(c1->isTextureFrozen);
    EXPECT_EQ(c1->frozenStampCounts(), (QVector<int>{3, 4}));
    EXPECT_TRUE(c1->keyframes.isSharedWith(source->vertices[1]->keyframes));
    delete target;
    delete source;
}

TEST_F(ObjectTest, DuplicateMakesANewHandleForEachEditableVertex)
{
    C2DMesh* source = makeObject(pen(), {{0, 0}, {10, 0}, {20, 0}});
    C2DVertex* v = source->vertices[1];
    v->cp1x = 7;
    v->cp2x = 13;
    // The handle's two vertices stand on the control points at 7 and 13. The second one drives
    // cp2, which is why moving its counterpart in the new handle to 30 changes cp2x further down.
    C2DMesh* handle = makeObject(handles(), {{7, 0}, {13, 0}});
    handle->makesVertexFollowMe(v);
    v->isControlPointsEditables = true;
    source->hasEditableControlPoints = true;
    handle->vertices[0]->createNecessaryKeyFramesFor(4, false);

    // The new handle belongs to no frame yet, so the caller has to add it to one or delete it, as
    // happens here. Its internal ref names the handle it was made from.
    C2DMesh* copy = source->duplicate(0, 0, false, false);
    ASSERT_EQ(copy->dummies().size(), 1u);
    C2DMesh* newHandle = copy->dummies()[0];
    EXPECT_NE(newHandle, handle);
    EXPECT_EQ(newHandle->getInternalRef(), handle);
    EXPECT_EQ(newHandle->ownerFrame, nullptr);
    C2DVertex* c = copy->vertices[1];
    EXPECT_TRUE(c->isControlPointsEditables);
    EXPECT_EQ(c->dummy, newHandle);
    EXPECT_EQ(newHandle->vertexFollowingMe, c);
    EXPECT_FLOAT_EQ(c->cp1x, 7);
    EXPECT_FLOAT_EQ(c->cp2x, 13);
    EXPECT_TRUE(copy->hasEditableControlPoints);
    EXPECT_EQ(newHandle->vertices[0]->keyframes.size(), 5);

    newHandle->vertices[1]->x = 30;
    newHandle->vertices[1]->updateFollowingPoints();
    EXPECT_FLOAT_EQ(c->cp2x, 30);
    EXPECT_FLOAT_EQ(v->cp2x, 13);
    EXPECT_EQ(handle->vertexFollowingMe, v);
    EXPECT_EQ(source->dummies(), std::vector<C2DMesh*>{handle});

    delete newHandle;
    EXPECT_FALSE(c->isControlPointsEditables);
    delete copy;
    delete handle;
    delete source;
}

TEST_F(ObjectTest, ColoursReachOnlyVerticesWithPens)
{
    C2DMesh object(pen());
    CPen toolPen;
    // The blue set here is what applyForegroundCollorToAllPenColor puts back after the green fill.
    // A vertex without a pen is skipped, and no pen is made for it.
    object.addPoint(0, 0, &toolPen, -1)->color = Qt::blue;
    object.addPoint(1, 1, nullptr, -1);
    object.setFillColor(Qt::green);
    object.applyFillCollorToAllPenColor();
    EXPECT_EQ(object.vertices[0]->pen->color, QColor(Qt::green));
    object.applyForegroundCollorToAllPenColor();
    EXPECT_EQ(object.vertices[0]->pen->color, QColor(Qt::blue));
    EXPECT_EQ(object.vertices[1]->pen, nullptr);
}

TEST_F(ObjectTest, RenderedPolygonReusesItsStorageAndKeepsEachPointsSource)
{
    C2DMesh object(pen());
    C2DVertex first(0, 0);
    C2DVertex second(10, 0);
    EXPECT_EQ(object.getRenderedPolygonSize(), 0);
    object.addRenderedPolygonVertex(1, 2, nullptr);
    object.addRenderedPolygonVertex(3, 4, &first);
    object.addRenderedPolygonVertex(5, 6, &first);
    object.addRenderedPolygonVertex(7, 8, &second);
    const CRenderedPolygon& polygon = object.getRenderedPolygon();
    ASSERT_EQ(polygon.size(), 4);
    EXPECT_FLOAT_EQ(polygon.x(3), 7);
    EXPECT_FLOAT_EQ(polygon.y(2), 6);
    EXPECT_EQ(polygon.source(0), nullptr);
    EXPECT_EQ(polygon.source(1), &first);
    EXPECT_EQ(polygon.source(2), &first);
    EXPECT_EQ(polygon.source(3), &second);

    // Resetting brings the size to 0 but keeps the storage, so the capacity is unchanged and the
    // reference taken earlier still shows the object's polygon.
    const size_t room = polygon.capacity();
    object.resetRenderedPolygon();
    object.addRenderedPolygonVertex(5, 6, nullptr);
    EXPECT_EQ(object.getRenderedPolygonSize(), 1);
    EXPECT_EQ(polygon.capacity(), room);
    EXPECT_FLOAT_EQ(polygon.x(0), 5);
    // A point added without a source has none, whatever its place held.
    EXPECT_EQ(polygon.source(0), nullptr);
}

// Objects a renderer makes one after another hold their settings together;
// changing one object's setting must leave the others as they were, and a
// setting is kept bit for bit even where QColor calls two colours equal.
TEST_F(ObjectTest, SettingsHeldInCommonChangeOnlyTheObjectSet)
{
    std::unique_ptr<C2DMesh> first(handles()->createMesh());
    std::unique_ptr<C2DMesh> second(handles()->createMesh());
    const QColor fill = first->fillColor();
    const QColor foreground = first->foregroundColor();
    ASSERT_TRUE(C2DMeshAttributes::sameColor(second->fillColor(), fill));

    // Three setters are tried because each must part second from the common settings before
    // writing; a write in place would show up in first.
    second->setFillColor(Qt::red);
    second->setName("second");
    second->setProperty("obj_join_parent_index", 3);
    EXPECT_TRUE(C2DMeshAttributes::sameColor(first->fillColor(), fill));
    EXPECT_TRUE(C2DMeshAttributes::sameColor(first->foregroundColor(), foreground));
    EXPECT_TRUE(first->name().isEmpty());
    EXPECT_TRUE(first->properties().isEmpty());
    EXPECT_EQ(second->fillColor(), QColor(Qt::red));

    // A copy shares its original's settings until either changes.
    C2DMesh copy(handles());
    copy.copyFrom(first.get(), false);
    copy.setPositionNoiseWidthScaling(4);
    EXPECT_EQ(first->positionNoiseWidthScaling(), 1);

    // QColor's == tolerates small differences between HSL colours, so these two compare equal
    // although their lightness differs. A setter that skipped unchanged values by == would drop
    // the second call.
    const QColor hsl = QColor::fromHslF(0.5, 0.5, 0.5);
    const QColor nearHsl = QColor::fromHslF(0.5, 0.5, 0.5001);
    ASSERT_EQ(hsl, nearHsl);
    first->setFillColor(hsl);
    first->setFillColor(nearHsl);
    EXPECT_EQ(first->fillColor().hslHueF(), nearHsl.hslHueF());
    EXPECT_EQ(first->fillColor().lightnessF(), nearHsl.lightnessF());
}
