#pragma once

#include <QTextBrowser>

// A lesson written as an HTML page, shown in 12 point text.
class CHtmlLesson : public QTextBrowser
{
    Q_OBJECT

public:
    explicit CHtmlLesson(QWidget* parent = nullptr);
};
