/*
 * Measures a bone once, when the record is made; joints moved later don't change it, and a null
 * joint leaves length and angle 0.
 */
#include "selection/CBoneRelation.h"

#include <cmath>

#include "model/C2DVertex.h"
#include "model/CMathFunctions.h"

CBoneRelation::CBoneRelation(C2DVertex* parentJoint, C2DVertex* childJoint)
    : child(childJoint), parent(parentJoint)
{
    if (!parent || !child)
        return;
    length = float(std::hypot(double(child->x) - double(parent->x), double(child->y) - double(parent->y)));
    angle = float(CMathFunctions::segmentAngle(parent->x, parent->y, child->x, child->y));
}
