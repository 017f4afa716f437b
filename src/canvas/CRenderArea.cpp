#include "canvas/CRenderArea.h"

#include <QDebug>

#include "document/CLastSavedProjects.h"

CRenderArea* CRenderArea::renderArea = nullptr;

CRenderArea::CRenderArea(const QGLFormat& format, CRenderWindow* window, QWidget* parent)
    : QGLWidget(format, parent), renderWindow(window)
{
    renderArea = this;
    lastSavedProjects = new CLastSavedProjects();
}

CRenderArea::~CRenderArea()
{
    delete lastSavedProjects;
    lastSavedProjects = nullptr;
    if (renderArea == this)
        renderArea = nullptr;
}

void CRenderArea::dokeyDown(QKeyEvent*) {}

void CRenderArea::dokeyUp(QKeyEvent*) {}

void CRenderArea::centerDrawn() {}

void CRenderArea::setZoomInOrOut(float zoom, bool)
{
    if (zoom > 0)
        scale = zoom;
}

void CRenderArea::refresh(bool)
{
    update();
}

void CRenderArea::draw()
{
    update();
}

void CRenderArea::clearSelection()
{
    update();
}

void CRenderArea::createGroupWithSelectedPoints(bool) {}

void CRenderArea::loadInitialMeshRender() {}

void CRenderArea::newDrawn(CResolution, QColor)
{
    update();
}

void CRenderArea::loadDrawn() {}

void CRenderArea::loadDrawn(QString filename)
{
    if (!filename.isEmpty())
        qWarning() << "This canvas cannot open documents yet:" << filename;
}

bool CRenderArea::saveDrawn()
{
    return false;
}

bool CRenderArea::saveAsDrawn()
{
    return false;
}

void CRenderArea::commitDrawn() {}

bool CRenderArea::rollbackDrawn()
{
    return false;
}

bool CRenderArea::hasUnsavedChanges() const
{
    return false;
}
