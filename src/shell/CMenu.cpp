/*
 * Passes mouse moves on as a signal that names the action under the pointer.
 */
#include "shell/CMenu.h"

#include <QMouseEvent>

CMenu::CMenu(QWidget* parent)
    : QMenu(parent)
{
}

void CMenu::mouseMoveEvent(QMouseEvent* event)
{
    QMenu::mouseMoveEvent(event);
    QAction* action = actionAt(event->pos());
    if (action && !action->isSeparator())
        emit onActionHover(action);
}
