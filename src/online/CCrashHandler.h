#pragma once

#include <QString>
#include <QStringList>

// Crash reports that the operating system left from earlier runs of the
// program, gathered into one dump file that can be sent with consent.
class WinCrashHandler
{
public:
    // Nothing to install on this platform: the system writes the reports.
    static void install(QString folder);

    // True when the system crash reports folder holds reports of the
    // program ("Velumina64*.ips" or "Velumina64*.crash"). The argument is
    // not used: the folder is the platform's.
    static bool hasDumps(QString const& folder);

    // Writes a header with the program version and one section per report
    // of that folder into dumpFile, and deletes every report it copied. The
    // dump file is created afresh, readable by its owner only, and never
    // through a link. False when the dump file cannot be written.
    static bool concatenateLogs(QString const& folder, QString const& dumpFile);

    // The program's report files in a folder, oldest name first.
    static QStringList ReportFiles(QString const& folder);
};
