// A visit of another frame by the objects of the frame (the frame steps and
// the player's frames): the objects end exactly as storing every object's
// state and then loading every object's next frame leaves them, whether or
// not a load is left out, after whatever edit was made on the frame left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "ModelFixture.h"
#include "document/CDrawn.h"
#include "model/CFrame.h"
#include "model/CObjectReaper.h"
#include "model/CPen.h"
#include "platform/CPlatform.h"
#include "support/SmallVisitParts.h"

namespace {

// Every bit of what the objects draw and store: positions, control points,
// pens, presence and every keyframe.
std::vector<quint32> stateOf(const std::vector<C2DMesh*>& objects)
{
    std::vector<quint32> bits;
    const auto add = [&bits](float value) {
        quint32 word;
        std::memcpy(&word, &value, sizeof word);
        bits.push_back(word);
    };
    for (const C2DMesh* object : objects) {
        bits.push_back(object->isInvalid ? 1 : 0);
        for (const C2DVertex* v : object->vertices) {
            for (float value : {v->x, v->y, v->cp1x, v->cp1y, v->cp2x, v->cp2y})
                add(value);
            if (v->pen)
                for (float value : {v->pen->width, v->pen->angle, v->getNatureAlpha()})
                    add(value);
            bits.push_back(quint32(v->keyframes.size()));
            for (const C2DVertexKeyFrame k : v->keyframes) {
                for (float value : {k.x, k.y, k.cp1x, k.cp1y, k.cp2x, k.cp2y, k.penWidth, k.penAngle, k.alpha})
                    add(value);
                bits.push_back(k.invalid ? 1 : 0);
            }
        }
    }
    return bits;
}

// The visit as every object storing its state and then every object
// loading the next frame.
bool visitOneByOne(const std::vector<C2DMesh*>& objects, long long from, long long to)
{
    for (C2DMesh* object : objects)
        object->saveKeyFrame(from);
    bool changed = false;
    for (C2DMesh* object : objects)
        if (object->loadKeyFrame(to, false))
            changed = true;
    return changed;
}

struct Edit
{
    const char* name;
    // Changes the drawing made by addDrawing (its objects in frame order).
    std::function<void(const std::vector<C2DMesh*>&)> apply;
};

void PrintTo(const Edit& edit, std::ostream* out)
{
    *out << edit.name;
}

class FrameVisits : public ModelFixture, public ::testing::WithParamInterface<Edit>
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        document = new CDrawn(area.get());
        area->setDrawn(document);
    }

    // A curve of pen vertices with handles on its control points (their
    // handle objects follow it in the frame), a still object without pens
    // and one moving from frame 2 on.
    std::vector<C2DMesh*> addDrawing()
    {
        CFrame* frame = area->getKeyFrame();
        const size_t first = frame->meshes.size();
        CPen ink;
        ink.width = 3;
        auto* curve = new C2DMesh(pen());
        curve->kind = pen()->kind;
        for (const auto& p : {std::make_pair(0.0f, 0.0f), {10.0f, 10.0f}, {20.0f, 0.0f}})
            curve->addPoint(p.first, p.second, &ink, -1);
        frame->add(curve);
        curve->setControlPointsEditable(true);
        frame->add(makeObject(pen(), {{5, 5}, {6, 6}}));
        C2DMesh* moving = makeObject(pen(), {{30, 30}});
        moving->vertices[0]->createNecessaryKeyFramesFor(3, false);
        moving->vertices[0]->keyframes[2].x = 40;
        moving->vertices[0]->keyframes[3].x = 50;
        frame->add(moving);
        return std::vector<C2DMesh*>(frame->meshes.begin() + long(first), frame->meshes.end());
    }

    static C2DMesh* firstHandle(const std::vector<C2DMesh*>& objects)
    {
        for (C2DMesh* object : objects)
            if (object->hasDummyNature())
                return object;
        return nullptr;
    }

    CDrawn* document = nullptr;
};

bool severalProcessors()
{
    return CPlatform::UsableProcessorCount() >= 2;
}

