/*
 * Keeps tool and button pairs in the order they were added, and searches them in turn to find or
 * mark a tool's button.
 */
#include "shell/CToolWindow.h"

#include <QPushButton>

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

void CToolWindow::addToolButton(C2DMeshRender* tool, QPushButton* button)
{
    button->setCheckable(true);
    // Only the pointers are kept; the list owns neither tool nor button.
    toolButtons.emplace_back(tool, button);
}

QPushButton* CToolWindow::buttonOf(const C2DMeshRender* tool) const
{
    for (const auto& entry : toolButtons)
        if (entry.first == tool)
            return entry.second;
    return nullptr;
}

void CToolWindow::markTool(const C2DMeshRender* tool)
{
    // A null tool unchecks all the buttons.
    for (const auto& entry : toolButtons)
        entry.second->setChecked(tool && entry.first == tool);
}
