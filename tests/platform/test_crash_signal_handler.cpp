// The program's own crash report: a child process that dies of a fatal
// signal leaves a private report under the report name; a normal end
// leaves nothing. A stack overflow on any thread of the process, whoever
// started it, is reported too, and the next start offers the report.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/CObjectReaper.h"
#include "online/CCrashHandler.h"
#include "platform/CCrashSignalHandler.h"
#include "platform/CPlatform.h"

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t modeOf(const QString& path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

// Everything in the folder, hidden files included.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void writeThroughNull()
{
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

struct FatalCase {
    const char* name;
    void (*die)();
    int signal;
    const char* signalLine;
    const char* causeLine;
};

class CrashSignalHandlerDeath : public ::testing::TestWithParam<FatalCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        folder = home.filePath("data/crash-reports");
    }
    void TearDown() override { CCrashSignalHandler::Uninstall(); }

    QTemporaryDir home;
    QString folder;
};

TEST_P(CrashSignalHandlerDeath, LeavesAPrivateReportOfTheSignalAndTheStack)
{
    ::testing::FLAGS_gtest_death_test_style = "fast";
    ASSERT_TRUE(CCrashSignalHandler::Install(folder, "Velumina", "2.7.2"));
    const QString report = CCrashSignalHandler::ReportFilePath();
    EXPECT_EQ(QFileInfo(report).absolutePath(), QDir(folder).absolutePath());
    EXPECT_TRUE(QFileInfo(report).fileName().startsWith("Velumina64_"));
    EXPECT_TRUE(report.endsWith(".crash"));
    EXPECT_FALSE(QFile::exists(report));

    // The child inherits the handler and dies of the signal all the same.
    EXPECT_EXIT(GetParam().die(), ::testing::KilledBySignal(GetParam().signal), "");

    ASSERT_TRUE(QFile::exists(report));
    EXPECT_EQ(modeOf(folder), mode_t(0700));
    EXPECT_EQ(modeOf(report), mode_t(0600));
    const QByteArray text = readFile(report);
    const QByteArray header = "Velumina 2.7.2 ended by a fatal signal\nProcess: " + QByteArray::number(::getpid()) +
                              "\nStarted: ";
    EXPECT_TRUE(text.startsWith(header)) << text.toStdString();
    const QByteArray expected = QByteArray(GetParam().signalLine) + "\n" + GetParam().causeLine;
    EXPECT_TRUE(text.contains(" UTC\n" + expected)) << text.toStdString();
    // backtrace_symbols_fd writes one "object(symbol) [address]" line a frame.
    const QList<QByteArray> stack = text.mid(text.indexOf("Backtrace:\n") + 11).split('\n');
    EXPECT_GE(stack.size(), 3);
    EXPECT_TRUE(stack.first().contains("[0x")) << text.toStdString();

    // The parent ends normally: its unused file goes, the child's report stays.
    CCrashSignalHandler::Uninstall();
    EXPECT_EQ(entries(folder), QStringList{QFileInfo(report).fileName()});
}

INSTANTIATE_TEST_SUITE_P(
    Signals, CrashSignalHandlerDeath,
    ::testing::Values(FatalCase{"NullWrite", writeThroughNull, SIGSEGV, "Signal: 11 (SIGSEGV)", "Address: 0x0\n"},
                      FatalCase{"Abort", [] { std::abort(); }, SIGABRT, "Signal: 6 (SIGABRT)", "Sent by process: "},
                      FatalCase{"BusError", [] { ::raise(SIGBUS); }, SIGBUS, "Signal: 7 (SIGBUS)",
                                "Sent by process: "}),
    [](const ::testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.name); });

