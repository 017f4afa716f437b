#pragma once

#include <cstddef>
#include <vector>

class C2DMesh;

// Where each object of a list stands in it, for lists of hundreds of
// thousands of objects that are copied whole (an undo step): one table of
// open addressing, built in one pass and freed in one block, where a node
// per object made building, asking and freeing cost more than the copy.
class CObjectPlaces
{
public:
    explicit CObjectPlaces(const std::vector<C2DMesh*>& list);

    // The place of the first appearance of object in the list; -1 when it
    // is not there (null included).
    long placeOf(const C2DMesh* object) const;

private:
    struct Slot
    {
        const C2DMesh* object = nullptr;
        long place = -1;
    };
    size_t slotOf(const C2DMesh* object) const;

    std::vector<Slot> table;
    size_t mask = 0;
    unsigned shift = 60;
};
