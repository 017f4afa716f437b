// Pointer state and the status bar's pointer read-out of the main window.
#include "shell/CRenderWindow.h"

#include <QGuiApplication>

#include "canvas/CRenderArea.h"

bool CRenderWindow::isAltDown() const
{
    return QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier);
}

void CRenderWindow::restoreMessage()
{
    // The tool hint comes back once a temporary message has had its time.
    setStatusMessage(currentHintId >= 0 ? currentHintId : 0);
}

void CRenderWindow::updateMouseSatusBar(int x, int y)
{
    if (!renderArea)
        return;
    const C2DVertex point = renderArea->stow(float(x), float(y));
    mouseStatusText = QString("x: %1  y: %2").arg(double(point.x), 0, 'f', 1).arg(double(point.y), 0, 'f', 1);
}
