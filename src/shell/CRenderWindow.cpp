#include "shell/CRenderWindow.h"

#include "model/C2DMesh.h"

#if __has_include("selection/CGroupsWidget.h")
#include "selection/CGroupsWidget.h"
#define VELUMINA_HAS_GROUPS_WIDGET 1
#endif
#if __has_include("timeline/CTimelinePanel.h")
#include "timeline/CTimelinePanel.h"
#define VELUMINA_HAS_TIMELINE_PANEL 1
#endif

CRenderWindow* CRenderWindow::instance = nullptr;

CRenderWindow::CRenderWindow(QWidget* parent)
    : QWidget(parent)
{
    instance = this;
#ifdef VELUMINA_HAS_GROUPS_WIDGET
    groupsWidget = new CGroupsWidget(this);
#endif
#ifdef VELUMINA_HAS_TIMELINE_PANEL
    timelinePanel = new CTimelinePanel(this);
#endif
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
