// The entry point's preparations: interface scale, system version switch,
// private crash dump, log file and desktop file-open events.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <limits>
#include <unistd.h>

#include "online/CCrashHandler.h"
#include "platform/CLogRepeats.h"
#include "platform/CPlatform.h"
#include "shell/CStartUp.h"
#include "support/ProgramLog.h"

namespace {

struct ScaleCase {
    const char* stored;   // nullptr: no key
    const char* expected; // nullptr: variable left unset
};

class InterfaceScale : public ::testing::TestWithParam<ScaleCase> {};

} // namespace

TEST_P(InterfaceScale, IsSetFromTheSettingsFileWithinTheOfferedRange)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Velumina.ini");
    {
        // QSettings writes its values to the file at the latest when it is destroyed, so this
        // scope has to end before the file is read.
        QSettings settings(file, QSettings::IniFormat);
        // An unrelated key makes sure there is a file even in the case that stores no scale; a
        // missing file has its own test.
        settings.setValue("undoHistorySize", 30);
        if (GetParam().stored)
            settings.setValue("uiScale", QString(GetParam().stored));
    }
    qunsetenv("QT_SCALE_FACTOR");
    const bool set = CStartUp::ApplyInterfaceScale(file);
    EXPECT_EQ(set, GetParam().expected != nullptr);
    // qgetenv() gives an empty array for an unset variable, and a QByteArray made from nullptr is
    // empty too, so one comparison serves both kinds of case.
    EXPECT_EQ(qgetenv("QT_SCALE_FACTOR"), QByteArray(GetParam().expected));
    qunsetenv("QT_SCALE_FACTOR");
}

// The range kept is 0.5 to 2: 40 comes down to 2 and 0.01 goes up to 0.5. Zero, negative values,
// nan and plain text are not clamped; they leave the variable unset, as a missing key does.
INSTANTIATE_TEST_SUITE_P(Values, InterfaceScale,
                         ::testing::Values(ScaleCase{"1.5", "1.5"}, ScaleCase{"0.75", "0.75"}, ScaleCase{"0", nullptr},
                                           ScaleCase{"-2", nullptr}, ScaleCase{nullptr, nullptr},
                                           ScaleCase{"nan", nullptr}, ScaleCase{"40", "2"},
                                           ScaleCase{"0.01", "0.5"}, ScaleCase{"lots", nullptr}));

TEST(InterfaceScaleFile, AMissingSettingsFileSetsNothing)
{
    qunsetenv("QT_SCALE_FACTOR");
    EXPECT_FALSE(CStartUp::ApplyInterfaceScale("/nonexistent/Velumina.ini"));
    EXPECT_TRUE(qgetenv("QT_SCALE_FACTOR").isEmpty());
    // Infinity is not brought down to 2 as 40 is; it gives 0.
    EXPECT_EQ(CStartUp::ClampInterfaceScale(std::numeric_limits<double>::infinity()), 0.0);
}

TEST(SystemVersionSwitch, OnlyVersionsAboveTenAskForLayersAndOnlyOnMacOS)
{
#ifdef Q_OS_MACOS
    const bool mac = true;
#else
    const bool mac = false;
#endif
    struct Case {
        const char* version;
        bool layers;
    };
    for (const Case& c : {Case{"10.15.7", false}, Case{"11.2.3", true}, Case{"12", true}, Case{"", false},
                          Case{"garbage", false}}) {
        // Cleared in each round, or the "1" set for 11.2.3 and 12 on macOS would still be there
        // for the empty version.
        qunsetenv("QT_MAC_WANTS_LAYER");
        CStartUp::ApplySystemVersion(c.version);
        EXPECT_EQ(qgetenv("QT_MAC_WANTS_LAYER") == "1", c.layers && mac) << c.version;
    }
    qunsetenv("QT_MAC_WANTS_LAYER");
}

