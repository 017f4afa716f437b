// The shipped data beside the executable and the user's own under the
// user's data location: listed together, the user's file hiding a shipped
// one of the same name, and only the user's folder ever made or written.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "document/CDataFolders.h"
#include "document/CVeluminaSettings.h"

namespace {

// Makes missing parent folders first, as QFile doesn't create them. ASSERT_TRUE needs a void
// function and leaves just this helper when it fails; the calling test goes on.
void touch(const QString& path, const QByteArray& content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Keeps the last folder and the file name, such as "shapes/Star.vel", because the temporary paths
// differ on each run. The result no longer tells which root a file came from, so tests ask
// IsShipped for that.
QStringList namesOf(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths)
        names << QDir(QFileInfo(path).absolutePath()).dirName() + "/" + QFileInfo(path).fileName();
    return names;
}

class DataFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(shipped.isValid());
        ASSERT_TRUE(user.isValid());
        CDataFolders::SetShippedPath(shipped.path());
        CVeluminaSettings::SetApplicationDataPath(user.path());
    }
    void TearDown() override
    {
        // The paths are static and outlive the test, so they are cleared for tests such as the one
        // of DataFolderLocations, which expects the real locations.
        CDataFolders::SetShippedPath(QString());
        CVeluminaSettings::SetApplicationDataPath(QString());
    }

    // Both folders are removed with their content when the fixture object is destroyed, after
    // TearDown.
    QTemporaryDir shipped;
    QTemporaryDir user;
};

} // namespace

// Runs without the fixture, since its temporary paths would hide the default locations checked
// here.
TEST(DataFolderLocations, TheUsersDataIsNotBesideTheExecutable)
{
    const QString data = CVeluminaSettings::GetApplicationDataPath();
    EXPECT_EQ(data, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    EXPECT_TRUE(QFileInfo(data).isDir());
    // Compares as QDir, so two spellings of the same folder would count as equal.
    EXPECT_NE(QDir(data), QDir(QCoreApplication::applicationDirPath()));
    EXPECT_EQ(CDataFolders::Shipped("shapes"), QCoreApplication::applicationDirPath() + "/shapes");
}

TEST_F(DataFolders, OnlyTheUsersFolderIsMade)
{
    EXPECT_EQ(CDataFolders::User("pen/100"), user.path() + "/pen/100");
    EXPECT_TRUE(QFileInfo(user.path() + "/pen/100").isDir());
    EXPECT_EQ(CDataFolders::Shipped("pen/100"), shipped.path() + "/pen/100");
    // Looks at the upper folder, so not even a part of the path may have been made.
    EXPECT_FALSE(QFileInfo::exists(shipped.path() + "/pen"));
}

TEST_F(DataFolders, BothAreListedInOneNameOrderAndTheUsersFileHidesTheShippedOne)
{
    const QString ours = shipped.path() + "/shapes";
    // The call also creates the folder; the shipped one appears when touch makes it.
    const QString mine = CDataFolders::User("shapes");
    touch(ours + "/Star.vel", "shipped");
    touch(ours + "/circle.VEL");
    touch(ours + "/circle.png");
    touch(mine + "/Star.vel", "mine");
    touch(mine + "/arrow.vel");
    touch(mine + "/notes.txt");

    const QStringList files = CDataFolders::ListFiles(ours, mine, {"*.vel"});
    // The order ignores case: by character code "Star" would come before "arrow". The filter
    // ignores case too, as "circle.VEL" is listed.
    EXPECT_EQ(namesOf(files), QStringList({"shapes/arrow.vel", "shapes/circle.VEL", "shapes/Star.vel"}));
    ASSERT_EQ(files.size(), 3);
    EXPECT_FALSE(CDataFolders::IsShipped(files[0]));
    EXPECT_TRUE(CDataFolders::IsShipped(files[1]));
    // The names alone would look the same if the shipped file had won.
    EXPECT_FALSE(CDataFolders::IsShipped(files[2])) << "the user's Star hides the shipped one";

    // Either folder may be missing.
    EXPECT_EQ(namesOf(CDataFolders::ListFiles(ours, QString(), {"*.vel"})),
              QStringList({"shapes/circle.VEL", "shapes/Star.vel"}));
    EXPECT_EQ(CDataFolders::ListFiles(shipped.path() + "/none", user.path() + "/none", {"*.vel"}), QStringList());
    // One folder given twice is listed once.
    EXPECT_EQ(CDataFolders::ListFiles(mine, mine, {"*.vel"}).size(), 2);
}

TEST_F(DataFolders, AUserFolderInsideTheProgramsFolderStaysTheUsers)
{
    // Replaces the path from SetUp and must come before User(), which builds on the current one.
    CVeluminaSettings::SetApplicationDataPath(shipped.path() + "/portable");
    const QString mine = CDataFolders::User("shapes");
    touch(mine + "/a.vel");
    touch(shipped.path() + "/shapes/b.vel");
    // The file lies below the shipped folder as well, so a check of that prefix alone would give
    // the wrong answer.
    EXPECT_FALSE(CDataFolders::IsShipped(mine + "/a.vel"));
    EXPECT_TRUE(CDataFolders::IsShipped(shipped.path() + "/shapes/b.vel"));
}