TEST_P(FrameVisits, EndAsStoringAndLoadingEveryObjectDoes)
{
    // Two equal drawings side by side: one visits frames one object at a
    // time, the other as the window does; the same edit is made on both
    // after the first and the fourth visit. The visits go through the
    // objects in frame order (handles after the curve they drive), in the
    // reverse order (handles first) and in frame order split into parts on
    // several threads, and jump past the frames held.
    enum Order { FrameOrder, HandlesFirst, InParts };
    for (const Order order : {FrameOrder, HandlesFirst, InParts}) {
        const char* const name[] = {"frame order", "handles first", "in parts"};
        const std::vector<C2DMesh*> reference = addDrawing();
        const std::vector<C2DMesh*> visited = addDrawing();
        ASSERT_NE(firstHandle(visited), nullptr);
        ASSERT_EQ(stateOf(reference), stateOf(visited));
        std::vector<C2DMesh*> referenceOrder = reference;
        std::vector<C2DMesh*> visitedOrder = visited;
        if (order == HandlesFirst) {
            std::reverse(referenceOrder.begin(), referenceOrder.end());
            std::reverse(visitedOrder.begin(), visitedOrder.end());
        }
        std::optional<SmallVisitParts> parts;
        if (order == InParts)
            parts.emplace();
        EXPECT_EQ(C2DMesh::isVisitedInParts(visitedOrder), order == InParts && severalProcessors()) << name[order];
        const long long path[] = {0, 1, 0, 1, 2, 1, 3, 1, 0, 6, 9, 7, 0};
        for (size_t i = 1; i < sizeof path / sizeof path[0]; ++i) {
            const bool expected = visitOneByOne(referenceOrder, path[i - 1], path[i]);
            EXPECT_EQ(C2DMesh::visitKeyFrame(visitedOrder, path[i - 1], path[i]), expected)
                << "from " << path[i - 1] << " to " << path[i] << ", " << name[order];
            ASSERT_EQ(stateOf(visited), stateOf(reference))
                << "from " << path[i - 1] << " to " << path[i] << ", " << name[order];
            if (i == 1 || i == 4 || i == 9) {
                GetParam().apply(reference);
                GetParam().apply(visited);
            }
        }
    }
}

const Edit edits[] = {
    {"Nothing", [](const std::vector<C2DMesh*>&) {}},
    {"VertexMoved", [](const std::vector<C2DMesh*>& o) { o[0]->vertices[1]->x += 5; }},
    {"HandleMoved",
     [](const std::vector<C2DMesh*>& o) {
         for (C2DMesh* object : o)
             if (object->hasDummyNature()) {
                 object->vertices[0]->x += 3;
                 break;
             }
     }},
    {"ControlPointMovedAwayFromItsHandle", [](const std::vector<C2DMesh*>& o) { o[0]->vertices[1]->cp1x += 2; }},
    {"PenWidened", [](const std::vector<C2DMesh*>& o) { o[0]->vertices[2]->pen->width = 7; }},
    {"PenTurnedToNoAngle",
     [](const std::vector<C2DMesh*>& o) { o[0]->vertices[0]->pen->angle = std::numeric_limits<float>::quiet_NaN(); }},
    {"Faded", [](const std::vector<C2DMesh*>& o) { o[0]->vertices[0]->setNatureAlpha(0.25f); }},
    {"Hidden", [](const std::vector<C2DMesh*>& o) { o[o.size() - 2]->isInvalid = true; }},
    {"StillObjectMoved", [](const std::vector<C2DMesh*>& o) { o[o.size() - 2]->vertices[0]->y -= 1; }},
    {"KeyOfTheNextFrameEdited",
     [](const std::vector<C2DMesh*>& o) {
         C2DVertex* v = o[o.size() - 2]->vertices[1];
         v->createNecessaryKeyFramesFor(3, false);
         v->keyframes[3].y = 60;
         v->keyframes[1].y = 61;
     }},
};

INSTANTIATE_TEST_SUITE_P(Edits, FrameVisits, ::testing::ValuesIn(edits),
                         [](const ::testing::TestParamInfo<Edit>& info) { return std::string(info.param.name); });

