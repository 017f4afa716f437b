/*
 * Emits the stored filename, not the visible text, when a mouse button is pressed.
 */
#include "shell/CLastProjectLabel.h"

CLastProjectLabel::CLastProjectLabel(QWidget* parent)
    : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
}

void CLastProjectLabel::mousePressEvent(QMouseEvent*)
{
    emit clicked(filename);
}
