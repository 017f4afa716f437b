/*
 * Paints a cached chequer with the texture stretched over it, and rebuilds the chequer only when
 * the widget's size has changed.
 */
#include "panels/CTextureWidget.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

#include "model/CTexture.h"
#include "shell/CWidgetUtils.h"

CTextureWidget::CTextureWidget(QWidget* parent)
    : QWidget(parent)
{
}

void CTextureWidget::paintEvent(QPaintEvent* event)
{
    // The image starts out empty, so the first paint of a sized widget builds it.
    if (background.size() != size()) {
        // The chequer grows with the widget: 15 pixels at the viewer's
        // initial width of 666, never below 4.
        const int square = std::max(4, 15 * width() / 666);
        // Multiplying first keeps the integer division useful: a width of 400 gives 6000 / 666 =
        // 9.
        background = CWidgetUtils::createBackgroundForTransparentImages(width(), height(), square, square,
                                                                        QColor(230, 230, 230), QColor(210, 210, 210));
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), background);
    // With no texture or an empty one, only the chequer shows.
    if (texture && !texture->isNull())
        painter.drawImage(rect(), texture->scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    event->accept();
}
