#include "shell/CRenderWindow.h"

#include <algorithm>

#include <QSpinBox>
#include <QStackedWidget>

#include "audio/CAudioSampleViewer.h"
#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/CFrame.h"
#include "panels/CRendererSettingsPanel.h"
#include "renderers/C2DMeshRender.h"
#include "selection/CGroupsWidget.h"
#include "timeline/CTimelinePanel.h"

CRenderWindow* CRenderWindow::instance = nullptr;

CRenderWindow::CRenderWindow(QWidget* parent)
    : QWidget(parent)
{
    instance = this;
    groupsWidget = new CGroupsWidget(this);
    timelinePanel = new CTimelinePanel(this);
    zoomSpin = new QSpinBox(this);
    zoomSpin->setRange(1, 100000);
    zoomSpin->setSuffix("%");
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

void CRenderWindow::goToFrame(qint64 frame, bool commit, bool refresh, bool moveAudio, bool scrub)
{
    CDrawn* document = renderArea ? renderArea->drawn : nullptr;
    if (!document)
        return;
    CFrame* objects = renderArea->getKeyFrame();
    if (!objects)
        return;
    if (commit)
        document->commit();
    document->saveFrameToCurrentKeyFrame();
    frame = qBound(document->frameStart, frame, std::max(document->frameStart, document->frameEnd));
    for (C2DMesh* object : objects->meshes)
        object->loadKeyFrame(frame, false);
    document->currentFrame = frame;

    CAudioSampleViewer* viewer = timelinePanel ? timelinePanel->getViewer() : nullptr;
    if (viewer && document->frameRate > 0) {
        const float seconds = float(frame) / float(document->frameRate);
        if (moveAudio)
            viewer->setCurrentPosition(seconds, scrub);
        else
            viewer->adjustPosition(seconds);
    }
    if (refresh) {
        renderArea->refresh(false);
        if (timelinePanel)
            timelinePanel->update();
    }
}

void CRenderWindow::setStatusMessage(QString text, int timeout, bool repaint)
{
    statusMessage = text;
    currentHintId = -1;
    Q_UNUSED(timeout)
    if (repaint)
        this->repaint();
}

void CRenderWindow::setStatusMessage(int id)
{
    if (id == currentHintId)
        return;
    switch (id) {
    case 0:
        statusMessage = tr("You can draw by clicking mouse at render area. Then, you can edit any shape hiting TAB "
                           "to switch to edition mode");
        break;
    case 1:
        statusMessage = tr("You can select one or more points or you can double click any point to select entire "
                           "object. If you wish to select anothers objects to same selection, just keep Ctrl key "
                           "down and continue double clicking");
        break;
    case 2:
        statusMessage = tr("You can paint freely using a brush. To paint only inside another object, select all "
                           "these objects points using double click, then, switch again to brush tool.");
        break;
    case 3:
        statusMessage = tr("You can erase only inside one or more objects. Just select all these objects points "
                           "using double click, then, switch again to eraser tool.");
        break;
    case 4:
        statusMessage = tr("You can modify deforming and moving anothers objects points, modifying its shapes. Just "
                           "select all these objects points using double click, then, switch again to spatula tool.");
        break;
    default:
        statusMessage = QString();
        break;
    }
    currentHintId = id;
}

void CRenderWindow::loadAllMeshRendersToolButtons()
{
    if (!renderArea)
        return;
    for (C2DMeshRender* tool : renderArea->meshRenders) {
        CRendererSettingsPanel* panel = tool ? tool->getSettingsPanel() : nullptr;
        if (panel && groupsWidget)
            groupsWidget->add(panel);
    }
    renderArea->loadInitialMeshRender();
}
