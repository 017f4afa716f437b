/*
 * Stores the lesson an annotation belongs to, without owning it.
 */
#include "help/CLessonAnnotation.h"

CLessonAnnotation::CLessonAnnotation(CLesson* lesson)
    : lesson(lesson)
{
}

void CLessonAnnotation::paint(QPainter*, int, int) {}