TEST(CrashSignalHandler, ANormalEndLeavesNothingAndStaleFilesOfEndedRunsGo)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString folder = home.filePath("reports");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0750), 0);
    // Unused files of a run that was killed outright (no such process) and
    // of one still running (this process's parent).
    const QString ended = folder + "/.pending-999999999";
    const QString running = folder + "/.pending-" + QString::number(::getppid());
    for (const QString& path : {ended, running}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // SIGSEGV's own default action, or the address checker's handler in
    // builds with it.
    struct sigaction before;
    ASSERT_EQ(::sigaction(SIGSEGV, nullptr, &before), 0);
    ASSERT_TRUE(CCrashSignalHandler::Install(folder, "Velumina", "2.7.2"));
    EXPECT_TRUE(CCrashSignalHandler::IsInstalled());
    struct sigaction installed;
    ASSERT_EQ(::sigaction(SIGSEGV, nullptr, &installed), 0);
    EXPECT_NE(installed.sa_handler, before.sa_handler);
    EXPECT_FALSE(QFile::exists(ended));
    EXPECT_TRUE(QFile::exists(running));
    // An existing folder keeps its permissions.
    EXPECT_EQ(modeOf(folder), mode_t(0750));
    CCrashSignalHandler::Uninstall();
    EXPECT_FALSE(CCrashSignalHandler::IsInstalled());
    EXPECT_EQ(entries(folder), QStringList{QFileInfo(running).fileName()});

    // The handler is gone: the action from before is back.
    struct sigaction now;
    ASSERT_EQ(::sigaction(SIGSEGV, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, before.sa_handler);
}

TEST(CrashSignalHandler, WritesOnlyIntoAFolderOfItsOwn)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString elsewhere = home.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString link = home.filePath("link");
    ASSERT_TRUE(QFile::link(elsewhere, link));
    const QString file = home.filePath("file");
    {
        QFile plain(file);
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    for (const QString& folder : {QString(), link, file}) {
        EXPECT_FALSE(CCrashSignalHandler::Install(folder, "Velumina", "2.7.2")) << folder.toStdString();
        EXPECT_FALSE(CCrashSignalHandler::IsInstalled());
        EXPECT_TRUE(CCrashSignalHandler::ReportFilePath().isEmpty());
    }
    EXPECT_TRUE(entries(elsewhere).isEmpty());
}

// Recurses until the thread's stack runs out.
__attribute__((noinline)) int exhaustStack(int depth)
{
    volatile char frame[4096];
    frame[0] = char(depth);
    if (depth < 0)
        return 0;
    return exhaustStack(depth + 1) + frame[0];
}

// A thread's work that calls nothing of the crash handler's.
void overflowOnThisThread()
{
    exhaustStack(1);
}

// Overflows its thread's stack when destroyed (a moved-from one does not).
struct Overflowing {
    Overflowing() = default;
    Overflowing(Overflowing&& other) noexcept { other.armed = false; }
    ~Overflowing()
    {
        if (armed)
            exhaustStack(1);
    }
    bool armed = true;
};

struct OverflowCase {
    const char* name;
    void (*overflow)();
};

// Each child process is a fresh start of this test (so that no thread of the
// parent is missing in it); it finds the parent's folder here.
const char* const folderVariable = "VELUMINA_TEST_CRASH_REPORTS";

class StackOverflowReport : public ::testing::TestWithParam<OverflowCase>
{
protected:
    void SetUp() override
    {
        folder = qEnvironmentVariable(folderVariable);
        if (folder.isEmpty()) {
            ASSERT_TRUE(home.isValid());
            folder = home.filePath("crash-reports");
            qputenv(folderVariable, QFile::encodeName(folder));
        }
        CPlatform::SetCrashReportsFolder(folder);
    }
    void TearDown() override
    {
        WinCrashHandler::uninstall();
        CPlatform::SetCrashReportsFolder(QString());
        qunsetenv(folderVariable);
    }

    QTemporaryDir home;
    QString folder;
};

} // namespace

TEST_P(StackOverflowReport, IsWrittenWhateverTheThreadAndOfferedAtTheNextStart)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // As the program starts.
    WinCrashHandler::install(CPlatform::CrashReportsFolder());
    ASSERT_TRUE(CCrashSignalHandler::IsInstalled());

    EXPECT_EXIT(GetParam().overflow(), ::testing::KilledBySignal(SIGSEGV), "");

    // The child's report is complete, under its report name.
    WinCrashHandler::uninstall();
    const QStringList left = entries(folder);
    ASSERT_EQ(left.size(), 1) << left.join(", ").toStdString();
    EXPECT_TRUE(left.first().startsWith("Velumina64_")) << left.first().toStdString();
    EXPECT_TRUE(left.first().endsWith(".crash")) << left.first().toStdString();

    // The next start finds it and gathers it for the offer to send it.
    EXPECT_TRUE(WinCrashHandler::hasDumps(QString()));
    const QString dump = home.filePath("fulldump.txt");
    ASSERT_TRUE(WinCrashHandler::concatenateLogs(folder, dump));
    const QByteArray text = readFile(dump);
    EXPECT_TRUE(text.contains("===== " + left.first().toUtf8() + " =====\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("ended by a fatal signal\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Signal: 11 (SIGSEGV)\nAddress: 0x")) << text.toStdString();
    EXPECT_TRUE(text.contains("Backtrace:\n")) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Threads, StackOverflowReport,
    ::testing::Values(OverflowCase{"MainThread",
                                   [] {
                                       // The main thread's stack grows up to this limit.
                                       rlimit limit;
                                       getrlimit(RLIMIT_STACK, &limit);
                                       limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, rlim_t(8) << 20);
                                       setrlimit(RLIMIT_STACK, &limit);
                                       exhaustStack(1);
                                   }},
                      OverflowCase{"PlainPthread",
                                   [] {
                                       // As a library in C starts its threads.
                                       pthread_t thread;
                                       if (::pthread_create(
                                               &thread, nullptr,
                                               [](void*) -> void* {
                                                   exhaustStack(1);
                                                   return nullptr;
                                               },
                                               nullptr) == 0)
                                           ::pthread_join(thread, nullptr);
                                   }},
                      OverflowCase{"ThreadStartedWithEverySignalBlocked",
                                   [] {
                                       // As libraries that keep signals off their threads
                                       // start them (the GL driver's leave SIGSEGV open).
                                       sigset_t every;
                                       sigset_t before;
                                       sigfillset(&every);
                                       ::pthread_sigmask(SIG_SETMASK, &every, &before);
                                       std::thread overflowing(overflowOnThisThread);
                                       ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
                                       overflowing.join();
                                   }},
                      OverflowCase{"StdThread", [] { std::thread(overflowOnThisThread).join(); }},
                      OverflowCase{"QThread",
                                   [] {
                                       QThread* thread = QThread::create(overflowOnThisThread);
                                       thread->start();
                                       thread->wait();
                                   }},
                      OverflowCase{"ThreadPool",
                                   [] {
                                       QThreadPool pool;
                                       pool.start(overflowOnThisThread);
                                       pool.waitForDone();
                                   }},
                      OverflowCase{"QtGlobalThreadPool",
                                   [] {
                                       // The pool Qt's own work runs in (host name
                                       // lookups, QtConcurrent), its thread made by Qt.
                                       QThreadPool::globalInstance()->start(overflowOnThisThread);
                                       QThreadPool::globalInstance()->waitForDone();
                                   }},
                      OverflowCase{"ObjectReaper",
                                   [] {
                                       CObjectReaper::instance().dispose(Overflowing());
                                       CObjectReaper::instance().waitUntilIdle();
                                   }}),
    [](const ::testing::TestParamInfo<OverflowCase>& info) { return std::string(info.param.name); });


