#pragma once

#include <QString>

// The what's-new page of this version: the settings key that says whether
// it is still to be shown, the page in the lessons folder and its message.
class CWhatsNewDialog
{
public:
    static void RegisterWhatsNew(QString key, QString lessonName, QString message);

    static QString RegisteredKey() { return key; }
    static QString RegisteredLesson() { return lessonName; }
    static QString RegisteredMessage() { return message; }

private:
    static QString key;
    static QString lessonName;
    static QString message;
};
