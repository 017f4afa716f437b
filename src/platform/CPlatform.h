#pragma once

#include <QString>
#include <QStringList>

class QEvent;

// What the program expects of the operating system, answered on this desktop:
// the system version, opening a file with the desktop's own handler, the
// folder where the system leaves crash reports of the program, the
// document named by the command line or by a desktop file-open event, the
// machine's memory and the number of processors the program may use.
class CPlatform
{
public:
    CPlatform() = delete;

    // Version of the operating system as text ("12", "10.15.7"); read from the
    // system's release information, never by starting a process.
    static QString SystemVersion();
    // The system's name and release as people know it ("Debian GNU/Linux
    // 12 (bookworm)"); "Linux" when the system does not say.
    static QString SystemName();
    // The key of this platform in the update service's description.
    static QString UpdatePlatformKey() { return QStringLiteral("linux"); }
    // The user's Downloads folder, made when missing; empty when there is
    // none to make.
    static QString DownloadsFolder();
    // The leading decimal number of a version text, 0 when there is none.
    static int MajorVersionOf(const QString& versionText);
    static int SystemMajorVersion();

    // Opens an existing file with the desktop's handler. The path goes to the
    // opener as one argument, never through a shell. False when the file is
    // missing or the opener cannot be started.
    static bool OpenWithDesktop(const QString& filePath);
    static QString OpenProgram();
    static void SetOpenProgram(const QString& program);

    // The program's own folder in the user's data location (made by those
    // who write into it).
    static QString DataFolder();

    // The user's configuration folder of the program (made when missing) and
    // the settings file in it.
    static QString ConfigurationFolder();
    static QString SettingsFileName();

    // Folder where the program's crash reports are left and gathered from:
    // the setting "crashReportsFolder" of the settings file, by default
    // DefaultCrashReportsFolder, where the program's own fatal-signal
    // handler writes (CCrashSignalHandler). Set empty, no report is written
    // or gathered.
    static QString CrashReportsFolder();
    // "crash-reports" in DataFolder.
    static QString DefaultCrashReportsFolder();
    static void SetCrashReportsFolder(const QString& folder);

    // Document named on the command line: the first argument after the
    // program when it names an existing file; a null string otherwise.
    static QString DocumentPathFromArguments(const QStringList& arguments);
    // Path carried by a desktop file-open event, handed on unchanged like a
    // command-line path; a null string for any other event.
    static QString FileOpenEventPath(const QEvent* event);

    // Why a write to a file failed, in the system's words ("No space left on
    // device"): the file's own reason when it has one, otherwise the system
    // error number the failed write left behind (a write that stops part
    // way, as on a full disk, leaves the file without a reason of its own).
    static QString WriteFailureReason(const QString& fileReason, int systemError);

    // Bytes of physical memory of the machine; 0 when the system does not say.
    static qint64 PhysicalMemoryBytes();
    // Where the machine's memory and page size are asked (the system's
    // sysconf); a test answers in its place to show the program a machine
    // of another size.
    static long (*SystemConfiguration)(int name);
    // Bytes of memory the system could give now without swapping (its
    // estimate of free and reclaimable memory); 0 when it does not say.
    static qint64 AvailableMemoryBytes();
    // Bytes one document's content may take on this machine, checked before
    // a file is unpacked or a drawing imported: half of the physical memory,
    // or `fallback` when the system does not say.
    static qint64 DocumentMemoryBudgetBytes(qint64 fallback);

    // Processors this process may run on: those of its affinity mask (which
    // a container or `taskset` may narrow), never fewer than 1.
    static int UsableProcessorCount();
};
