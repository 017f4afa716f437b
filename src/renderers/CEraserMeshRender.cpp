#include "renderers/CEraserMeshRender.h"

#include "model/C2DMesh.h"
#include "model/CFrame.h"

CEraserMeshRender::CEraserMeshRender(CRenderArea* area)
    : C2DMeshRender(area)
{
    kind = Kind;
}

void CEraserMeshRender::prepareMeshForDistruction(C2DMesh* mesh)
{
    if (!mesh || !mesh->ownerFrame)
        return;
    for (C2DMesh* object : mesh->ownerFrame->meshes)
        if (object && object != mesh)
            object->removeBrush(mesh);
}
