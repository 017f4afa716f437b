/*
 * Carries two vertex pointers together exactly as given; either may be null, and both stay
 * writable after construction.
 */
#pragma once

class C2DVertex;

// Two neighbouring vertices (not owned).
class CSelectionPairs
{
public:
    CSelectionPairs(C2DVertex* first, C2DVertex* second) : vertex1(first), vertex2(second) {}

    C2DVertex* getV1() const { return vertex1; }
    C2DVertex* getV2() const { return vertex2; }

    C2DVertex* vertex1 = nullptr;
    C2DVertex* vertex2 = nullptr;
};
