#pragma once

#include <cstddef>

#include "model/C2DMesh.h"

// Frame visits cut into parts of one object or more while it lives, so that
// a small drawing is visited in parts on several threads as a large one is.
class SmallVisitParts
{
public:
    SmallVisitParts() : kept(C2DMesh::ObjectsPerVisitPart) { C2DMesh::ObjectsPerVisitPart = 1; }
    ~SmallVisitParts() { C2DMesh::ObjectsPerVisitPart = kept; }
    SmallVisitParts(const SmallVisitParts&) = delete;
    SmallVisitParts& operator=(const SmallVisitParts&) = delete;

private:
    std::size_t kept;
};
