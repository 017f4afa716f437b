// The group index answers which groups hold an object exactly as a plain
// map of sets kept beside it through a long mixed run of ties, forgotten
// objects, removed and re-added groups, merges and room asked ahead, over
// enough objects that its table grows and its entries move when others
// leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CGroupIndex.h"

namespace {

class GroupIndexRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3000; ++i) {
            objects.push_back(std::make_unique<C2DMesh>());
            objects.back()->addPoint(float(i), 0.0f, nullptr, -1);
        }
        for (int i = 0; i < 40; ++i) {
            groups.push_back(std::make_unique<C2DMesh>());
            groups.back()->setName(QString("group %1").arg(i % 30));
            index.addGroup(groups.back().get());
            listed.insert(groups.back().get());
        }
    }

    void TearDown() override
    {
        // Groups borrow their vertices: they let go before they are deleted.
        for (auto& group : groups)
            group->vertices.clear();
    }

    void tie(C2DMesh* group, C2DMesh* object)
    {
        C2DVertex* v = object->vertices.front();
        group->vertices.push_back(v);
        index.addMember(group, v);
        expected[object].insert(group);
    }

    // What the document does when an object goes: its vertices leave
    // every group.
    void dropFromGroups(C2DMesh* object)
    {
        for (auto& group : groups) {
            auto& list = group->vertices;
            list.erase(std::remove(list.begin(), list.end(), object->vertices.front()), list.end());
        }
        expected.erase(object);
    }

    void expectMatches() const
    {
        size_t tied = 0;
        for (const auto& object : objects) {
            const CGroupIndex::Groups holding = index.groupsHolding(object.get());
            const std::set<C2DMesh*> found(holding.begin(), holding.end());
            auto it = expected.find(object.get());
            const std::set<C2DMesh*> wanted = it == expected.end() ? std::set<C2DMesh*>() : it->second;
            ASSERT_EQ(found.size(), holding.size()) << "a group is listed twice";
            ASSERT_EQ(found, wanted);
            tied += wanted.empty() ? 0 : 1;
        }
        EXPECT_EQ(index.objectCount(), tied);
    }

    CGroupIndex index;
    std::vector<std::unique_ptr<C2DMesh>> objects;
    std::vector<std::unique_ptr<C2DMesh>> groups;
    std::set<C2DMesh*> listed;
    std::map<const C2DMesh*, std::set<C2DMesh*>> expected;
};

TEST_F(GroupIndexRun, AnswersAsAPlainMapThroughMixedChanges)
{
    std::mt19937 random(7);
    auto pick = [&random](size_t count) { return size_t(random() % count); };
    for (int step = 0; step < 40000; ++step) {
        // Room asked ahead now and then, as a command about to group many
        // objects asks: the entries move into the larger table.
        if (step % 5000 == 2500)
            index.reserveObjects(pick(6000));
        C2DMesh* object = objects[pick(objects.size())].get();
        C2DMesh* group = groups[pick(groups.size())].get();
        const unsigned what = random() % 100;
        if (what < 70) {
            if (listed.count(group))
                tie(group, object);
        } else if (what < 85) {
            dropFromGroups(object);
            index.forgetObject(object);
        } else if (what < 93) {
            std::vector<const C2DMesh*> leaving;
            for (int i = 0; i < 60; ++i) {
                C2DMesh* each = objects[pick(objects.size())].get();
                dropFromGroups(each);
                leaving.push_back(each);
            }
            index.forgetObjects(leaving);
        } else if (what < 97) {
            // Out of the list and back, with the members it still holds.
            if (listed.count(group)) {
                index.removeGroup(group);
                listed.erase(group);
                for (auto& entry : expected)
                    entry.second.erase(group);
            } else {
                index.addGroup(group);
                listed.insert(group);
                for (C2DVertex* v : group->vertices)
                    expected[v->owner].insert(group);
            }
        } else {
            C2DMesh* into = objects[pick(objects.size())].get();
            index.objectMerged(object, into);
            if (expected.count(object) && object != into)
                expected[into].insert(expected[object].begin(), expected[object].end());
        }
        for (auto it = expected.begin(); it != expected.end();)
            it = it->second.empty() ? expected.erase(it) : std::next(it);
        if (step % 2000 == 0) {
            SCOPED_TRACE(step);
            ASSERT_NO_FATAL_FAILURE(expectMatches());
        }
    }
    ASSERT_NO_FATAL_FAILURE(expectMatches());

    // Every group out: no object is tied to any.
    for (C2DMesh* group : std::vector<C2DMesh*>(listed.begin(), listed.end()))
        index.removeGroup(group);
    EXPECT_EQ(index.objectCount(), 0u);
}

} // namespace
