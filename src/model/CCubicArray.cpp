/*
 * Allocates default, all-zero cubics, treating a negative count as none.
 */
#include "model/CCubicArray.h"

CCubicArray::CCubicArray(int n)
    : count(n > 0 ? n : 0), cubics(size_t(n > 0 ? n : 0))
{
}

CCubicArray::~CCubicArray() = default;
