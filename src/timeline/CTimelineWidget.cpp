#include "timeline/CTimelineWidget.h"

#include "model/C2DVertex.h"

#include <algorithm>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"

CTimelineWidget::CTimelineWidget(QWidget* parent)
    : QWidget(parent)
{
}

void CTimelineWidget::setSelection(long long start, long long end)
{
    frameSelection = {start, end};
    update();
}

void CTimelineWidget::resetSelection()
{
    frameSelection = {-1, -1};
    update();
}

std::pair<long long, long long> CTimelineWidget::getFixedSelection() const
{
    if (frameSelection.first >= 0 && frameSelection.second >= 0)
        return {std::min(frameSelection.first, frameSelection.second),
                std::max(frameSelection.first, frameSelection.second)};
    CDrawn* drawn = CRenderArea::renderArea ? CRenderArea::renderArea->getDrawn() : nullptr;
    if (!drawn)
        return {0, 0};
    return {drawn->frameStart, drawn->frameEnd};
}

std::pair<long long, long long> CTimelineWidget::getSelectionForVertex(C2DVertex* v) const
{
    const long long count = v ? (long long)(v->keyframes.size()) : 0;
    if (frameSelection.first < 0 || frameSelection.second < 0)
        return {0, count - 1};
    const long long first = std::min(frameSelection.first, frameSelection.second);
    const long long last = std::max(frameSelection.first, frameSelection.second);
    if (first >= count)
        return {-1, -1};
    return {first, last >= count ? count : last};
}
