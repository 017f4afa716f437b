/*
 * Links two spin boxes to the first point of a key-combination element it does not own: loading
 * shows the position, and later edits go to the element.
 */
#include "help/CShortCutPanel.h"

#include "help/CShortCutSliderElement.h"
#include "help/SlideElementEditing.h"
#include "ui_CShortCutPanel.h"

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
    // With null, the boxes keep their last numbers.
    if (!element)
        return;
    ShowPointSilently(form->x1Spin, form->y1Spin, element->getP1());
}

void CShortCutPanel::on_x1Spin_valueChanged(double value)
{
    EditPoint<1>(element, Qt::Horizontal, value);
}

void CShortCutPanel::on_y1Spin_valueChanged(double value)
{
    EditPoint<1>(element, Qt::Vertical, value);
}
