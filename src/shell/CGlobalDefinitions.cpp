/*
 * Records the first object constructed as the shared instance and clears that pointer when the
 * same object is destroyed; further objects leave it alone.
 */
#include "shell/CGlobalDefinitions.h"

CGlobalDefinitions* CGlobalDefinitions::instance = nullptr;
QGLFunctions* CGlobalDefinitions::functions = nullptr;

CGlobalDefinitions::CGlobalDefinitions()
{
    if (!instance)
        instance = this;
}

CGlobalDefinitions::~CGlobalDefinitions()
{
    if (instance == this)
        instance = nullptr;
}

void CGlobalDefinitions::createInstance()
{
    if (!instance)
        new CGlobalDefinitions();
}
