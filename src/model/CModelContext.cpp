/*
 * Holds one unowned pointer to the current context, used when an object's renderer is missing or
 * offers no context.
 */
#include "model/CModelContext.h"

#include "model/C2DMesh.h"
#include "model/C2DMeshRenderBase.h"

CModelContext* CModelContext::currentContext = nullptr;

CModelContext::~CModelContext()
{
    // A newer context may have taken over; destroying an older one must not clear it.
    if (currentContext == this)
        currentContext = nullptr;
}

CModelContext* CModelContext::of(const C2DMesh* object)
{
    if (object && object->renderer)
        if (CModelContext* context = object->renderer->getModelContext())
            return context;
    return currentContext;
}

CModelContext* CModelContext::current()
{
    return currentContext;
}

void CModelContext::setCurrent(CModelContext* context)
{
    currentContext = context;
}
