/*
 * Checks that the application settings start from defaults, are read from an ini file with bounds
 * applied, and are written back without losing keys that belong to others. Most tests prepare the
 * file, construct a CVeluminaSettings, which reads it, and then look at the getters or at the raw
 * keys through a separate QSettings. Two tables drive the bulk of this: one holds the default of
 * each listed option, the other raw ini text and the value it must give. The file and the static
 * Instance pointer are shared by the tests, so the fixture resets both. The last test covers
 * _CopyFolder on its own.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

#include "document/CVeluminaSettings.h"

namespace {

QString settingsFile()
{
    return CVeluminaSettings::GetApplicationSettingsFileName();
}

// One test puts a folder where the file belongs, and QFile::remove does not delete folders;
// without the first branch that folder would stay and spoil the tests after it.
void removeSettingsFile()
{
    const QString path = settingsFile();
    QFileInfo info(path);
    if (info.isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

// A failed ASSERT here leaves only this helper, not the calling test. The file is closed, and so
// flushed, when the function returns, before any settings object reads it.
void writeRawFile(const QByteArray& bytes)
{
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// An absent key gives an invalid QVariant, which is how the tests tell "not written" from a stored
// false, 0 or empty text.
QVariant storedValue(const QString& key)
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    return settings.value(key);
}

class SettingsTest : public ::testing::Test {
protected:
    // Each test starts without a settings file and without an instance; an
    // instance made by other tests of this executable is put back afterwards.
    void SetUp() override
    {
        removeSettingsFile();
        previousInstance = CVeluminaSettings::Instance;
        // With no instance set, the next settings object constructed becomes the instance, which
        // several tests check. The pointer is only parked in previousInstance; the fixture does
        // not own or delete it.
        CVeluminaSettings::Instance = nullptr;
    }
    void TearDown() override
    {
        removeSettingsFile();
        CVeluminaSettings::Instance = previousInstance;
    }

private:
    CVeluminaSettings* previousInstance = nullptr;
};

using Getter = std::function<QVariant(const CVeluminaSettings&)>;

// One option and what is expected of it. The key also becomes the name of the generated test, so
// it must be unique in the table and consist of letters, digits and underscores.
struct KeyCase {
    const char* key;      // ini key (or member name for memory-only options)
    Getter get;
    QVariant expected;    // value after construction without a settings file
    bool persisted;       // written by saveToFile
};

QString exeFolder()
{
    return QCoreApplication::applicationDirPath();
}

// GoogleTest calls this while registering the parameterised tests, before any test body or SetUp
// runs. The folder rows are computed at that moment, and applicationDirPath() needs the
// QCoreApplication to exist by then.
std::vector<KeyCase> keyCases()
{
    using S = CVeluminaSettings;
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Enumerations are compared as int. A row ending in false must leave no key of that name in
    // the file; such an option either lasts only for the session or, like the profile, is stored
    // by another route.
    return {
        {"undoHistorySize", [](const S& s) { return QVariant(s.getUndoHistorySize()); }, 100, true},
        {"viewPortQuality", [](const S& s) { return QVariant(int(s.getViewPortQuality())); }, 0, true},
        {"viewPortBrushOtimization", [](const S& s) { return QVariant(int(s.getViewPortBrushOtimization())); }, 0, true},
        {"uiScale", [](const S& s) { return QVariant(s.getUiScale()); }, 0.0, true},
        {"showReviewAskDialog", [](const S& s) { return QVariant(s.getShowReviewAskDialog()); }, true, true},
        {"totalSecondsUsed", [](const S& s) { return QVariant(s.getTotalSecondsUsed()); }, 0u, true},
        {"zoomMethod", [](const S& s) { return QVariant(int(s.getZoomMethod())); }, 0, true},
        {"simplificationMethod", [](const S& s) { return QVariant(int(s.getSimplificationMethod())); }, 0, true},
        {"scalePivotSource", [](const S& s) { return QVariant(int(s.getScalePivotSource())); }, 1, false},
        {"rotationType", [](const S& s) { return QVariant(int(s.getRotationType())); }, 1, false},
        {"profile", [](const S& s) { return QVariant(int(s.getProfile())); }, 0, false},
        {"profileOnDisk", [](const S& s) { return QVariant(int(s.getProfileOnDisk())); }, 0, false},
        {"audioDeviceName", [](const S& s) { return QVariant(s.getAudioDeviceName()); }, QString(), true},
        {"audioSampleRate", [](const S& s) { return QVariant(s.getAudioSampleRate()); }, 48000, true},
        {"isAudioViewerUsingDefaultMode", [](const S& s) { return QVariant(s.getIsAudioViewerUsingDefaultMode()); }, true, true},
        {"lastSvgFolder", [](const S& s) { return QVariant(s.getLastSvgFolder()); },
         QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), true},
        {"lastImageFolder", [](const S& s) { return QVariant(s.getLastImageFolder()); }, exeFolder() + "/textures", true},
        {"lastDocumentFolder", [](const S& s) { return QVariant(s.getLastDocumentFolder()); }, docs + "/Velumina", true},
        {"lastAudioFolder", [](const S& s) { return QVariant(s.getLastAudioFolder()); },
         QStandardPaths::writableLocation(QStandardPaths::MusicLocation), true},
        {"shapesFolder", [](const S& s) { return QVariant(s.getShapesFolder()); },
         CVeluminaSettings::GetApplicationDataPath() + "/shapes", false},
        {"initialRenderTool", [](const S& s) { return QVariant(s.getInitialRenderTool()); }, 100, true},
        {"enableBoneIK", [](const S& s) { return QVariant(s.getEnableBoneIK()); }, false, true},
        {"spotlightOnlyBones", [](const S& s) { return QVariant(s.getSpotlightOnlyBones()); }, false, false},
        {"highlightBonesSkin", [](const S& s) { return QVariant(s.getHighlightBonesSkin()); }, true, true},
        {"playIsSynchedToFps", [](const S& s) { return QVariant(s.getPlayIsSynchedToFps()); }, false, true},
        {"drawPageDottedContour", [](const S& s) { return QVariant(s.getDrawPageDottedContour()); }, true, true},
        {"alsoCopyDrawnKeyFramesWhenCopyFrames", [](const S& s) { return QVariant(s.getAlsoCopyDrawnKeyFramesWhenCopyFrames()); }, true, true},
        {"alsoMoveDrawnKeyFramesWhenMoveFrames", [](const S& s) { return QVariant(s.getAlsoMoveDrawnKeyFramesWhenMoveFrames()); }, true, true},
        {"hideObjectsAtSourceWhenMoveThemToNewPositionOnTimeline",
         [](const S& s) { return QVariant(s.getHideObjectsAtSourceWhenMoveThemToNewPositionOnTimeline()); }, true, true},
        {"clearDrawnKeyFramesAfterTimelineOperations",
         [](const S& s) { return QVariant(s.getClearDrawnKeyFramesAfterTimelineOperations()); }, false, true},
        {"useAutoCloseWhileDrawing", [](const S& s) { return QVariant(s.getUseAutoCloseWhileDrawing()); }, true, true},
        {"useAutoFreezeRendering", [](const S& s) { return QVariant(s.getUseAutoFreezeRendering()); }, true, false},
        {"useAutoSimplifyAfterFreeHandTools", [](const S& s) { return QVariant(s.getUseAutoSimplifyAfterFreeHandTools()); }, true, true},
        {"useForceInternalRenderBufferSize", [](const S& s) { return QVariant(s.getUseForceInternalRenderBufferSize()); }, false, true},
        {"internalBufferSizeWidth", [](const S& s) { return QVariant(s.getInternalBufferSizeWidth()); }, 1920, true},
        {"internalBufferSizeHeight", [](const S& s) { return QVariant(s.getInternalBufferSizeHeight()); }, 1080, true},
        {"minSpacementWhileDrawing", [](const S& s) { return QVariant(s.getMinSpacementWhileDrawing()); }, 10.0f, true},
        {"shouldSmoothBeforeSimplify", [](const S& s) { return QVariant(s.getShouldSmoothBeforeSimplify()); }, true, true},
        {"simplifyFactorCount", [](const S& s) { return QVariant(s.getSimplifyFactorCount()); }, 1, true},
        {"useSSAAWhenExportingAnimation", [](const S& s) { return QVariant(s.getUseSSAAWhenExportingAnimation()); }, false, true},
        {"useAudioScrubbing", [](const S& s) { return QVariant(s.getUseAudioScrubbing()); }, true, true},
        {"enableTabletPen", [](const S& s) { return QVariant(s.getEnableTabletPen()); }, true, true},
        {"enableTabletPenOnWidth", [](const S& s) { return QVariant(s.getEnableTabletPenOnWidth()); }, true, true},
        {"enableTabletPenOnAlpha", [](const S& s) { return QVariant(s.getEnableTabletPenOnAlpha()); }, false, true},
        {"considerPenWidthAsMinimum", [](const S& s) { return QVariant(s.getConsiderPenWidthAsMinimum()); }, false, true},
        {"defaultHarmonizerOption", [](const S& s) { return QVariant(s.getDefaultHarmonizerOption()); }, 4, true},
        {"defaultHarmonizerSubOption", [](const S& s) { return QVariant(s.getDefaultHarmonizerSubOption()); }, 0, true},
    };
}

class SettingsDefaults : public SettingsTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SettingsDefaults, AreInForceWithoutFileAndWrittenToIt)
{
    const KeyCase& c = GetParam();
    {
        // The object lives only in this block, so whatever it writes by the end of its life is on
        // disk before the checks that follow.
        CVeluminaSettings settings;
        EXPECT_EQ(c.get(settings), c.expected);
    }
    // No save was called: constructing and destroying a settings object is enough to leave a file
    // with the defaults in it.
    ASSERT_TRUE(QFile::exists(settingsFile()));
    const QVariant stored = storedValue(c.key);
    // The check works both ways: a persisted key that is missing fails, and so does a memory-only
    // option that finds its way into the file.
    EXPECT_EQ(stored.isValid(), c.persisted);

    // What was written reads back as the same value.
    CVeluminaSettings reread;
    EXPECT_EQ(c.get(reread), c.expected);
}

// Naming the tests after the keys makes a failure point straight at the option instead of at a row
// number.
INSTANTIATE_TEST_SUITE_P(EveryKey, SettingsDefaults, ::testing::ValuesIn(keyCases()),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.key); });

// Raw text as a user or a damaged file might have it, with the value the getter must give after
// reading. Expected values are those in memory; the file is not checked again.
struct StoredCase {
    const char* key;
    const char* stored;   // raw text in the ini file
    Getter get;
    QVariant expected;
};

class SettingsClampOnRead : public SettingsTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(SettingsClampOnRead, GivesBoundedValue)
{
    const StoredCase& c = GetParam();
    // QSettings treats keys under [General] as having no group, so this matches what the settings
    // look up. The row "uiScale", "7" becomes the two lines [General] and uiScale=7.
    writeRawFile(QByteArray("[General]\n") + c.key + "=" + c.stored + "\n");
    CVeluminaSettings settings;
    EXPECT_EQ(c.get(settings), c.expected) << c.key << "=" << c.stored;
}

std::vector<StoredCase> storedCases()
{
    using S = CVeluminaSettings;
    // The getters are shared by many rows; each wraps its result in a QVariant so that int, double
    // and text options fit one table.
    Getter factor = [](const S& s) { return QVariant(s.getSimplifyFactorCount()); };
    Getter undo = [](const S& s) { return QVariant(s.getUndoHistorySize()); };
    Getter image = [](const S& s) { return QVariant(s.getLastImageFolder()); };
    Getter svg = [](const S& s) { return QVariant(s.getLastSvgFolder()); };
    Getter document = [](const S& s) { return QVariant(s.getLastDocumentFolder()); };
    Getter zoom = [](const S& s) { return QVariant(int(s.getZoomMethod())); };
    Getter quality = [](const S& s) { return QVariant(int(s.getViewPortQuality())); };
    Getter rate = [](const S& s) { return QVariant(s.getAudioSampleRate()); };
    Getter spacing = [](const S& s) { return QVariant(s.getMinSpacementWhileDrawing()); };
    Getter scale = [](const S& s) { return QVariant(s.getUiScale()); };
    // Out-of-range values are not all treated alike. An undo size of 14 rises to 15 and 2001 falls
    // to 2000, while "lots" ends at 15, the same as 0, and not at the default 100. A simplify
    // factor of 25 falls to 20, but -3 gives 1, not the lower bound 0. An unlisted sample rate
    // such as 22050 goes to 48000. A scale of 0.1 rises to 0.5, whereas -1 gives 0.0. An empty
    // image folder is replaced by the default; the other two folders stay empty.
    return {
        {"simplifyFactorCount", "-3", factor, 1},
        {"simplifyFactorCount", "0", factor, 0},
        {"simplifyFactorCount", "19", factor, 19},
        {"simplifyFactorCount", "20", factor, 20},
        {"simplifyFactorCount", "25", factor, 20},
        {"undoHistorySize", "14", undo, 15},
        {"undoHistorySize", "15", undo, 15},
        {"undoHistorySize", "0", undo, 15},
        {"undoHistorySize", "-40", undo, 15},
        {"undoHistorySize", "lots", undo, 15},
        {"undoHistorySize", "2000", undo, 2000},
        // Values beyond what the preference pages offer are brought within
        // it; what is no number keeps the default.
        {"undoHistorySize", "2001", undo, 2000},
        {"undoHistorySize", "2147483647", undo, 2000},
        {"audioSampleRate", "44100", rate, 44100},
        {"audioSampleRate", "2147483647", rate, 48000},
        {"audioSampleRate", "-48000", rate, 48000},
        {"audioSampleRate", "22050", rate, 48000},
        {"audioSampleRate", "fast", rate, 48000},
        {"minSpacementWhileDrawing", "2.5", spacing, 2.5f},
        {"minSpacementWhileDrawing", "-4", spacing, 1.0f},
        {"minSpacementWhileDrawing", "0", spacing, 1.0f},
        {"minSpacementWhileDrawing", "900", spacing, 50.0f},
        {"minSpacementWhileDrawing", "nan", spacing, 10.0f},
        {"minSpacementWhileDrawing", "inf", spacing, 10.0f},
        {"minSpacementWhileDrawing", "wide", spacing, 10.0f},
        {"uiScale", "1.25", scale, 1.25},
        {"uiScale", "7", scale, 2.0},
        {"uiScale", "0.1", scale, 0.5},
        {"uiScale", "-1", scale, 0.0},
        {"uiScale", "nan", scale, 0.0},
        {"lastImageFolder", "", image, exeFolder() + "/textures"},
        {"lastSvgFolder", "", svg, QString("")},
        {"lastDocumentFolder", "", document, QString("")},
        // Enumerations keep what was stored, in range or not.
        {"zoomMethod", "7", zoom, 7},
        {"viewPortQuality", "2", quality, 2},
    };
}

// Keys repeat in this table, so they cannot serve as test names; GoogleTest numbers the rows
// instead, and the message in the test body shows key and text.
INSTANTIATE_TEST_SUITE_P(Bounds, SettingsClampOnRead, ::testing::ValuesIn(storedCases()));

TEST_F(SettingsTest, SettersStoreWithoutClampingAndSaveRoundTrips)
{
    CVeluminaSettings settings;
    // 3 and 50 lie outside the bounds on purpose. The setters keep them as given; the limits apply
    // on reading, so the second object sees 15 and 20.
    settings.setUndoHistorySize(3);
    settings.setSimplifyFactorCount(50);
    settings.setMinSpacementWhileDrawing(12.5f);
    settings.setUiScale(1.5);
    // This is above 2147483647, the largest signed 32-bit value, so a signed conversion anywhere
    // between setter, file and getter would change it.
    settings.setTotalSecondsUsed(4000000000u);
    // The space and the accented letter check that text passes through the ini file's escaping
    // unchanged.
    settings.setLastDocumentFolder("/tmp/some where/é");
    settings.setAudioDeviceName("Speakers");
    settings.setZoomMethod(CVeluminaSettings::ZoomAtMousePosition);
    settings.setSimplificationMethod(CVeluminaSettings::HausdorffSimplification);
    settings.setViewPortBrushOtimization(CVeluminaSettings::FinalQuality);
    settings.setEnableTabletPenOnAlpha(true);
    settings.setDefaultHarmonizerOption(2);
    // The flags are a public map changed directly, with no setter, and must still be picked up by
    // the commit.
    settings.whatsNewFlags["V_2_7_2"] = false;
    EXPECT_EQ(settings.getUndoHistorySize(), 3);
    EXPECT_EQ(settings.getSimplifyFactorCount(), 50);
    settings.commit();

    // The first object is still alive here, so the values must already be readable after commit()
    // and cannot depend on its destructor.
    CVeluminaSettings reread;
    EXPECT_EQ(reread.getUndoHistorySize(), 15);
    EXPECT_EQ(reread.getSimplifyFactorCount(), 20);
    EXPECT_FLOAT_EQ(reread.getMinSpacementWhileDrawing(), 12.5f);
    EXPECT_DOUBLE_EQ(reread.getUiScale(), 1.5);
    EXPECT_EQ(reread.getTotalSecondsUsed(), 4000000000u);
    EXPECT_EQ(reread.getLastDocumentFolder(), QString("/tmp/some where/é"));
    EXPECT_EQ(reread.getAudioDeviceName(), QString("Speakers"));
    EXPECT_EQ(reread.getZoomMethod(), CVeluminaSettings::ZoomAtMousePosition);
    EXPECT_EQ(reread.getSimplificationMethod(), CVeluminaSettings::HausdorffSimplification);
    EXPECT_EQ(reread.getViewPortBrushOtimization(), CVeluminaSettings::FinalQuality);
    EXPECT_TRUE(reread.getEnableTabletPenOnAlpha());
    EXPECT_EQ(reread.getDefaultHarmonizerOption(), 2);
    // The fallback is the opposite of the expected value, so a flag missing from the map fails the
    // check instead of passing by chance. The next line does the same for a flag that was not
    // touched.
    EXPECT_FALSE(reread.whatsNewFlags.value("V_2_7_2", true));
    EXPECT_TRUE(reread.whatsNewFlags.value("V_2_7_1", false));
}

TEST_F(SettingsTest, WhatsNewFlagsAreTheSeventeenVersionsAndForeignKeysSurviveSave)
{
    // V_2_7_2 is a known version; the other three keys are ones the settings object does not
    // manage and must leave alone.
    writeRawFile("[General]\n"
                 "V_2_7_2=false\n"
                 "V_9_9_9=false\n"
                 "lastOpenedProject_0=/docs/a.vel\n"
                 "someOtherTool=kept\n");
    {
        CVeluminaSettings settings;
        // The number of flags comes from the built-in versions, not from the file: one stored flag
        // still gives 17 and V_9_9_9 adds none.
        EXPECT_EQ(settings.whatsNewFlags.size(), 17);
        EXPECT_FALSE(settings.whatsNewFlags.value("V_2_7_2", true));
        EXPECT_TRUE(settings.whatsNewFlags.value("V_1_9_0", false));
        EXPECT_FALSE(settings.whatsNewFlags.contains("V_9_9_9"));
        // Both ways of saving write to the same file, so both are run before the foreign keys are
        // checked.
        settings.saveToFile();
        settings.saveOfflineToFile();
    }
    EXPECT_EQ(storedValue("V_2_7_2").toBool(), false);
    // Compared as text, because toBool() would give false for a lost key as well.
    EXPECT_EQ(storedValue("V_9_9_9").toString(), QString("false"));
    EXPECT_EQ(storedValue("lastOpenedProject_0").toString(), QString("/docs/a.vel"));
    EXPECT_EQ(storedValue("someOtherTool").toString(), QString("kept"));
}

TEST_F(SettingsTest, RenderingProfileChangesOnlyAtNextStart)
{
    // Without an instance the static queries answer high. They switch to low as soon as an
    // instance is made from a file that has no profile key, so code asking before the settings are
    // loaded gets a different answer.
    EXPECT_TRUE(CVeluminaSettings::isHighProfile());
    EXPECT_FALSE(CVeluminaSettings::isLowProfile());
    EXPECT_EQ(CVeluminaSettings::GetProfile(), CVeluminaSettings::HighProfile);

    {
        CVeluminaSettings settings;
        ASSERT_EQ(CVeluminaSettings::Instance, &settings);
        EXPECT_TRUE(CVeluminaSettings::isLowProfile());
        EXPECT_FALSE(storedValue("useHighProfileRendering").isValid());

        // The object holds two profiles: the one in force, and the one meant for the disk. This
        // changes only the second, so rendering does not switch in mid-session.
        settings.setProfileOnDisk(CVeluminaSettings::HighProfile);
        settings.saveToFile();
        // The ordinary save leaves the profile out; the key appears only after
        // saveOfflineToFile(). Code that changes the profile has to call that one as well.
        EXPECT_FALSE(storedValue("useHighProfileRendering").isValid());
        EXPECT_TRUE(CVeluminaSettings::isLowProfile());
        settings.saveOfflineToFile();
        EXPECT_TRUE(storedValue("useHighProfileRendering").toBool());
        EXPECT_TRUE(CVeluminaSettings::isLowProfile());
    }
    // Destroying the instance clears the pointer, which lets the next object take its place.
    EXPECT_EQ(CVeluminaSettings::Instance, nullptr);

    // A new object stands in for a restart: it reads the stored key and puts that profile in
    // force, with both profiles now equal.
    CVeluminaSettings nextStart;
    EXPECT_TRUE(CVeluminaSettings::isHighProfile());
    EXPECT_EQ(nextStart.getProfile(), CVeluminaSettings::HighProfile);
    EXPECT_EQ(nextStart.getProfileOnDisk(), CVeluminaSettings::HighProfile);

    // The same in the other direction: low is stored for the next start while high stays in force.
    nextStart.setProfileOnDisk(CVeluminaSettings::LowProfile);
    nextStart.saveOfflineToFile();
    EXPECT_FALSE(storedValue("useHighProfileRendering").toBool());
    EXPECT_TRUE(CVeluminaSettings::isHighProfile());
}

TEST_F(SettingsTest, CopiesAreIndependentAndNeverTheInstance)
{
    CVeluminaSettings main;
    ASSERT_EQ(CVeluminaSettings::Instance, &main);
    {
        // A copy made while an instance exists must not take over the pointer, and its flags must
        // be its own: changing them leaves those of main as they were.
        CVeluminaSettings copy(main);
        copy.setUndoHistorySize(500);
        copy.whatsNewFlags["V_2_0_0"] = false;
        EXPECT_EQ(CVeluminaSettings::Instance, &main);
        EXPECT_EQ(main.getUndoHistorySize(), 100);
        EXPECT_TRUE(main.whatsNewFlags.value("V_2_0_0"));
        // Assignment carries over the values but not the role: main remains the instance.
        main = copy;
    }
    // The copy has been destroyed by now, so this also shows that only the destructor of the
    // instance itself clears the pointer.
    EXPECT_EQ(CVeluminaSettings::Instance, &main);
    EXPECT_EQ(main.getUndoHistorySize(), 500);
    EXPECT_FALSE(main.whatsNewFlags.value("V_2_0_0"));
}

TEST_F(SettingsTest, LoadMainInstanceMakesTheInstance)
{
    CVeluminaSettings* instance = CVeluminaSettings::LoadMainInstance();
    EXPECT_EQ(CVeluminaSettings::Instance, instance);
    // The object is still alive, so the file comes from loading it and not from its destructor.
    EXPECT_TRUE(QFile::exists(settingsFile()));
    delete instance;   // only so that the next tests start without an instance
    EXPECT_EQ(CVeluminaSettings::Instance, nullptr);
}

TEST_F(SettingsTest, CorruptFileLeavesDefaultsWithoutCrash)
{
    QByteArray garbage;
    // As 131 is odd, the values run through all 256 bytes once in every 256 steps (17, 148, 23,
    // ...), sixteen times over. The equals sign is swapped for an x so that this part cannot form
    // a key with a value.
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 131 + 17) % 256 == '=' ? 'x' : (i * 131 + 17) % 256));
    // Then come syntax errors: a section header without its closing bracket, a quoted key that
    // does not end and an escape without digits.
    garbage.append("\n[General\n\"unterminated=\n\\x\n");
    writeRawFile(garbage);

    CVeluminaSettings settings;
    // One option of each kind is sampled: whole numbers, a float and the flag map, which must be
    // complete even though nothing could be read.
    EXPECT_EQ(settings.getUndoHistorySize(), 100);
    EXPECT_EQ(settings.getSimplifyFactorCount(), 1);
    EXPECT_FLOAT_EQ(settings.getMinSpacementWhileDrawing(), 10.0f);
    EXPECT_EQ(settings.getInitialRenderTool(), 100);
    EXPECT_EQ(settings.whatsNewFlags.size(), 17);
}

TEST_F(SettingsTest, UnreadableFileLeavesDefaultsWithoutCrash)
{
    // A folder where the file should be can be neither read nor written.
    ASSERT_TRUE(QDir().mkpath(settingsFile()));
    CVeluminaSettings settings;
    EXPECT_EQ(settings.getUndoHistorySize(), 100);
    EXPECT_EQ(settings.getAudioSampleRate(), 48000);
    EXPECT_TRUE(settings.getUseAutoCloseWhileDrawing());
    // Both saves must fail quietly and leave the folder in place; the fixture clears it away
    // afterwards.
    settings.saveToFile();
    settings.saveOfflineToFile();
    EXPECT_TRUE(QFileInfo(settingsFile()).isDir());
}

TEST_F(SettingsTest, FilePathsLiveInTheConfigurationFolderAndRecreateIt)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // The whole configuration folder goes, settings file included, so that whatever exists further
    // down was made by the calls under test.
    ASSERT_TRUE(QDir(config).removeRecursively());

    // Asking for the file name has a side effect: it creates the configuration folder and an empty
    // Velumina folder within it. The checks for those folders therefore have to come after this
    // call.
    const QString file = CVeluminaSettings::GetApplicationSettingsFileName();
    EXPECT_EQ(file, QDir(config).absolutePath() + "/Velumina.ini");
    EXPECT_TRUE(QFileInfo(config + "/Velumina").isDir());
    EXPECT_TRUE(QDir(config + "/Velumina").isEmpty());
    EXPECT_EQ(CVeluminaSettings::GetApplicationColorPaletteFileName(), QDir(config).absolutePath() + "/palettes.json");
    EXPECT_EQ(CVeluminaSettings::GetApplicationDataPath(),
              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

// These texts come from a settings object built without a file, so they are the built-in ones.
TEST_F(SettingsTest, FixedShortcutTexts)
{
    CVeluminaSettings settings;
    EXPECT_EQ(settings.getShortcutForInsertFrames(), QString("Shift+Right"));
    EXPECT_EQ(settings.getShortcutForRemoveFrames(), QString("Shift+Left"));
    EXPECT_EQ(settings.getShortcutForGroup(), QString("Ctrl+G"));
    EXPECT_EQ(settings.getShortcutForGroupAndLock(), QString("Ctrl+Shift+G"));
    EXPECT_TRUE(CVeluminaSettings::GetFilesToBeRemoved().isEmpty());
}

// Uses a temporary folder and no fixture, as the settings file plays no part. The source has a
// file missing from the target, a file present in both and one two levels down.
TEST(CopyFolder, CopiesMissingFilesRecursivelyAndKeepsExistingOnes)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString source = root.path() + "/src";
    const QString target = root.path() + "/dst";
    ASSERT_TRUE(QDir().mkpath(source + "/sub/deeper"));
    ASSERT_TRUE(QDir().mkpath(target));
    // ASSERT needs a function returning void, which this lambda is; a failure leaves the lambda
    // and not the test.
    auto write = [](const QString& path, const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write(source + "/a.txt", "new a");
    write(source + "/b.txt", "new b");
    write(source + "/sub/deeper/c.txt", "new c");
    // The same name with other content: the old text must survive, which shows that existing files
    // are skipped and not overwritten.
    write(target + "/a.txt", "old a");

    _CopyFolder(source, target);
    auto read = [](const QString& path) {
        QFile f(path);
        // The marker keeps a file that was not copied apart from one copied empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    EXPECT_EQ(read(target + "/a.txt"), QByteArray("old a"));
    EXPECT_EQ(read(target + "/b.txt"), QByteArray("new b"));
    EXPECT_EQ(read(target + "/sub/deeper/c.txt"), QByteArray("new c"));

    // A source that does not exist must be ignored without creating the target folder.
    _CopyFolder(root.path() + "/missing", root.path() + "/never");
    EXPECT_FALSE(QFileInfo::exists(root.path() + "/never"));
}

} // namespace
