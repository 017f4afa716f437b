#pragma once

#include <QString>
#include <QtGlobal>

class QMessageLogContext;

// What the entry point prepares before and around the main window: the
// interface scale and system-version switches of the environment, the
// private crash dump path and the log file that receives every debug
// message (the terminal gets warnings and errors only).
class CStartUp
{
public:
    CStartUp() = delete;

    // The scale the preferences can offer (0.5 to 2.0), or 0 for none: the
    // system's own scale. Zero, negative or not-a-number values give 0.
    static double ClampInterfaceScale(double value);
    // Reads "uiScale" from the settings file, when it exists, and sets
    // QT_SCALE_FACTOR to the clamped value. True when it was set.
    static bool ApplyInterfaceScale(const QString& settingsFile);

    // On macOS: sets QT_MAC_WANTS_LAYER to "1" when the system's major
    // version is above 10, and writes the decision to the debug log. Does
    // nothing on other systems.
    static void ApplySystemVersion(const QString& versionText);

    // "fulldump.txt" in a folder of the user's own that only the user can
    // read; the folder is made when missing.
    static QString CrashDumpFilePath();

    // "Velumina_log.txt" in the user's Documents folder.
    static QString LogFilePath();
    // The log of one run grows to at most this size; past it the newest
    // LogKeptBytes are kept and the older lines go.
    static constexpr qint64 MaxLogBytes = qint64(4) << 20;
    static constexpr qint64 LogKeptBytes = qint64(2) << 20;
    // Deletes the log and opens it anew for appending, making its folder
    // first when missing. False when it cannot be opened (messages then go to
    // standard output only).
    static bool OpenLog(const QString& path);
    // Writes what repeated lines were left out, and closes the log.
    static void CloseLog();
    // The message handler: every message, bare on one line, to the open
    // log; warnings and errors also to standard error. Of lines repeated
    // many times only the first few are written (CLogRepeats).
    static void LogMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);
};
