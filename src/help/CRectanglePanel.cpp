/*
 * Shows the two corners of a rectangle element in spin boxes and passes each edit back to that
 * element.
 */
#include "help/CRectanglePanel.h"

#include "help/CRectangleSliderElement.h"
#include "help/SlideElementEditing.h"
#include "ui_CRectanglePanel.h"

CRectanglePanel::CRectanglePanel(QWidget* parent)
    : QWidget(parent), form(new Ui_CRectanglePanel)
{
    // setupUi() connects the spin boxes to the slots by object name, so x1Spin and
    // on_x1Spin_valueChanged must be renamed together.
    form->setupUi(this);
}

CRectanglePanel::~CRectanglePanel()
{
    delete form;
}

void CRectanglePanel::load(CRectangleSliderElement* shown)
{
    element = shown;
    if (!element)
        return;
    // Filled silently, since a normal setValue() would call the slots below and write back to the
    // element.
    ShowPointSilently(form->x1Spin, form->y1Spin, element->getP1());
    ShowPointSilently(form->x2Spin, form->y2Spin, element->getP2());
}

void CRectanglePanel::on_x1Spin_valueChanged(double value)
{
    EditPoint<1>(element, Qt::Horizontal, value);
}

void CRectanglePanel::on_y1Spin_valueChanged(double value)
{
    EditPoint<1>(element, Qt::Vertical, value);
}

void CRectanglePanel::on_x2Spin_valueChanged(double value)
{
    EditPoint<2>(element, Qt::Horizontal, value);
}

void CRectanglePanel::on_y2Spin_valueChanged(double value)
{
    EditPoint<2>(element, Qt::Vertical, value);
}
