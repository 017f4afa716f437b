#include "renderers/CBrushMeshRender.h"

#include "model/C2DMesh.h"
#include "model/CFrame.h"

CBrushMeshRender::CBrushMeshRender(CRenderArea* area)
    : C2DMeshRender(area)
{
    kind = Kind;
}

void CBrushMeshRender::prepareMeshForDistruction(C2DMesh* mesh)
{
    if (!mesh || !mesh->ownerFrame)
        return;
    for (C2DMesh* object : mesh->ownerFrame->meshes)
        if (object && object != mesh)
            object->removeBrush(mesh);
}
