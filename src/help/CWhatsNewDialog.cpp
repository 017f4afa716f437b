#include "help/CWhatsNewDialog.h"

QString CWhatsNewDialog::key;
QString CWhatsNewDialog::lessonName;
QString CWhatsNewDialog::message;

void CWhatsNewDialog::RegisterWhatsNew(QString newKey, QString newLessonName, QString newMessage)
{
    key = newKey;
    lessonName = newLessonName;
    message = newMessage;
}
