/*
 * Copies an arrow element's points and label into the form and writes each edit straight back to
 * the element. The slots have no connect() here: setupUi() links them by their on_widget_signal
 * names, so a renamed widget or slot loses its link.
 */
#include "help/CArrowPanel.h"

#include "help/CArrowSliderElement.h"
#include "help/SlideElementEditing.h"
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
        // Setting the text emits textChanged, whose slot would write it back and repaint the
        // viewer.
        const QSignalBlocker blocker(form->textEdit);
        form->textEdit->setPlainText(element->getText());
    }
    ShowPointSilently(form->x1Spin, form->y1Spin, element->getP1());
    ShowPointSilently(form->x2Spin, form->y2Spin, element->getP2());
}

void CArrowPanel::on_x1Spin_valueChanged(double value)
{
    EditPoint<1>(element, Qt::Horizontal, value);
}

void CArrowPanel::on_y1Spin_valueChanged(double value)
{
    EditPoint<1>(element, Qt::Vertical, value);
}

void CArrowPanel::on_x2Spin_valueChanged(double value)
{
    EditPoint<2>(element, Qt::Horizontal, value);
}

void CArrowPanel::on_y2Spin_valueChanged(double value)
{
    EditPoint<2>(element, Qt::Vertical, value);
}

void CArrowPanel::on_textEdit_textChanged()
{
    if (!element)
        return;
    element->setText(form->textEdit->toPlainText());
    CSliderItem::RepaintViewerOf(element->getParentSlider());
}
