/*
 * Registers five resource sets; Q_INIT_RESOURCE must be used outside any namespace.
 */
#include "images/VeluminaResources.h"

#include <QtGlobal>

void initVeluminaResources()
{
    Q_INIT_RESOURCE(images);
    Q_INIT_RESOURCE(drawingTools);
    Q_INIT_RESOURCE(colour);
    Q_INIT_RESOURCE(panels);
    Q_INIT_RESOURCE(lessons);
}
