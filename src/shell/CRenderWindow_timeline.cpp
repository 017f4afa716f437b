// Animation controls of the main window that follow the document.
#include "shell/CRenderWindow.h"

#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

void CRenderWindow::resetAnimationUI()
{
    if (!timelinePanel)
        return;
    if (CTimelineWidget* ruler = timelinePanel->getTimeline())
        ruler->resetSelection();
    timelinePanel->update();
}

void CRenderWindow::updateAnimationUI()
{
    if (timelinePanel)
        timelinePanel->update();
}
