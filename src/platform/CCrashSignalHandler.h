#pragma once

#include <QByteArray>
#include <QString>

// The program's own crash report on this system: when the process dies of a
// fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE or SIGABRT), a handler writes
// a short report into the crash reports folder, where the next start finds
// it and offers it for sending. The system itself leaves nothing behind.
//
// The handler runs on a stack of its own, so that a stack overflow is
// reported too: a thread without one that overflows its stack dies before
// the handler can write a word. Install gives the installing thread one;
// every other thread gets its own before its work begins, whoever starts
// it (the program, Qt, the GL driver or another library), because every
// thread starts through this program's pthread_create, defined beside the
// handler.
//
// Everything that can fail or allocate happens in Install: the folder is
// made, the report file is opened under a hidden name and its header is
// written out in memory. The handler only writes the header, the signal and
// the stack (backtrace_symbols_fd), then gives the file its report name
// ("Velumina64_<start time>_<process>.crash") and lets the signal end the
// process as it would have. A run that ends normally removes its unused
// file in Uninstall; files left by runs that were killed outright are
// removed by the next Install.
class CCrashSignalHandler
{
public:
    CCrashSignalHandler() = delete;

    // Prepares the report file in folder and installs the handler. A folder
    // that is missing is made readable by its owner only; the report file is
    // always readable by its owner only. False, with nothing installed, when
    // folder is empty, is not a folder of the user's own, or the file cannot
    // be made. Installing again first uninstalls.
    static bool Install(const QString& folder, const QByteArray& programName, const QByteArray& version);
    // Restores the earlier handlers and removes the unused report file.
    static void Uninstall();
    static bool IsInstalled();

    // Gives the calling thread a stack of its own for the handler, unless it
    // has one already; it is freed when the thread ends. Every thread started
    // through pthread_create has had this call; a thread started otherwise
    // (one the C library starts for itself) can make it. Cheap after the
    // first call on a thread, and harmless without an installed handler.
    static void PrepareThread();

    // The name the report of this run gets when the process dies of a
    // fatal signal; empty when nothing is installed.
    static QString ReportFilePath();
};
