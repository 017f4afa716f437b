#include "help/CTextAnnotation.h"

#include <QPainter>

#include <utility>

CTextAnnotation::CTextAnnotation(CLesson* lesson, QString text)
    : CLessonAnnotation(lesson), text(std::move(text))
{
}

void CTextAnnotation::paint(QPainter* painter, int x, int y)
{
    if (!painter)
        return;
    const QRect box(x, y - 20, 200, 50);
    painter->save();
    painter->fillRect(box, QColor(0, 0, 0, 100));
    // A cosmetic pen on whole pixels: the outline is the box's own border
    // pixels, inside the 200 x 50 it covers.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(Qt::white, 0));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(box.adjusted(0, 0, -1, -1));
    painter->drawText(QPoint(x + 10, y), text);
    painter->restore();
}