namespace {

// What a thread finds of its handler's stack.
struct SeenStack {
    void* base = nullptr;
    size_t size = 0;
    bool enabled = false;
};

SeenStack handlerStackOfThisThread()
{
    stack_t current;
    if (::sigaltstack(nullptr, &current) != 0)
        return {};
    return {current.ss_sp, current.ss_size, !(current.ss_flags & SS_DISABLE)};
}

// False once the stack's memory is given back.
bool isMapped(const SeenStack& stack)
{
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((stack.size + page - 1) / page);
    return ::mincore(stack.base, stack.size, resident.data()) == 0 || errno != ENOMEM;
}

// A thread that a library's constructor starts before main.
const SeenStack seenBeforeMain = [] {
    SeenStack seen;
    pthread_t thread;
    if (::pthread_create(
            &thread, nullptr,
            [](void* into) -> void* {
                *static_cast<SeenStack*>(into) = handlerStackOfThisThread();
                return nullptr;
            },
            &seen) == 0)
        ::pthread_join(thread, nullptr);
    return seen;
}();

enum class ThreadEnd { Returns, Exits, IsCancelled };

struct EndCase {
    const char* name;
    ThreadEnd end;
};

struct Watched {
    ThreadEnd end;
    SeenStack seen;
    std::atomic<bool> looked{false};
};

void* lookAndEnd(void* watchedThread)
{
    auto* watched = static_cast<Watched*>(watchedThread);
    watched->seen = handlerStackOfThisThread();
    watched->looked = true;
    switch (watched->end) {
    case ThreadEnd::Returns:
        return nullptr;
    case ThreadEnd::Exits:
        ::pthread_exit(nullptr);
    case ThreadEnd::IsCancelled:
        for (;;)
            ::pause();
    }
    return nullptr;
}

class ThreadHandlerStack : public ::testing::TestWithParam<EndCase>
{
};

} // namespace

TEST_P(ThreadHandlerStack, IsGivenBeforeTheThreadsWorkAndFreedWhenItEnds)
{
    Watched watched;
    watched.end = GetParam().end;
    pthread_t thread;
    ASSERT_EQ(::pthread_create(&thread, nullptr, lookAndEnd, &watched), 0);
    while (!watched.looked)
        std::this_thread::yield();
    if (GetParam().end == ThreadEnd::IsCancelled) {
        ASSERT_EQ(::pthread_cancel(thread), 0);
    }
    void* result = nullptr;
    ASSERT_EQ(::pthread_join(thread, &result), 0);
    EXPECT_EQ(result, GetParam().end == ThreadEnd::IsCancelled ? PTHREAD_CANCELED : nullptr);

    ASSERT_TRUE(watched.seen.enabled);
    // Room for the handler, which uses under 7 KiB.
    EXPECT_GE(watched.seen.size, size_t(32 * 1024));
    EXPECT_FALSE(isMapped(watched.seen));
}

INSTANTIATE_TEST_SUITE_P(Ends, ThreadHandlerStack,
                         ::testing::Values(EndCase{"Returns", ThreadEnd::Returns},
                                           EndCase{"PthreadExit", ThreadEnd::Exits},
                                           EndCase{"Cancelled", ThreadEnd::IsCancelled}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST(ThreadHandlerStack, IsGivenToAThreadStartedBeforeMain)
{
    ASSERT_TRUE(seenBeforeMain.enabled);
    EXPECT_GE(seenBeforeMain.size, size_t(32 * 1024));
}
