#pragma once

class C2DMesh;
class C2DMeshRenderBase;
class CCubicArray;

// Natural cubic splines through an object's screen points, per coordinate.
class CSplineNaturalCubicInterpolation
{
public:
    // Open spline through points 0..n (n segments into entries 0..n-1).
    static void calcNaturalCubic(C2DMeshRenderBase* renderer, C2DMesh* mesh, int n, CCubicArray* xs, CCubicArray* ys);
    // Closed spline through points 0..n and back to 0 (entries 0..n).
    static void calcClosedNaturalCubicX(C2DMesh* mesh, int n, CCubicArray* xs);
    static void calcClosedNaturalCubicY(C2DMesh* mesh, int n, CCubicArray* ys);

    // The same on plain values (p has n + 1 entries).
    static void naturalCubic(const float* p, int n, CCubicArray* out);
    static void closedNaturalCubic(const float* p, int n, CCubicArray* out);
};
