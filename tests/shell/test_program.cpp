// The real program binary, started as a user starts it with a document on
// its command line, under the test's X display.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

#include "support/TestPaths.h"

namespace {

// Names of the top-level windows of the display, as xwininfo lists them.
QStringList windowNames()
{
    QProcess info;
    info.start("xwininfo", {"-root", "-tree"});
    if (!info.waitForFinished(5000))
        return {};
    QStringList names;
    const QRegularExpression named("^\\s+0x[0-9a-f]+ \"(.*)\": \\(");
    for (const QString& line : QString::fromLocal8Bit(info.readAllStandardOutput()).split('\n')) {
        const QRegularExpressionMatch match = named.match(line);
        if (match.hasMatch())
            names << match.captured(1);
    }
    return names;
}

} // namespace

// The program started on a copy of a document in a private home folder.
class Program : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no X display";
        if (QStandardPaths::findExecutable("xwininfo").isEmpty())
            GTEST_SKIP() << "xwininfo (x11-utils) is not installed";
        const QString binary = QCoreApplication::applicationDirPath() + "/../velumina";
        ASSERT_TRUE(QFile::exists(binary)) << binary.toStdString();

        document = home.filePath("drawing.vel");
        ASSERT_TRUE(QFile::copy(testDataPath("doc_v21.vel"), document));

        binaryPath = binary;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        environment.insert("XDG_CACHE_HOME", home.filePath("cache"));
        environment.insert("XDG_DOCUMENTS_DIR", home.filePath("Documents"));
        // As a user starts it: the test run's own logging rules stay here.
        environment.remove("QT_LOGGING_RULES");
        program.setProcessEnvironment(environment);
        // What the program writes to its terminal, kept apart.
        program.setStandardOutputFile(home.filePath("stdout.txt"));
        program.setStandardErrorFile(home.filePath("stderr.txt"));
        program.start(binary, {document});
        ASSERT_TRUE(program.waitForStarted(60000));
    }

    void TearDown() override
    {
        if (program.state() == QProcess::NotRunning)
            return;
        program.kill();
        program.waitForFinished(5000);
    }

    // The title once the program shows a window of that title, empty when
    // it did not within two minutes (a loaded machine is slow).
    QString waitForWindow(const QString& title)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 120000 && program.state() == QProcess::Running) {
            // Other test programs may have windows on the same display.
            if (windowNames().contains(title))
                return title;
            QThread::msleep(200);
        }
        return QString();
    }

    // What the program wrote to standard output or error ("stdout.txt",
    // "stderr.txt"), or to its log file.
    QString written(const QString& name) const
    {
        QFile file(home.filePath(name));
        return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The title of the program's main window once it shows the document.
    QString waitForDocumentWindow() { return waitForWindow("Velumina - " + document); }

    QTemporaryDir home;
    QString binaryPath;
    QString document;
    QProcess program;
};

TEST_F(Program, StartsWithADocumentOnItsCommandLineAndShowsItsWindow)
{
    // The main window names the document it opened.
    EXPECT_EQ(waitForDocumentWindow(), "Velumina - " + document);
}

TEST_F(Program, ItsTerminalShowsNoDebugTrailWhichItsLogKeeps)
{
    ASSERT_FALSE(waitForDocumentWindow().isEmpty());
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(60000));

    const QString terminal = written("stdout.txt") + written("stderr.txt");
    for (const char* line : {"QT_MAC_WANTS_LAYER", "CRenderArea::calculateRenderAreaSize()", "CRenderArea::commitDrawn()",
                             "Color palette file"})
        EXPECT_FALSE(terminal.contains(line)) << line << " in:\n" << terminal.toStdString();

    // The log in the user's Documents folder has the trail, on a fresh
    // account the palette file's correction too.
    const QString log = written("Documents/Velumina_log.txt");
    EXPECT_TRUE(log.contains("CRenderArea::calculateRenderAreaSize() - IN")) << log.toStdString();
    EXPECT_TRUE(log.contains("Color palette file will be corrected")) << log.toStdString();
    EXPECT_FALSE(log.contains("QT_MAC_WANTS_LAYER"));
}

TEST_F(Program, EndsOnATerminalsInterrupt)
{
    ASSERT_FALSE(waitForDocumentWindow().isEmpty());
    // Ctrl+C in the terminal that started it.
    ASSERT_EQ(::kill(pid_t(program.processId()), SIGINT), 0);
    EXPECT_TRUE(program.waitForFinished(60000));
}

TEST_F(Program, EndsOnATerminateSignal)
{
    ASSERT_FALSE(waitForDocumentWindow().isEmpty());
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(60000));
}

TEST_F(Program, WritesAReportWhenItDiesOfASegmentationFaultAndOffersItAtTheNextStart)
{
    ASSERT_FALSE(waitForDocumentWindow().isEmpty());
    const qint64 pid = program.processId();
    ASSERT_EQ(::kill(pid_t(pid), SIGSEGV), 0);
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);

    // The user's data location: XDG_DATA_HOME, then organisation and program.
    const QDir folder(home.filePath("data/Velumina/Velumina/crash-reports"));
    // Ours alone (the owner's flags show twice, as owner and as user).
    const auto ours = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    EXPECT_EQ(QFileInfo(folder.path()).permissions(), ours | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    const QStringList reports = folder.entryList({"Velumina64_*.crash"}, QDir::Files);
    ASSERT_EQ(reports.size(), 1) << folder.path().toStdString();
    const QString report = folder.filePath(reports.first());
    EXPECT_EQ(QFileInfo(report).permissions(), ours);
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("Velumina " VELUMINA_VERSION " ended by a fatal signal\nProcess: " +
                                QByteArray::number(pid)))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Signal: 11 (SIGSEGV)\nSent by process: " + QByteArray::number(::getpid()) +
                              "\nBacktrace:\n"))
        << text.toStdString();

    // The next start offers the report for sending.
    program.start(binaryPath, {document});
    ASSERT_TRUE(program.waitForStarted(60000));
    EXPECT_EQ(waitForWindow(QString::fromUtf8("Velumina \u2013 Unexpected Shutdown")),
              QString::fromUtf8("Velumina \u2013 Unexpected Shutdown"));
}