TEST(CrashDump, LivesInAFolderOnlyTheUserCanEnter)
{
    const QString path = CStartUp::CrashDumpFilePath();
    EXPECT_EQ(QFileInfo(path).fileName(), "fulldump.txt");
    // Asking for the path must already have made the folder, since nothing else in this test does.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    EXPECT_TRUE(folder.isDir());
    EXPECT_FALSE(path.startsWith(QDir::tempPath() + "/fulldump"));
    EXPECT_EQ(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

TEST(CrashDump, GatheringReportsCopiesThemAndNeverWritesThroughALink)
{
    QTemporaryDir reports;
    QTemporaryDir dumps;
    // The first two differ in extension, .crash and .ips, and both count as the program's reports.
    // The third has a fitting extension but another name and must be ignored.
    const QString first = reports.filePath("Velumina64_2024-01-01.crash");
    const QString second = reports.filePath("Velumina64_2024-01-02.ips");
    const QString other = reports.filePath("SomethingElse.crash");
    for (const QString& path : {first, second, other}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("report of " + QFileInfo(path).fileName().toUtf8());
    }
    // Points the search for reports at the temporary folder. The setting belongs to the process,
    // not to this test, so the last line resets it.
    CPlatform::SetCrashReportsFolder(reports.path());
    EXPECT_TRUE(WinCrashHandler::hasDumps(QString()));

    const QString dump = dumps.filePath("fulldump.txt");
    ASSERT_TRUE(WinCrashHandler::concatenateLogs(reports.path(), dump));
    QFile written(dump);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_TRUE(text.contains("report of Velumina64_2024-01-01.crash"));
    EXPECT_TRUE(text.contains("report of Velumina64_2024-01-02.ips"));
    EXPECT_FALSE(text.contains("SomethingElse"));
    // The reports stay until the dump was sent or declined.
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(second));
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_EQ(QFileInfo(dump).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());

    // A link planted at the dump's name is replaced, its target untouched.
    const QString target = dumps.filePath("precious.txt");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    // A link cannot be made over an existing file, so the first dump goes. The second gathering
    // works from the same reports, which the first one left in place.
    QFile::remove(dump);
    ASSERT_TRUE(QFile::link(target, dump));
    EXPECT_TRUE(WinCrashHandler::concatenateLogs(reports.path(), dump));
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep me");
    EXPECT_FALSE(QFileInfo(dump).isSymLink());
    // Deleting is a step of its own after gathering. It removes the two reports that matched, so
    // hasDumps() turns false, and spares the other file.
    WinCrashHandler::DeleteGatheredReports();
    EXPECT_FALSE(WinCrashHandler::hasDumps(QString()));
    EXPECT_TRUE(QFile::exists(other));
    CPlatform::SetCrashReportsFolder(QString());
}

TEST(LogFile, EveryMessageIsOneBareLineAndTheLogStartsAfresh)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Velumina_log.txt");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("from the previous run\n");
    }
    ASSERT_TRUE(CStartUp::OpenLog(path));
    const QMessageLogContext context;
    CStartUp::LogMessage(QtDebugMsg, context, "first");
    CStartUp::LogMessage(QtWarningMsg, context, "second with ünïcode");
    CStartUp::LogMessage(QtCriticalMsg, context, "third");
    CStartUp::CloseLog();

    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(QString::fromUtf8(log.readAll()), QString("first\nsecond with ünïcode\nthird\n"));
}

