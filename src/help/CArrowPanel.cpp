#include "help/CArrowPanel.h"

#include "help/CArrowSliderElement.h"
#include "help/CSliderItem.h"
#include "ui_CArrowPanel.h"

#include <QSignalBlocker>

CArrowPanel::CArrowPanel(QWidget* parent)
    : QWidget(parent), form(new Ui_CArrowPanel)
{
    form->setupUi(this);
}

CArrowPanel::~CArrowPanel()
{
    delete form;
}

void CArrowPanel::load(CArrowSliderElement* shown)
{
    element = shown;
    if (!element)
        return;
    {
        const QSignalBlocker blocker(form->textEdit);
        form->textEdit->setPlainText(element->getText());
    }
    {
        const QSignalBlocker blocker(form->x1Spin);
        form->x1Spin->setValue(element->getP1().x());
    }
    {
        const QSignalBlocker blocker(form->y1Spin);
        form->y1Spin->setValue(element->getP1().y());
    }
    {
        const QSignalBlocker blocker(form->x2Spin);
        form->x2Spin->setValue(element->getP2().x());
    }
    {
        const QSignalBlocker blocker(form->y2Spin);
        form->y2Spin->setValue(element->getP2().y());
    }
}

void CArrowPanel::on_x1Spin_valueChanged(double value)
{
    if (!element)
        return;
    element->setP1(QPointF(value, element->getP1().y()));
    CSliderItem::RepaintViewerOf(element->getParentSlider());
}

void CArrowPanel::on_y1Spin_valueChanged(double value)
{
    if (!element)
        return;
    element->setP1(QPointF(element->getP1().x(), value));
    CSliderItem::RepaintViewerOf(element->getParentSlider());
}

void CArrowPanel::on_x2Spin_valueChanged(double value)
{
    if (!element)
        return;
    element->setP2(QPointF(value, element->getP2().y()));
    CSliderItem::RepaintViewerOf(element->getParentSlider());
}

void CArrowPanel::on_y2Spin_valueChanged(double value)
{
    if (!element)
        return;
    element->setP2(QPointF(element->getP2().x(), value));
    CSliderItem::RepaintViewerOf(element->getParentSlider());
}

void CArrowPanel::on_textEdit_textChanged()
{
    if (!element)
        return;
    element->setText(form->textEdit->toPlainText());
    CSliderItem::RepaintViewerOf(element->getParentSlider());
}
