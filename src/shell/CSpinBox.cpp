#include "shell/CSpinBox.h"

#include <QApplication>
#include <QLineEdit>

#include "canvas/CRenderArea.h"
#include "shell/CRenderWindow.h"

CSpinBox::CSpinBox(QWidget* parent)
    : QSpinBox(parent)
{
    connect(this, &QAbstractSpinBox::editingFinished, this, &CSpinBox::afterEdit);
}

void CSpinBox::afterEdit()
{
    auto* edit = findChild<QLineEdit*>();
    if (!edit)
        return;
    // Editing also finishes when the focus moves on to another widget: the
    // focus then stays where the user put it.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != this && !isAncestorOf(focus))
        return;
    edit->clearFocus();
    CRenderArea* canvas = CRenderWindow::instance ? CRenderWindow::instance->getRenderArea() : nullptr;
    if (canvas)
        canvas->setFocus(Qt::OtherFocusReason);
}
