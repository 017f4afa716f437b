/*
 * Shows a floating column of tool buttons and reports a click as the button's index. That index is
 * the order in which addShapeManager was called, so whoever receives the signal must number the
 * shapes in the same order. The window and its buttons refuse focus, which leaves the keyboard
 * with the window in use.
 */
#include "renderers/CShapeManagerSelectionDialog.h"

#include <QToolButton>
#include <QVBoxLayout>

#include "canvas/CRenderArea.h"

CShapeManagerSelectionDialog::CShapeManagerSelectionDialog(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setFocusPolicy(Qt::NoFocus);
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(10);
}

void CShapeManagerSelectionDialog::addShapeManager(QString label, QPixmap pixmap, QString toolTip)
{
    auto* button = new QToolButton(this);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIcon(QIcon(pixmap));
    button->setIconSize(pixmap.size());
    button->setText(label);
    button->setToolTip(toolTip);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: transparent; border: none; }"));
    // The position in this list is the number sent by the signal, so it must keep to the order of
    // creation.
    buttons.append(button);
    connect(button, &QToolButton::clicked, this, &CShapeManagerSelectionDialog::handleButtonClicked);
    layout->addWidget(button);
}

void CShapeManagerSelectionDialog::handleButtonClicked()
{
    auto* button = qobject_cast<QToolButton*>(sender());
    const int index = buttons.indexOf(button);
    // A sender that is not one of the listed buttons gives -1 and is ignored.
    if (button && index >= 0)
        emit shapeManagerSelected(index);
}

void CShapeManagerSelectionDialog::showNow()
{
    if (CRenderArea* canvas = CRenderArea::renderArea) {
        const QRect area = canvas->geometry();
        move(canvas->mapToGlobal(QPoint(area.right(), area.top())));
    }
    showNormal();
    // Done after showing, once the layout has given the dialog its width. A dialog 80 wide moves
    // 124 to the left and 65 up, which leaves its right edge 44 short of the starting point.
    move(pos() + QPoint(-width() - 44, -65));
}
