#include "help/CShortCutPanel.h"

#include "help/CShortCutSliderElement.h"
#include "help/CSliderItem.h"
#include "ui_CShortCutPanel.h"

#include <QSignalBlocker>

CShortCutPanel::CShortCutPanel(QWidget* parent)
    : QWidget(parent), form(new Ui_CShortCutPanel)
{
    form->setupUi(this);
}

CShortCutPanel::~CShortCutPanel()
{
    delete form;
}

void CShortCutPanel::load(CShortCutSliderElement* shown)
{
    element = shown;
    if (!element)
        return;
    {
        const QSignalBlocker blocker(form->x1Spin);
        form->x1Spin->setValue(element->getP1().x());
    }
    {
        const QSignalBlocker blocker(form->y1Spin);
        form->y1Spin->setValue(element->getP1().y());
    }
}

void CShortCutPanel::on_x1Spin_valueChanged(double value)
{
    if (!element)
        return;
    element->p1Ref().rx() = value;
    CSliderItem::RepaintViewerOf(element->getParentSlider());
}

void CShortCutPanel::on_y1Spin_valueChanged(double value)
{
    if (!element)
        return;
    element->p1Ref().ry() = value;
    CSliderItem::RepaintViewerOf(element->getParentSlider());
}
