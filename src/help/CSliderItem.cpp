/*
 * Keeps one slide's data, deletes its elements with it, and passes repaint requests to its viewer
 * through a pointer that turns null when the widget is destroyed.
 */
#include "help/CSliderItem.h"

#include "help/CSliderElement.h"
#include "help/CSliderViewerWidget.h"

CSliderItem::CSliderItem(int kind)
    : kind(kind)
{
}

CSliderItem::~CSliderItem()
{
    qDeleteAll(elements);
}

CSliderViewerWidget* CSliderItem::getParentViewer() const
{
    return parentViewer;
}

void CSliderItem::setParentViewer(CSliderViewerWidget* viewer)
{
    parentViewer = viewer;
}

void CSliderItem::RepaintViewerOf(const CSliderItem* slide)
{
    if (slide && slide->parentViewer)
        slide->parentViewer->update();
}
