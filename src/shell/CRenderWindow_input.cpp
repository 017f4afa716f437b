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
    // Without the status-message timer a message stays until the next one:
    // bringing the hint back on every pointer move would wipe messages that
    // are meant to stay ("Done :)").
}

void CRenderWindow::updateMouseSatusBar(int x, int y)
{
    if (!renderArea)
        return;
    const C2DVertex point = renderArea->stow(float(x), float(y));
    mouseStatusText = QString("x: %1  y: %2").arg(double(point.x), 0, 'f', 1).arg(double(point.y), 0, 'f', 1);
}
