// Key handling of the canvas.
#include "canvas/CRenderArea.h"

#include <QKeyEvent>

// TODO(merge): the canvas's key table (file and mode keys, pen adjustments of
// the selection) and the hand-over to the current tool's keyDown/keyUp go
// here once the tools are registered on the canvas.
void CRenderArea::dokeyDown(QKeyEvent*)
{
}

void CRenderArea::dokeyUp(QKeyEvent*)
{
}
