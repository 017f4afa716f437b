#pragma once

#include <QVector>
#include <vector>

#include "model/C2DVertex.h"
#include "model/CRecordPool.h"

class C2DMesh;

// A point of the outline an object leaves when it is drawn, with the vertex
// whose segment it lies on where the renderer knows it.
struct C2DOutlinePoint
{
    float x = 0;
    float y = 0;
    C2DVertex* parent = nullptr;
};

// What an object holds beside its vertices only once it takes part in
// editing or drawing: its handle objects, brush links, the brushes a
// document read names by index until they are linked, the outline made when
// it is first drawn and the original of a copied handle object. Handle
// objects never need any of it, so it is allocated on first use.
struct C2DMeshLinks : public CPooledRecord<C2DMeshLinks>
{
    std::vector<C2DMesh*> dummies;
    std::vector<C2DMesh*> brushes;
    std::vector<C2DMesh*> surfaces;
    QVector<int> pendingBrushIndexes;
    std::vector<C2DOutlinePoint> renderedPolygon;
    int renderedPolygonSize = 0;
    C2DMesh* internalRef = nullptr;
};
