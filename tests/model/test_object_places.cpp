#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/C2DMesh.h"
#include "model/CObjectPlaces.h"

// Lists of the sizes undo steps copy, with what frame lists may hold:
// nulls, an object twice (its first place counts), and objects asked for
// that are not there.
struct PlacesCase {
    size_t objects;
    size_t repeatEvery; // 0: no repeats
};

class ObjectPlaces : public ::testing::TestWithParam<PlacesCase>
{
};

TEST_P(ObjectPlaces, FindsTheFirstPlaceOfEachObject)
{
    std::vector<std::unique_ptr<C2DMesh>> owned;
    std::vector<C2DMesh*> list;
    std::vector<long> firstPlace;
    for (size_t i = 0; i < GetParam().objects; ++i) {
        owned.push_back(std::make_unique<C2DMesh>());
        firstPlace.push_back(long(list.size()));
        list.push_back(owned.back().get());
        if (i % 7 == 3)
            list.push_back(nullptr);
        if (GetParam().repeatEvery && i % GetParam().repeatEvery == 0)
            list.push_back(owned[i / 2].get());
    }
    const C2DMesh absent;

    const CObjectPlaces places(list);
    for (size_t i = 0; i < owned.size(); ++i)
        ASSERT_EQ(places.placeOf(owned[i].get()), firstPlace[i]) << "object " << i;
    EXPECT_EQ(places.placeOf(&absent), -1);
    EXPECT_EQ(places.placeOf(nullptr), -1);
}

INSTANTIATE_TEST_SUITE_P(Lists, ObjectPlaces,
                         ::testing::Values(PlacesCase{0, 0}, PlacesCase{1, 0}, PlacesCase{9, 2},
                                           PlacesCase{20000, 0}, PlacesCase{20000, 5}));
