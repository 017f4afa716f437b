#include "shell/CSpinBox.h"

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
    edit->clearFocus();
    CRenderArea* canvas = CRenderWindow::instance ? CRenderWindow::instance->getRenderArea() : nullptr;
    if (canvas)
        canvas->setFocus(Qt::OtherFocusReason);
}
