#include "shell/CToolWindow.h"

#include "shell/CRenderWindow.h"

CToolWindow::CToolWindow(CRenderWindow* window)
    : QFrame(window), window(window)
{
    setObjectName("CToolWindow");
}

CToolWindow::~CToolWindow() = default;

void CToolWindow::applyDefaultSettings()
{
    if (window)
        window->applySettings();
}
