#include "renderers/CCubicMeshRender.h"

CCubicMeshRender::CCubicMeshRender(CRenderArea* area)
    : C2DMeshRender(area)
{
    kind = Kind;
}
