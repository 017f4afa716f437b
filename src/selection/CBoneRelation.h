#pragma once

class C2DVertex;

// One bone in its rest pose: the joints at both ends and the length and
// direction (degrees) from parent to child, taken from the joints' live
// positions when the record is made.
class CBoneRelation
{
public:
    CBoneRelation(C2DVertex* parent, C2DVertex* child);

    C2DVertex* child = nullptr;
    C2DVertex* parent = nullptr;
    float length = 0;
    float angle = 0;
};
