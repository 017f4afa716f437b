#include "canvas/CRenderArea.h"

CRenderArea* CRenderArea::renderArea = nullptr;

CRenderArea::CRenderArea(const QGLFormat& format, CRenderWindow* window, QWidget* parent)
    : QGLWidget(format, parent), renderWindow(window)
{
    renderArea = this;
}

CRenderArea::~CRenderArea()
{
    if (renderArea == this)
        renderArea = nullptr;
}
