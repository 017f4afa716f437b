#include "panels/CEffectsWidget.h"

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"

CEffectsWidget* CEffectsWidget::instance = nullptr;

CEffectsWidget::CEffectsWidget(QWidget* parent)
    : QWidget(parent)
{
    instance = this;
}

CEffectsWidget::~CEffectsWidget()
{
    if (instance == this)
        instance = nullptr;
}

void CEffectsWidget::resetEffects()
{
    CDrawn* drawn = CRenderArea::renderArea ? CRenderArea::renderArea->getDrawn() : nullptr;
    if (drawn)
        drawn->postEffects = CDrawnPostEffects();
}

void CEffectsWidget::reloadEffectSettings()
{
    // The page has no controls of its own yet; it only repaints.
    update();
}
