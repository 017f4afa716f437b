#include "shell/CRenderWindow.h"

#include "model/C2DMesh.h"

CRenderWindow* CRenderWindow::instance = nullptr;

CRenderWindow::CRenderWindow(QWidget* parent)
    : QWidget(parent)
{
    instance = this;
}

CRenderWindow::~CRenderWindow()
{
    if (instance == this)
        instance = nullptr;
}

void CRenderWindow::applySettingsToObject(C2DMesh* object)
{
    if (object)
        object->applyFillCollorToAllPenColor();
}
