#pragma once

#include <QLoggingCategory>
#include <QString>

#include "shell/CStartUp.h"

// The program's log file at `path` and its message handler while this
// lives, with debug messages shown as the program shows them (the test run
// hides them).
class ProgramLog
{
public:
    explicit ProgramLog(const QString& path)
    {
        opened = CStartUp::OpenLog(path);
        previousFilter = QLoggingCategory::installFilter(&showDebug);
        previousHandler = qInstallMessageHandler(CStartUp::LogMessage);
    }
    ~ProgramLog()
    {
        qInstallMessageHandler(previousHandler);
        QLoggingCategory::installFilter(previousFilter);
        CStartUp::CloseLog();
    }
    ProgramLog(const ProgramLog&) = delete;
    ProgramLog& operator=(const ProgramLog&) = delete;

    bool opened = false;

private:
    static void showDebug(QLoggingCategory* category)
    {
        if (qstrcmp(category->categoryName(), "default") == 0)
            category->setEnabled(QtDebugMsg, true);
    }
    QLoggingCategory::CategoryFilter previousFilter = nullptr;
    QtMessageHandler previousHandler = nullptr;
};
