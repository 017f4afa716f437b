/*
 * Takes the browser's own font and changes only its point size.
 */
#include "help/CHtmlLesson.h"

CHtmlLesson::CHtmlLesson(QWidget* parent)
    : QTextBrowser(parent)
{
    QFont big = font();
    big.setPointSize(12);
    setFont(big);
}
