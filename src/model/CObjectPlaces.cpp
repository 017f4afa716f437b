#include "model/CObjectPlaces.h"

#include <cstdint>

CObjectPlaces::CObjectPlaces(const std::vector<C2DMesh*>& list)
{
    // At most half full, so that a probe ends after a slot or two.
    size_t size = 16;
    shift = 60;
    while (size < list.size() * 2) {
        size *= 2;
        --shift;
    }
    table.resize(size);
    mask = size - 1;
    for (size_t i = 0; i < list.size(); ++i) {
        const C2DMesh* object = list[i];
        if (!object)
            continue;
        size_t s = slotOf(object);
        while (table[s].object && table[s].object != object)
            s = (s + 1) & mask;
        if (!table[s].object)
            table[s] = Slot{object, long(i)};
    }
}

long CObjectPlaces::placeOf(const C2DMesh* object) const
{
    if (!object)
        return -1;
    for (size_t s = slotOf(object);; s = (s + 1) & mask) {
        if (table[s].object == object)
            return table[s].place;
        if (!table[s].object)
            return -1;
    }
}

size_t CObjectPlaces::slotOf(const C2DMesh* object) const
{
    // Fibonacci hashing: the top bits of the address times 2^64 / phi.
    const uint64_t bits = uint64_t(reinterpret_cast<uintptr_t>(object));
    return size_t((bits * 0x9E3779B97F4A7C15ull) >> shift);
}
