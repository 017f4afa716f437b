/*
 * Checks the platform layer against the running system: versions, opening files with the desktop's
 * program, the crash reports folder, document paths, processors and memory. The opening tests swap
 * the opener for a shell script and read back the arguments it wrote. Some tests change state of
 * the whole process, such as the opener, the current folder and the affinity mask, and have to put
 * it back for the tests after them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileOpenEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "document/CVeluminaSettings.h"
#include "platform/CPlatform.h"

#include <sched.h>

namespace {

struct VersionCase {
    const char* text;
    int major;
};

class PlatformMajorVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(PlatformMajorVersion, IsTheLeadingNumber)
{
    EXPECT_EQ(CPlatform::MajorVersionOf(GetParam().text), GetParam().major) << GetParam().text;
}

// Only the digits at the very start count, so "10.15.7" gives 10 and the line feed in "12\n" does
// no harm. Other text gives 0, even when a number follows later, as in ".5" or "rolling.1".
INSTANTIATE_TEST_SUITE_P(Answers, PlatformMajorVersion,
                         ::testing::Values(VersionCase{"10.15.7", 10}, VersionCase{"11.2.3", 11},
                                           VersionCase{"12", 12}, VersionCase{"12\n", 12},
                                           VersionCase{"", 0}, VersionCase{"unknown", 0},
                                           VersionCase{".5", 0}, VersionCase{"rolling.1", 0}));

TEST(Platform, SystemMajorVersionMatchesItsText)
{
    EXPECT_EQ(CPlatform::SystemMajorVersion(), CPlatform::MajorVersionOf(CPlatform::SystemVersion()));
    EXPECT_GE(CPlatform::SystemMajorVersion(), 0);
}

class PlatformOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previousProgram = CPlatform::OpenProgram();
        // A stand-in opener that records each argument on its own line.
        recorder = dir.path() + "/record-open";
        QFile script(recorder);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes under a temporary name and renames the file when done.
        // recordedArguments() waits only for the final name to exist, so without the rename it
        // could read a half-written list.
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.tmp\"\n"
                     "mv \"$0.args.tmp\" \"$0.args\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        CPlatform::SetOpenProgram(recorder);
    }
    void TearDown() override { CPlatform::SetOpenProgram(previousProgram); }

    QStringList recordedArguments()
    {
        const QString output = recorder + ".args";
        // The opener is a process of its own and may still be running when the call that started
        // it has returned, hence the wait of up to 10 seconds. A timeout gives a marker line that
        // makes the failed comparison readable.
        if (!QTest::qWaitFor([&] { return QFile::exists(output); }, 10000))
            return {"<opener never ran>"};
        QFile file(output);
        file.open(QIODevice::ReadOnly);
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        // The script ends each argument with a line feed, so the split leaves an empty last piece:
        // "a\n" becomes "a" and "".
        lines.removeLast();
        return lines;
    }

    QTemporaryDir dir;
    QString recorder;
    QString previousProgram;
};

TEST_F(PlatformOpen, HandsThePathOverAsOneArgumentWithoutAShell)
{
    // The leading dash could pass for an option, and the rest holds what a shell would expand,
    // split or run. If a shell saw the name, its touch would create "pwned" in the current folder,
    // which is the temporary one during the call.
    const QString name = "-setup $(touch pwned) ; touch pwned `x` 'q' \"r\" é.pkg";
    QFile installer(dir.path() + "/" + name);
    ASSERT_TRUE(installer.open(QIODevice::WriteOnly));
    installer.close();

    const QString previousFolder = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const bool opened = CPlatform::OpenWithDesktop(name);
    // Restored before the assertion, which could otherwise end the test with the process still in
    // the temporary folder.
    QDir::setCurrent(previousFolder);
    ASSERT_TRUE(opened);
    EXPECT_EQ(recordedArguments(), QStringList{dir.path() + "/" + name});
    EXPECT_FALSE(QFile::exists(dir.path() + "/pwned"));
}

TEST_F(PlatformOpen, RefusesMissingFilesAndMissingOpener)
{
    EXPECT_FALSE(CPlatform::OpenWithDesktop(QString()));
    EXPECT_FALSE(CPlatform::OpenWithDesktop(dir.path() + "/absent.pkg"));

    QFile present(dir.path() + "/present.pkg");
    ASSERT_TRUE(present.open(QIODevice::WriteOnly));
    present.close();
    CPlatform::SetOpenProgram(dir.path() + "/no-such-opener");
    EXPECT_FALSE(CPlatform::OpenWithDesktop(present.fileName()));
    EXPECT_FALSE(QFile::exists(recorder + ".args"));
}

TEST(Platform, CrashReportsFolderIsASettingThatDefaultsToTheHandlersPrivateFolder)
{
    QFile::remove(CVeluminaSettings::GetApplicationSettingsFileName());
    EXPECT_EQ(CPlatform::CrashReportsFolder(), CPlatform::DefaultCrashReportsFolder());
    EXPECT_EQ(CPlatform::DefaultCrashReportsFolder(),
              QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/crash-reports");

    CPlatform::SetCrashReportsFolder("/var/crash/velumina");
    EXPECT_EQ(CPlatform::CrashReportsFolder(), QString("/var/crash/velumina"));
    {
        // Saving the settings keeps the folder.
        CVeluminaSettings settings;
        settings.saveToFile();
    }
    EXPECT_EQ(CPlatform::CrashReportsFolder(), QString("/var/crash/velumina"));
    // Set empty, there is none.
    CPlatform::SetCrashReportsFolder(QString());
    // An empty folder is a stored choice of its own and does not bring the default back.
    EXPECT_TRUE(CPlatform::CrashReportsFolder().isEmpty());
    QFile::remove(CVeluminaSettings::GetApplicationSettingsFileName());
}

TEST(Platform, FileOpenEventPathIsHandedOnLikeACommandLinePath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // In a URL the # has to be escaped, as a bare one would start the fragment. The path must come
    // back unescaped from both kinds of event.
    const QString path = dir.path() + "/my drawing #1.vel";
    QFile document(path);
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.close();

    QFileOpenEvent fromPath(path);
    QFileOpenEvent fromUrl(QUrl::fromLocalFile(path));
    EXPECT_EQ(CPlatform::FileOpenEventPath(&fromPath), path);
    EXPECT_EQ(CPlatform::FileOpenEventPath(&fromUrl), path);
    EXPECT_EQ(CPlatform::DocumentPathFromArguments({"velumina", path}), path);

    QEvent other(QEvent::Show);
    EXPECT_TRUE(CPlatform::FileOpenEventPath(&other).isNull());
    EXPECT_TRUE(CPlatform::FileOpenEventPath(nullptr).isNull());

    EXPECT_TRUE(CPlatform::DocumentPathFromArguments({"velumina"}).isNull());
    EXPECT_TRUE(CPlatform::DocumentPathFromArguments({"velumina", dir.path() + "/absent.vel"}).isNull());
    EXPECT_TRUE(CPlatform::DocumentPathFromArguments({"velumina", dir.path()}).isNull());
}

} // namespace

TEST(Platform, UsableProcessorsAreThoseOfTheAffinityMask)
{
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(CPlatform::UsableProcessorCount(), CPU_COUNT(&all));

    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    // EXPECT rather than ASSERT, so that a wrong count still reaches the line that restores the
    // full mask for later tests.
    EXPECT_EQ(CPlatform::UsableProcessorCount(), 1);
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}

TEST(Platform, AvailableMemoryIsSomeOfThePhysicalMemory)
{
    const qint64 available = CPlatform::AvailableMemoryBytes();
    EXPECT_GT(available, 0);
    EXPECT_LE(available, CPlatform::PhysicalMemoryBytes());
}
