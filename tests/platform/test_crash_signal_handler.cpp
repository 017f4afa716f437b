// The program's own crash report: a child process that dies of a fatal
// signal leaves a private report under the report name; a normal end
// leaves nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/CCrashSignalHandler.h"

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

    ASSERT_TRUE(CCrashSignalHandler::Install(folder, "Velumina", "2.7.2"));
    EXPECT_TRUE(CCrashSignalHandler::IsInstalled());
    EXPECT_FALSE(QFile::exists(ended));
    EXPECT_TRUE(QFile::exists(running));
    // An existing folder keeps its permissions.
    EXPECT_EQ(modeOf(folder), mode_t(0750));
    CCrashSignalHandler::Uninstall();
    EXPECT_FALSE(CCrashSignalHandler::IsInstalled());
    EXPECT_EQ(entries(folder), QStringList{QFileInfo(running).fileName()});

    // The handler is gone: SIGSEGV's own default action is back.
    struct sigaction now;
    ASSERT_EQ(::sigaction(SIGSEGV, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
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

} // namespace
