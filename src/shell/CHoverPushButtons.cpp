/*
 * Turns pointer enter and leave events into the signals onEnter and onLeave.
 */
#include "shell/CHoverPushButtons.h"

CHoverPushButtons::CHoverPushButtons(QWidget* parent)
    : QPushButton(parent)
{
}

void CHoverPushButtons::enterEvent(QEvent*)
{
    emit onEnter();
}

void CHoverPushButtons::leaveEvent(QEvent*)
{
    emit onLeave();
}