TEST(LogFile, TheTerminalGetsWarningsAndErrorsOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Velumina_log.txt");
    ASSERT_TRUE(CStartUp::OpenLog(path));

    // Standard error goes to a file while the messages are written.
    const QString terminalPath = dir.filePath("stderr.txt");
    // Text buffered so far belongs to the real terminal, so it is flushed before the descriptor is
    // redirected.
    std::fflush(stderr);
    std::cerr.flush();
    // Keeps the real standard error under another number, so that the second dup2() can put it
    // back; without that, the output of later tests would go to the file.
    const int savedError = ::dup(STDERR_FILENO);
    const int terminal = ::open(QFile::encodeName(terminalPath).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(terminal, 0);
    ::dup2(terminal, STDERR_FILENO);
    const QMessageLogContext context;
    CStartUp::LogMessage(QtDebugMsg, context, "CRenderArea::commitDrawn() - 0.25");
    CStartUp::LogMessage(QtInfoMsg, context, "an information");
    CStartUp::LogMessage(QtWarningMsg, context, "a warning");
    CStartUp::LogMessage(QtCriticalMsg, context, "an error");
    // Flushed while the file is still in place; otherwise buffered warnings would end up on the
    // real terminal.
    std::cerr.flush();
    ::dup2(savedError, STDERR_FILENO);
    ::close(savedError);
    ::close(terminal);
    CStartUp::CloseLog();

    QFile shown(terminalPath);
    ASSERT_TRUE(shown.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(shown.readAll(), "a warning\nan error\n");
    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(log.readAll(), "CRenderArea::commitDrawn() - 0.25\nan information\na warning\nan error\n");
}

TEST(LogFile, IsWrittenWhenItsFolderDoesNotExistYet)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Documents/Velumina_log.txt");
    ASSERT_TRUE(CStartUp::OpenLog(path));
    CStartUp::LogMessage(QtDebugMsg, QMessageLogContext(), "started");
    CStartUp::CloseLog();
    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(log.readAll(), "started\n");

    // A folder that cannot be made (a file stands in its way) still fails.
    QFile blocker(dir.filePath("blocker"));
    // With a plain file as a parent, no folder can be made below it, whatever rights the user has.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(CStartUp::OpenLog(dir.filePath("blocker/Documents/Velumina_log.txt")));
}


namespace {

// Splits the log into lines without the empty piece after the final newline; blank lines are
// dropped too. The open check is an EXPECT because the ASSERT macros need a function that returns
// void.
QStringList logLines(const QString& path)
{
    QFile log(path);
    EXPECT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(LogFile, RepeatedLinesOfAReadAreWrittenAFewTimesThenCounted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Velumina_log.txt");
    {
        ProgramLog log(path);
        ASSERT_TRUE(log.opened);
        {
            // Repeats are counted while this object lives. Their counts must be written before the
            // next read's line, which has to be the last of the log.
            const CLogRepeats::Read read;
            for (int i = 0; i < 100000; ++i) {
                qDebug("C2DMesh::loadBrush() : Failing loading brush %d / %d", -1, 5);
                // The address and the index differ in each round, yet these lines count as one
                // kind: numbers do not tell kinds apart.
                qDebug("C2DMesh::loadBrush() : Failing loading brush(InvalidNature) %p brushIndex %d kind %d",
                       reinterpret_cast<void*>(quintptr(0x10000 + 16 * i)), i, 101);
                if (i % 1000 == 0)
                    qDebug("CDrawn::setContentAsText() - texture already exists [%s]", i % 2000 ? "a" : "b");
            }
            qDebug("a line of its own");
        }
        // Outside a read nothing is counted.
        for (int i = 0; i < 2 * CLogRepeats::WrittenOfAKind; ++i)
            qDebug("the program's own line %d", i);
        // A new read writes its own first lines.
        const CLogRepeats::Read next;
        // This kind passed its limit in the read before, but the line is written because counting
        // starts anew. Being declared after log, next is also destroyed before it.
        qDebug("C2DMesh::loadBrush() : Failing loading brush %d / %d", 7, 5);
    }
    const QStringList lines = logLines(path);
    // A count of 99,990 out of 100,000 means that ten are written in full. Three kinds then give
    // 11 lines each, plus 1 single line, 20 outside a read and 1 in the next read: 33 + 22 = 55,
    // below the limit of 70.
    EXPECT_LT(lines.size(), 50 + 2 * CLogRepeats::WrittenOfAKind);
    EXPECT_EQ(lines.filter("Failing loading brush -1 / 5").size(), CLogRepeats::WrittenOfAKind + 1);
    EXPECT_EQ(lines.filter("(InvalidNature)").size(), CLogRepeats::WrittenOfAKind + 1);
    EXPECT_TRUE(lines.contains("C2DMesh::loadBrush() : Failing loading brush -1 / 5 \u2026and 99,990 more"))
        << qPrintable(lines.join('\n'));
    // The counted line carries the text of the last occurrence, index 99999, not of the first one
    // left out.
    EXPECT_TRUE(lines.filter("(InvalidNature)").last().endsWith("brushIndex 99999 kind 101 \u2026and 99,990 more"));
    // The names in brackets are values, not kinds; fewer than the few
    // written need no count.
    EXPECT_EQ(lines.filter("texture already exists").size(), CLogRepeats::WrittenOfAKind + 1);
    EXPECT_TRUE(lines.contains("a line of its own"));
    EXPECT_EQ(lines.filter("the program's own line").size(), 2 * CLogRepeats::WrittenOfAKind);
    EXPECT_EQ(lines.last(), "C2DMesh::loadBrush() : Failing loading brush 7 / 5");
}

TEST(LogFile, KeepsItsNewestPartPastItsCap)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Velumina_log.txt");
    // Writes the number in base 26 as five letters, lowest digit first: 0 gives "aaaaa" and 27
    // gives "bbaaa". All lines are equally long, so the size of line(0) can serve to work out how
    // many fill three times the cap.
    auto line = [](int i) {
        QString name;
        for (int n = i; name.size() < 5; n /= 26)
            name += QChar('a' + n % 26);
        return QString("line %1 of the log, long enough to fill it in a while").arg(name);
    };
    const int count = int(3 * CStartUp::MaxLogBytes / line(0).size());
    ASSERT_TRUE(CStartUp::OpenLog(path));
    const QMessageLogContext context;
    for (int i = 0; i < count; ++i)
        CStartUp::LogMessage(QtDebugMsg, context, line(i));
    CStartUp::CloseLog();

    EXPECT_LE(QFileInfo(path).size(), CStartUp::MaxLogBytes);
    const QStringList lines = logLines(path);
    EXPECT_EQ(lines.first(), "\u2026 older lines of this run left out");
    EXPECT_EQ(lines.last(), line(count - 1));
    EXPECT_FALSE(lines.contains(line(0)));
    // Whole lines only, the newest in order.
    EXPECT_EQ(lines.at(lines.size() - 2), line(count - 2));
    // The line after the notice must be a whole one, not the tail of a line cut in the middle.
    EXPECT_TRUE(lines.at(1).startsWith("line ")) << qPrintable(lines.at(1));
}
