#pragma once

#include <QString>

#include "help/CLessonAnnotation.h"

// A line of text in a dark translucent box with a white outline, its base
// line starting 10 pixels inside the box.
class CTextAnnotation : public CLessonAnnotation
{
public:
    CTextAnnotation(CLesson* lesson, QString text);

    // The box covers the 200 x 50 pixels from (x, y - 20); the text's base
    // line starts at (x + 10, y).
    void paint(QPainter* painter, int x, int y) override;

    QString getText() const { return text; }

private:
    QString text;
};
