#pragma once

#include "canvas/CRenderArea.h"
#include "shell/CRenderWindow.h"
#include "shell/CSplashForm.h"

// Closes the main window's start screen, which is modal and would keep
// input from every other window.
inline void closeStartScreen()
{
    if (CSplashForm::instance)
        CSplashForm::instance->close();
}

// The main window's own canvas taken out of the window's layout: a
// top-level widget that a test sizes and shows on its own. Give it back
// with releaseCanvas before the window goes.
inline CRenderArea* detachCanvas(CRenderWindow* window)
{
    closeStartScreen();
    CRenderArea* area = window->getRenderArea();
    area->setParent(nullptr);
    return area;
}

// Deletes a canvas taken with detachCanvas; the window no longer has one.
inline void releaseCanvas(CRenderWindow* window, CRenderArea* area)
{
    if (window && window->getRenderArea() == area)
        window->setRenderArea(nullptr);
    delete area;
}
