#pragma once

#include <QVector>
#include <vector>

#include "model/C2DVertex.h"
#include "model/CRecordPool.h"
#include "model/CRenderedPolygon.h"

class C2DMesh;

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
    CRenderedPolygon renderedPolygon;
    C2DMesh* internalRef = nullptr;
};
