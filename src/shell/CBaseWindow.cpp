/*
 * Gives a frameless dialog its own title strip and lets the user drag it by its top edge. A left
 * press there stores the pointer's offset from the window corner, moves keep that offset, and a
 * release ends the drag. Painting draws the gradient strip and the window title.
 */
#include "shell/CBaseWindow.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

CBaseWindow::CBaseWindow(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::CustomizeWindowHint)
{
}

void CBaseWindow::mousePressEvent(QMouseEvent* event)
{
    const QPoint local = event->localPos().toPoint();
    if (event->button() == Qt::LeftButton && local.y() <= DragStripHeight) {
        // Global coordinates are needed because local ones shift as the window itself moves.
        const QPoint pressed = mapToGlobal(local);
        const QPoint topLeft = geometry().topLeft();
        dragOffsetX = pressed.x() - topLeft.x();
        dragOffsetY = pressed.y() - topLeft.y();
        isDragging = true;
    } else {
        isDragging = false;
    }
}

void CBaseWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!isDragging)
        return;
    const QPoint pointer = mapToGlobal(event->localPos().toPoint());
    // A press 40 pixels right of the corner keeps the corner 40 pixels left of the pointer.
    setGeometry(QRect(QPoint(pointer.x() - dragOffsetX, pointer.y() - dragOffsetY), size()));
}

void CBaseWindow::mouseReleaseEvent(QMouseEvent*)
{
    isDragging = false;
}

void CBaseWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    QLinearGradient gradient(0, 0, 0, TitleStripHeight);
    gradient.setColorAt(0, QColor(1, 1, 1));
    gradient.setColorAt(1, QColor(64, 64, 64));
    painter.fillRect(QRect(0, 0, width() - 2, TitleStripHeight), gradient);

    QFont titleFont;
    // In Qt 5's weight scale 75 is bold.
    titleFont.setWeight(75);
    painter.setFont(titleFont);
    painter.drawText(QPoint(15, 18), windowTitle());
}
