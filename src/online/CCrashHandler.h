#pragma once

#include <QString>
#include <QStringList>

// Crash reports of earlier runs of the program, gathered into one dump file
// that can be sent with consent. On this system the program writes them
// itself: install sets up the fatal-signal handler of the platform layer,
// which leaves a report in the crash reports folder when the process dies. The
// reports stay where they are until the dump was sent or the user declined
// to send it (DeleteGatheredReports), so a failed upload offers them again
// at the next start.
class WinCrashHandler
{
public:
    // Installs the handler that writes a report into folder (the crash
    // reports folder, CPlatform) when the process dies of a fatal signal.
    // An empty folder installs nothing.
    static void install(QString folder);
    // Takes the handler away at a normal end, leaving no report behind.
    static void uninstall();

    // True when the crash reports folder (CPlatform) holds reports
    // of the program ("Velumina64*.ips" or "Velumina64*.crash"). The
    // argument is not used.
    static bool hasDumps(QString const& folder);

    // Writes the system's name, "Version:" with the program version and one
    // section per report of the crash reports folder, in name order,
    // into dumpFile. The dump is created afresh, readable by its owner only,
    // and never through a link. folder only names the folder in the log.
    // False when there is nothing to gather or the dump cannot be written.
    static bool concatenateLogs(QString const& folder, QString const& dumpFile);

    // The program's report files in a folder, in name order.
    static QStringList ReportFiles(QString const& folder);

    // The reports copied by the last concatenateLogs.
    static QStringList GatheredReports();
    // Deletes them: after a successful upload or the user's decline.
    static void DeleteGatheredReports();
};
