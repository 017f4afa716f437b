/*
 * Puts itself in front of Qt's logging filter and message handler for its lifetime, keeping debug
 * texts in order. The static callbacks reach the live object through one shared pointer, so
 * instances must not overlap.
 */
#pragma once

#include <QLoggingCategory>
#include <QStringList>

// Collects the debug texts written while it lives, whatever the logging
// rules of the test run say about debug output.
class DebugCapture
{
public:
    DebugCapture()
    {
        current = this;
        previousFilter = QLoggingCategory::installFilter(&enableDebug);
        previousHandler = qInstallMessageHandler(&collect);
    }
    ~DebugCapture()
    {
        qInstallMessageHandler(previousHandler);
        QLoggingCategory::installFilter(previousFilter);
        current = nullptr;
    }

    QStringList messages;

private:
    static void enableDebug(QLoggingCategory* category)
    {
        if (current && current->previousFilter)
            current->previousFilter(category);
        // Plain qDebug() writes to the default category; other categories are not forced on here.
        if (qstrcmp(category->categoryName(), "default") == 0)
            category->setEnabled(QtDebugMsg, true);
    }
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // Other message types are dropped, not passed on to the previous handler.
        if (current && type == QtDebugMsg)
            current->messages << text;
    }

    static inline DebugCapture* current = nullptr;
    QLoggingCategory::CategoryFilter previousFilter = nullptr;
    QtMessageHandler previousHandler = nullptr;
};