TEST_F(FrameVisits, AHandleStoredAfterTheVertexItDrivesReachesTheFramesAdded)
{
    // The handle of a vertex whose control points are locked was moved:
    // its store, after the curve's, moves the control point it follows, and
    // the frames a jump adds repeat what the handle put there.
    const std::vector<C2DMesh*> reference = addDrawing();
    const std::vector<C2DMesh*> visited = addDrawing();
    for (const std::vector<C2DMesh*>* drawing : {&reference, &visited}) {
        C2DVertex* locked = (*drawing)[0]->vertices[1];
        locked->isControlPointsEditables = false;
        ASSERT_NE(locked->dummy, nullptr);
        locked->dummy->vertices[0]->x += 4;
    }
    EXPECT_EQ(C2DMesh::visitKeyFrame(visited, 0, 5), visitOneByOne(reference, 0, 5));
    EXPECT_EQ(stateOf(visited), stateOf(reference));
}

TEST_F(FrameVisits, StepsOverFramesHeldAlreadyWriteNoKeyframe)
{
    // What is worked out from the keyframes of the frame (the ruler's
    // presence strip) is kept across such steps, also when the steps are
    // taken in parts on other threads.
    for (const bool inParts : {false, true}) {
        std::optional<SmallVisitParts> parts;
        if (inParts)
            parts.emplace();
        const std::vector<C2DMesh*> objects = addDrawing();
        long long current = 0;
        const auto stepThrough = [&](std::initializer_list<long long> frames) {
            for (long long f : frames) {
                C2DMesh::visitKeyFrame(objects, current, f);
                current = f;
            }
        };
        stepThrough({1, 2, 3, 0});
        // The count is the whole program's, and the reaper's thread counts
        // the arrays it frees: what earlier tests left goes first, or it may
        // go in the middle of the steps on a loaded machine.
        CObjectReaper::instance().waitUntilIdle();
        const quint64 before = C2DVertexKeyFrameArray::writes();
        stepThrough({1, 2, 3, 2, 1, 0});
        EXPECT_EQ(C2DVertexKeyFrameArray::writes(), before) << (inParts ? "in parts" : "in order");
        // An edit stored by a step counts.
        objects[0]->vertices[0]->x += 1;
        stepThrough({1});
        EXPECT_NE(C2DVertexKeyFrameArray::writes(), before) << (inParts ? "in parts" : "in order");
    }
}

struct Reach
{
    const char* name;
    // Rearranges the list of a drawing made by addDrawing, or adds to it an
    // object it keeps in `added` (one that no frame frees).
    std::function<void(std::vector<C2DMesh*>&, std::unique_ptr<C2DMesh>& added)> apply;
};

TEST_F(FrameVisits, AListWhoseObjectsReachIntoOthersIsVisitedInOrder)
{
    // Parts visited side by side must not share a vertex or a handle; a
    // list where an object reaches into another's is visited in order,
    // with the same result as one object at a time.
    const Reach reaches[] = {
        {"a handle object listed away from its curve",
         [](std::vector<C2DMesh*>& list, std::unique_ptr<C2DMesh>&) {
             const auto handle = std::find(list.begin(), list.end(), firstHandle(list));
             std::rotate(handle, handle + 1, list.end());
         }},
        {"a vertex listed by a second object",
         [](std::vector<C2DMesh*>& list, std::unique_ptr<C2DMesh>& added) {
             added = std::make_unique<C2DMesh>();
             added->vertices.push_back(list[0]->vertices[1]);
             list.push_back(added.get());
         }},
        {"a handle object left out of the list",
         [](std::vector<C2DMesh*>& list, std::unique_ptr<C2DMesh>&) { list.erase(list.begin() + 1); }},
    };
    const SmallVisitParts parts;
    for (const Reach& reach : reaches) {
        std::vector<C2DMesh*> reference = addDrawing();
        std::vector<C2DMesh*> visited = addDrawing();
        std::unique_ptr<C2DMesh> referenceAdded, visitedAdded;
        reach.apply(reference, referenceAdded);
        reach.apply(visited, visitedAdded);
        EXPECT_FALSE(C2DMesh::isVisitedInParts(visited)) << reach.name;
        visited[0]->vertices[1]->cp1x += 2;
        reference[0]->vertices[1]->cp1x += 2;
        EXPECT_EQ(C2DMesh::visitKeyFrame(visited, 0, 3), visitOneByOne(reference, 0, 3)) << reach.name;
        EXPECT_EQ(stateOf(visited), stateOf(reference)) << reach.name;
        // The vertex borrowed is its owner's to free.
        for (C2DMesh* added : {referenceAdded.get(), visitedAdded.get()})
            if (added)
                added->vertices.clear();
    }
}

} // namespace
