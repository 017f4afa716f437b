#pragma once

#include <QPointF>
#include <vector>

class C2DMesh;
class C2DVertex;

// Helpers of the curve simplifiers of C2DMesh.

// The sampling and thinning step of C2DMesh::rdpSimplify: a new object
// bound to the same renderer (owned by the caller), or null when the object
// has fewer than two vertices or a vertex without pen.
C2DMesh* simplifyMeshUsingRDP(const C2DMesh& object);

// Distance of p from the line through a and b (0 when a and b coincide).
float distancePointToLine(const C2DVertex* a, const C2DVertex* p, const C2DVertex* b);

// Keeps the points at which a polyline turns noticeably (whole numbers).
std::vector<QPointF> simplifyPolygon(std::vector<QPointF> points);

// Fits a's cp2 and b's cp1 so that the segment a -> b follows a -> m -> b.
void adjustBezierAfterRemovingVertex(C2DVertex* a, C2DVertex* m, C2DVertex* b);
