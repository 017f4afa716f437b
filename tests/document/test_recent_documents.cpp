/*
 * Checks the list of recently opened projects both in memory and in the settings file that keeps
 * it. Tests add paths to a CLastSavedProjects, then compare its list with the keys
 * lastOpenedProject_0 to lastOpenedProject_4, read back through a separate QSettings. The list
 * holds five slots, newest first, with empty strings in unused ones. The settings file is shared
 * state, so the fixture removes it before and after each test.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>

#include "document/CLastSavedProjects.h"
#include "document/CVeluminaSettings.h"

namespace {

QString settingsFile()
{
    return CVeluminaSettings::GetApplicationSettingsFileName();
}

QStringList storedSlots()
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    QStringList stored;
    for (int i = 0; i < 5; ++i) {
        // An absent key shows as "<missing>", so a slot written empty can be told from one that
        // was not written.
        const QVariant value = settings.value(QString("lastOpenedProject_%1").arg(i));
        stored.append(value.isValid() ? value.toString() : QString("<missing>"));
    }
    return stored;
}

class RecentDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override { QFile::remove(settingsFile()); }
    void TearDown() override { QFile::remove(settingsFile()); }
};

TEST_F(RecentDocumentsTest, StartsWithFiveEmptySlotsWrittenToTheFile)
{
    CLastSavedProjects recent;
    EXPECT_EQ(recent.getLastProjectsPath(), QStringList({"", "", "", "", ""}));
    EXPECT_EQ(storedSlots(), QStringList({"", "", "", "", ""}));
}

TEST_F(RecentDocumentsTest, TheFileOpenedAgainAsTheLatestWritesNothing)
{
    // Writing waits for the disk: a list that stays as it was is not
    // written again.
    CLastSavedProjects recent;
    recent.addProjectPath("/work/a.vel");
    // With the file gone, any write would bring it back, so its absence after the second add
    // proves nothing was written.
    ASSERT_TRUE(QFile::remove(settingsFile()));
    recent.addProjectPath("/work/a.vel");
    EXPECT_FALSE(QFile::exists(settingsFile()));
    recent.addProjectPath("/work/b.vel");
    // Both paths appear although the file was deleted: the whole list is written from memory, not
    // just the changed slot.
    EXPECT_EQ(storedSlots(), QStringList({"/work/b.vel", "/work/a.vel", "", "", ""}));
}

struct AddCase {
    const char* name;
    QStringList added;
    QStringList expected;
};

class RecentDocumentsAdd : public RecentDocumentsTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(RecentDocumentsAdd, KeepsNewestFirstAndFiveSlots)
{
    const AddCase& c = GetParam();
    {
        // The first list is gone before the second is made, so the second can only know the paths
        // from the file.
        CLastSavedProjects recent;
        for (const QString& path : c.added)
            recent.addProjectPath(path);
        EXPECT_EQ(recent.getLastProjectsPath(), c.expected);
        EXPECT_EQ(storedSlots(), c.expected);
    }
    CLastSavedProjects reread;
    EXPECT_EQ(reread.getLastProjectsPath(), c.expected);
}

// In "oldest leaves", five adds give 5 4 3 2 1; adding 1 again moves it to the front, so 6 then
// pushes out 2, not 1.
INSTANTIATE_TEST_SUITE_P(
    Sequences, RecentDocumentsAdd,
    ::testing::Values(
        AddCase{"three", {"/a.vel", "/b.vel", "/c.vel"}, {"/c.vel", "/b.vel", "/a.vel", "", ""}},
        AddCase{"repeat", {"/a.vel", "/b.vel", "/c.vel", "/a.vel"}, {"/a.vel", "/c.vel", "/b.vel", "", ""}},
        AddCase{"seven", {"/1", "/2", "/3", "/4", "/5", "/6", "/7"}, {"/7", "/6", "/5", "/4", "/3"}},
        AddCase{"oldest leaves", {"/1", "/2", "/3", "/4", "/5", "/1", "/6"}, {"/6", "/1", "/5", "/4", "/3"}},
        AddCase{"letter case", {"/Doc.vel", "/doc.vel"}, {"/doc.vel", "/Doc.vel", "", "", ""}},
        AddCase{"empty path ignored", {"/a.vel", ""}, {"/a.vel", "", "", "", ""}}),
    [](const ::testing::TestParamInfo<AddCase>& info) {
        // GoogleTest allows no spaces in test names.
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

TEST_F(RecentDocumentsTest, HandEditedDuplicatesStillLeaveFiveSlots)
{
    {
        // The scope ends this QSettings, which flushes its values to disk before the list reads
        // them.
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue("lastOpenedProject_0", "/x.vel");
        settings.setValue("lastOpenedProject_1", "/y.vel");
        settings.setValue("lastOpenedProject_2", "/x.vel");
        settings.setValue("lastOpenedProject_3", "/z.vel");
        settings.setValue("someOtherKey", 7);
    }
    CLastSavedProjects recent;
    // Reading keeps duplicates as stored; the next add of /x.vel removes both old copies and
    // refills the end with empty slots.
    EXPECT_EQ(recent.getLastProjectsPath(), QStringList({"/x.vel", "/y.vel", "/x.vel", "/z.vel", ""}));

    recent.addProjectPath("/x.vel");
    const QStringList expected = {"/x.vel", "/y.vel", "/z.vel", "", ""};
    EXPECT_EQ(recent.getLastProjectsPath(), expected);
    EXPECT_EQ(storedSlots(), expected);
    EXPECT_EQ(QSettings(settingsFile(), QSettings::IniFormat).value("someOtherKey").toInt(), 7);
}

TEST_F(RecentDocumentsTest, SurviveTheSettingsBeingSaved)
{
    CLastSavedProjects recent;
    recent.addProjectPath("/kept.vel");
    {
        CVeluminaSettings settings;
        settings.saveToFile();
        settings.saveOfflineToFile();
    }
    EXPECT_EQ(storedSlots(), QStringList({"/kept.vel", "", "", "", ""}));
}

} // namespace
