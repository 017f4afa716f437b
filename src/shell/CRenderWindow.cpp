#include "shell/CRenderWindow.h"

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
