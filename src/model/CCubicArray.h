#pragma once

#include <cstddef>
#include <vector>

#include "model/CCubic.h"

// A fixed number of cubics, one per curve segment.
class CCubicArray
{
public:
    explicit CCubicArray(int count);
    virtual ~CCubicArray();

    CCubic& operator[](int index) { return cubics[size_t(index)]; }
    const CCubic& operator[](int index) const { return cubics[size_t(index)]; }

    int count = 0;
    std::vector<CCubic> cubics;
};
