// Objects that leave the document are freed on the reaper's thread, as one
// batch whose destructors touch nothing outside it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "ModelFixture.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CObjectReaper.h"

namespace {

// Records how and where each object was destroyed.
struct Destructions
{
    std::mutex mutex;
    int count = 0;
    int reaping = 0;
    int onCallersThread = 0;
};

class RecordedMesh : public C2DMesh
{
public:
    RecordedMesh(C2DMeshRenderBase* r, Destructions* record) : C2DMesh(r), record(record) { }
    ~RecordedMesh() override
    {
        std::lock_guard<std::mutex> lock(record->mutex);
        record->count++;
        record->reaping += CObjectReaper::isReaping() ? 1 : 0;
        record->onCallersThread += std::this_thread::get_id() == caller ? 1 : 0;
    }

    static std::thread::id caller;

private:
    Destructions* record;
};

std::thread::id RecordedMesh::caller;

} // namespace

class ObjectReaper : public ModelFixture
{
protected:
    RecordedMesh* recorded(C2DMeshRender* r, std::initializer_list<std::pair<float, float>> points)
    {
        auto* mesh = new RecordedMesh(r, &record);
        for (const auto& p : points)
            mesh->addPoint(p.first, p.second, nullptr, -1);
        return mesh;
    }

    Destructions record;
};

// A frame cleared with an object and the handle object driving one of its
// vertices, and a pen object listed twice: each is destroyed once, off the
// caller's thread, as part of a cut-loose batch; a group borrowing a
// vertex of an object that stays lets go of it without deleting it.
TEST_F(ObjectReaper, FreesEachObjectOnceOffTheCallersThread)
{
    RecordedMesh::caller = std::this_thread::get_id();
    C2DMesh* stays = makeObject(pen(), {{0, 0}, {1, 1}});
    {
        CFrame frame;
        RecordedMesh* object = recorded(pen(), {{0, 0}, {5, 5}, {10, 0}});
        RecordedMesh* handle = recorded(handles(), {{1, 1}, {2, 2}});
        object->vertices[1]->isControlPointsEditables = true;
        handle->makesVertexFollowMe(object->vertices[1]);
        frame.add(object);
        frame.add(handle);
        frame.add(object);
        frame.clear();
        EXPECT_TRUE(frame.meshes.empty());
    }
    auto* group = new C2DMesh(nullptr);
    group->addPoint(stays->vertices[0]);
    CObjectReaper::instance().deleteLists({group});
    CObjectReaper::instance().waitUntilIdle();

    EXPECT_EQ(record.count, 2);
    EXPECT_EQ(record.reaping, 2);
    EXPECT_EQ(record.onCallersThread, 0);
    ASSERT_EQ(stays->vertices.size(), 2u);
    EXPECT_EQ(stays->vertices[0]->owner, stays);
    delete stays;
}

// A hold keeps the thread from starting on what it is handed, well past
// its usual pause, while a wait for the freeing still goes ahead.
TEST_F(ObjectReaper, AHoldKeepsTheFreeingBackUntilAWaitOrItsEnd)
{
    const auto destroyed = [this] {
        std::lock_guard<std::mutex> lock(record.mutex);
        return record.count;
    };
    {
        const CObjectReaper::Hold hold;
        CObjectReaper::instance().deleteObjects({recorded(pen(), {{0, 0}, {1, 1}})});
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        EXPECT_EQ(destroyed(), 0);
        CObjectReaper::instance().waitUntilIdle();
        EXPECT_EQ(destroyed(), 1);
        CObjectReaper::instance().deleteObjects({recorded(pen(), {{0, 0}, {1, 1}})});
    }
    CObjectReaper::instance().waitUntilIdle();
    EXPECT_EQ(destroyed(), 2);
}

// Taking out part of a frame cuts every link from what stays into what
// goes: a handle object leaving without its object gives the vertex back
// its plain control points, and brush links to the leaving ones go.
TEST_F(ObjectReaper, TakingOutCutsTheLinksOfWhatStays)
{
    CFrame frame;
    C2DMesh* object = makeObject(pen(), {{0, 0}, {5, 5}, {10, 0}});
    C2DMesh* handle = makeObject(handles(), {{1, 1}, {2, 2}});
    C2DMesh* stroke = makeObject(brush(), {{3, 3}, {4, 4}});
    C2DVertex* driven = object->vertices[1];
    driven->isControlPointsEditables = true;
    driven->dummy = handle;
    handle->makesVertexFollowMe(driven);
    object->addBrush(stroke);
    for (C2DMesh* each : {object, handle, stroke})
        frame.add(each);

    std::vector<C2DMesh*> taken = frame.takeOut({handle, stroke});
    EXPECT_EQ(taken, (std::vector<C2DMesh*>{handle, stroke}));
    EXPECT_EQ(frame.meshes, std::vector<C2DMesh*>{object});
    EXPECT_FALSE(driven->isControlPointsEditables);
    EXPECT_EQ(driven->dummy, nullptr);
    EXPECT_TRUE(object->dummies().empty());
    EXPECT_TRUE(object->brushes().empty());
    for (C2DMesh* each : taken)
        EXPECT_EQ(each->ownerFrame, nullptr);
    CObjectReaper::instance().deleteObjects(std::move(taken));

    // The whole list at once, in its order, leaves without look-ups.
    const std::vector<C2DMesh*> all = frame.meshes;
    taken = frame.takeOut(all);
    EXPECT_EQ(taken, all);
    EXPECT_TRUE(frame.meshes.empty());
    EXPECT_EQ(object->ownerFrame, nullptr);
    CObjectReaper::instance().deleteObjects(std::move(taken));
    CObjectReaper::instance().waitUntilIdle();
}
