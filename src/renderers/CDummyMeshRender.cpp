/*
 * Sets up the base mesh renderer under the handle kind.
 */
#include "renderers/CDummyMeshRender.h"

CDummyMeshRender::CDummyMeshRender(CRenderArea* area)
    : C2DMeshRender(area)
{
    kind = Kind;
}
