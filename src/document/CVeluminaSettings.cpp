/*
 * Holds the program's preferences and moves them between memory and an INI file. Construction sets
 * up default folders and what's-new flags, loads the file over them and writes the result back, so
 * defaults and clamped values reach the disk. The first object built becomes Instance, which the
 * static profile queries read. The rendering profile goes its own way: loadFromFile reads it, but
 * only saveOfflineToFile writes it, from profileOnDisk. The remaining functions settle where
 * application data lives and copy the shipped folders there, leaving files that already exist
 * alone.
 */
#include "document/CVeluminaSettings.h"

#include "document/CDataFolders.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>

#include "platform/CPlatform.h"

// Set by the constructor when it is null and cleared by that same object's destructor, so the
// static queries have to cope with null.
CVeluminaSettings* CVeluminaSettings::Instance = nullptr;

namespace {

// Qt gives this path only once the QCoreApplication object exists, so that object must be made
// before any settings are built.
QString executableFolder()
{
    return QCoreApplication::applicationDirPath();
}

// The string is built on first use, so the override can be set at any point of start-up without
// depending on the order of static initialisation. Empty means that there is no override.
QString& applicationDataPathOverride()
{
    static QString folder;
    return folder;
}

QString defaultImageFolder()
{
    return executableFolder() + "/textures";
}

QString defaultDocumentFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Velumina";
}

QString defaultSvgFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

QString defaultAudioFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
}

// The per-application configuration folder, with its (empty) "Velumina"
// subfolder made on every call so that the file can always be written.
void warnOnStatus(const QSettings& settings, const char* what)
{
    // This only warns. The callers carry on with whatever values QSettings could give them.
    switch (settings.status()) {
    case QSettings::NoError:
        break;
    case QSettings::AccessError:
        qWarning("CVeluminaSettings::%s: settings file %s cannot be accessed", what,
                 qPrintable(settings.fileName()));
        break;
    case QSettings::FormatError:
        qWarning("CVeluminaSettings::%s: settings file %s is malformed; unreadable values keep their defaults",
                 what, qPrintable(settings.fileName()));
        break;
    }
}

// Stored values are read within what the preference pages offer; a value
// that is no number at all keeps the default.
constexpr int MaxUndoHistorySize = 2000;

float readSpacing(QSettings& settings)
{
    bool ok = false;
    const float spacing = settings.value("minSpacementWhileDrawing", 10.0f).toFloat(&ok);
    // Text such as "nan" converts without an error, and bounding it would give no usable number,
    // so finiteness is tested apart from ok. A stored 0.2 gives 1, 80 gives 50 and "abc" gives 10.
    if (!ok || !std::isfinite(spacing))
        return 10.0f;
    return qBound(1.0f, spacing, 50.0f);
}

int readSampleRate(QSettings& settings)
{
    // Two rates are possible: 44100 is kept, and anything else, including text that toInt turns
    // into 0, becomes 48000.
    const int rate = settings.value("audioSampleRate", 48000).toInt();
    return rate == 44100 ? 44100 : 48000;
}

} // namespace

// Zero, negative and non-finite input all give 0, which lies outside the real range of 0.5 to 2
// and so stays distinct from a scale. Otherwise 0.3 becomes 0.5 and 3 becomes 2.
double CVeluminaSettings::ClampUiScale(double value)
{
    if (!std::isfinite(value) || value <= 0.0)
        return 0.0;
    return qBound(0.5, value, 2.0);
}

CVeluminaSettings::CVeluminaSettings()
{
    lastSvgFolder = defaultSvgFolder();
    lastImageFolder = defaultImageFolder();
    lastDocumentFolder = defaultDocumentFolder();
    lastAudioFolder = defaultAudioFolder();
    // The user's own shapes; the shipped ones beside the executable are
    // listed with them.
    shapesFolder = CDataFolders::User("shapes");

    // A later object does not take over while an earlier one is the instance, so temporary
    // settings leave the static queries unchanged.
    if (!Instance)
        Instance = this;

    // loadFromFile looks up only the keys already in this map, so it has to be filled before the
    // load.
    for (const QString& key : WhatsNewVersionKeys())
        whatsNewFlags[key] = true;

    loadFromFile();
    // Must follow the load: this keeps the profile as the file gave it, for saveOfflineToFile to
    // write back whatever happens to profile later.
    profileOnDisk = profile;
    // Writing straight back gives a new file its full set of keys and replaces out-of-range values
    // with the bounded ones just read.
    saveToFile();
}

CVeluminaSettings::~CVeluminaSettings()
{
    // The program's instance lives until the process ends; a shorter-lived
    // object that happened to become the instance must not leave it dangling.
    if (Instance == this)
        Instance = nullptr;
}

// Empty when the remembered folder is unset, gone or not a folder. lastAudioFolder itself keeps
// its value, so a folder on a drive that returns later works again.
QString CVeluminaSettings::getExistingAudioFolder() const
{
    return !lastAudioFolder.isEmpty() && QFileInfo(lastAudioFolder).isDir() ? lastAudioFolder : QString();
}

// The caller receives the object, which becomes Instance only if there was none before. Deleting
// it while it is the instance sends the static queries back to their fallback answers.
CVeluminaSettings* CVeluminaSettings::LoadMainInstance()
{
    return new CVeluminaSettings();
}

// These strings are the keys in the file. Renaming one loses its stored flag, which then reads as
// true again, and a new version's flag is neither loaded nor saved until its key is listed here.
QStringList CVeluminaSettings::WhatsNewVersionKeys()
{
    return {"V_1_9_0", "V_1_9_12", "V_1_9_13", "V_1_9_14", "V_1_9_15", "V_1_9_16",
            "V_1_9_17", "V_2_0_0", "V_2_0_2", "V_2_0_3", "V_2_0_4", "V_2_5_0",
            "V_2_6_0", "V_2_6_2", "V_2_7_0", "V_2_7_1", "V_2_7_2"};
}

void CVeluminaSettings::loadFromFile()
{
    QSettings settings(GetApplicationSettingsFileName(), QSettings::IniFormat);
    settings.sync();
    warnOnStatus(settings, "loadFromFile");

    const QString imageFolder = defaultImageFolder();
    const QString documentFolder = defaultDocumentFolder();
    const QString svgFolder = defaultSvgFolder();
    const QString audioFolder = defaultAudioFolder();

    lastSvgFolder = settings.value("lastSvgFolder", svgFolder).toString();
    lastImageFolder = settings.value("lastImageFolder", imageFolder).toString();
    // A key stored with an empty string still counts as present, so the default passed to value()
    // does not apply and the empty case needs its own test.
    if (lastImageFolder.isEmpty())
        lastImageFolder = imageFolder;
    // May name a folder that no longer exists; getExistingAudioFolder checks that at the time of
    // use.
    lastAudioFolder = settings.value("lastAudioFolder", audioFolder).toString();
    lastDocumentFolder = settings.value("lastDocumentFolder", documentFolder).toString();
    useAutoCloseWhileDrawing = settings.value("useAutoCloseWhileDrawing", true).toBool();
    useAutoSimplifyAfterFreeHandTools = settings.value("useAutoSimplifyAfterFreeHandTools", true).toBool();
    minSpacementWhileDrawing = readSpacing(settings);
    initialRenderTool = settings.value("initialRenderTool", 100).toInt();
    useForceInternalRenderBufferSize = settings.value("useForceInternalRenderBufferSize", false).toBool();
    internalBufferSizeWidth = settings.value("internalBufferSizeWidth", 1920).toInt();
    internalBufferSizeHeight = settings.value("internalBufferSizeHeight", 1080).toInt();
    alsoCopyDrawnKeyFramesWhenCopyFrames = settings.value("alsoCopyDrawnKeyFramesWhenCopyFrames", true).toBool();
    alsoMoveDrawnKeyFramesWhenMoveFrames = settings.value("alsoMoveDrawnKeyFramesWhenMoveFrames", true).toBool();
    hideObjectsAtSourceWhenMoveThemToNewPositionOnTimeline =
        settings.value("hideObjectsAtSourceWhenMoveThemToNewPositionOnTimeline", true).toBool();
    clearDrawnKeyFramesAfterTimelineOperations =
        settings.value("clearDrawnKeyFramesAfterTimelineOperations", false).toBool();
    shouldSmoothBeforeSimplify = settings.value("shouldSmoothBeforeSimplify", true).toBool();
    simplifyFactorCount = settings.value("simplifyFactorCount", 1).toInt();
    playIsSynchedToFps = settings.value("playIsSynchedToFps", false).toBool();
    highlightBonesSkin = settings.value("highlightBonesSkin", true).toBool();
    enableBoneIK = settings.value("enableBoneIK", false).toBool();
    audioDeviceName = settings.value("audioDeviceName", QString()).toString();
    isAudioViewerUsingDefaultMode = settings.value("isAudioViewerUsingDefaultMode", true).toBool();
    audioSampleRate = readSampleRate(settings);
    useSSAAWhenExportingAnimation = settings.value("useSSAAWhenExportingAnimation", false).toBool();
    drawPageDottedContour = settings.value("drawPageDottedContour", true).toBool();
    useAudioScrubbing = settings.value("useAudioScrubbing", true).toBool();
    enableTabletPen = settings.value("enableTabletPen", true).toBool();
    enableTabletPenOnWidth = settings.value("enableTabletPenOnWidth", true).toBool();
    enableTabletPenOnAlpha = settings.value("enableTabletPenOnAlpha", false).toBool();
    considerPenWidthAsMinimum = settings.value("considerPenWidthAsMinimum", false).toBool();
    uiScale = ClampUiScale(settings.value("uiScale", 0.0f).toDouble());
    totalSecondsUsed = settings.value("totalSecondsUsed", 0u).toUInt();
    showReviewAskDialog = settings.value("showReviewAskDialog", true).toBool();

    // A negative count becomes 1 rather than 0, while a stored 0 is kept. The upper limit is 20,
    // so 25 becomes 20.
    if (simplifyFactorCount < 0)
        simplifyFactorCount = 1;
    else if (simplifyFactorCount >= 20)
        simplifyFactorCount = 20;

    // A missing key means LowProfile here, whereas GetProfile answers HighProfile when there is no
    // instance at all.
    profile = settings.value("useHighProfileRendering", false).toBool() ? HighProfile : LowProfile;
    // The enumerations are stored as plain numbers, here and for the qualities below, so
    // renumbering their members would change the meaning of existing files.
    simplificationMethod = static_cast<ESimplificationMethod>(settings.value("simplificationMethod", 0).toInt());
    zoomMethod = static_cast<EZoomMethod>(settings.value("zoomMethod", 0).toInt());

    // Only the versions this program knows are read; others stay in the file.
    for (auto it = whatsNewFlags.begin(); it != whatsNewFlags.end(); ++it)
        it.value() = settings.value(it.key(), true).toBool();

    defaultHarmonizerOption = settings.value("defaultHarmonizerOption", 4).toInt();
    defaultHarmonizerSubOption = settings.value("defaultHarmonizerSubOption", 0).toInt();
    viewPortQuality = static_cast<ERenderOptimizationQuality>(settings.value("viewPortQuality", 0).toInt());
    viewPortBrushOtimization =
        static_cast<ERenderOptimizationQuality>(settings.value("viewPortBrushOtimization", 0).toInt());
    // The default for each address is the value the member already holds, so a file without the
    // key leaves it unchanged.
    webSiteUrl = settings.value("webSiteUrl", webSiteUrl).toString();
    onlineManualUrl = settings.value("onlineManualUrl", onlineManualUrl).toString();
    illustrationTutorialsUrl = settings.value("illustrationTutorialsUrl", illustrationTutorialsUrl).toString();
    animationTutorialsUrl = settings.value("animationTutorialsUrl", animationTutorialsUrl).toString();
    undoHistorySize = settings.value("undoHistorySize", 100).toInt();
    // Keeps the size within 15 to 2000: 14 or less, including text that reads as 0, becomes 15,
    // and 5000 becomes 2000. Only a missing key gives 100.
    if (undoHistorySize <= 14)
        undoHistorySize = 15;
    else if (undoHistorySize > MaxUndoHistorySize)
        undoHistorySize = MaxUndoHistorySize;
}

// Each key must be spelled as in loadFromFile, or its value would not come back at the next start.
// useHighProfileRendering is not among them: saveOfflineToFile alone writes it, so an ordinary
// save cannot alter the stored profile.
void CVeluminaSettings::saveToFile()
{
    QSettings settings(GetApplicationSettingsFileName(), QSettings::IniFormat);
    // Re-read first so that keys written by others (the recent documents,
    // what's-new keys of other versions) survive this write.
    settings.sync();

    settings.setValue("lastSvgFolder", lastSvgFolder);
    settings.setValue("lastImageFolder", lastImageFolder);
    settings.setValue("lastAudioFolder", lastAudioFolder);
    settings.setValue("lastDocumentFolder", lastDocumentFolder);
    settings.setValue("useAutoCloseWhileDrawing", useAutoCloseWhileDrawing);
    settings.setValue("useAutoSimplifyAfterFreeHandTools", useAutoSimplifyAfterFreeHandTools);
    settings.setValue("minSpacementWhileDrawing", minSpacementWhileDrawing);
    settings.setValue("initialRenderTool", initialRenderTool);
    settings.setValue("useForceInternalRenderBufferSize", useForceInternalRenderBufferSize);
    settings.setValue("internalBufferSizeWidth", internalBufferSizeWidth);
    settings.setValue("internalBufferSizeHeight", internalBufferSizeHeight);
    settings.setValue("alsoCopyDrawnKeyFramesWhenCopyFrames", alsoCopyDrawnKeyFramesWhenCopyFrames);
    settings.setValue("alsoMoveDrawnKeyFramesWhenMoveFrames", alsoMoveDrawnKeyFramesWhenMoveFrames);
    settings.setValue("hideObjectsAtSourceWhenMoveThemToNewPositionOnTimeline",
                      hideObjectsAtSourceWhenMoveThemToNewPositionOnTimeline);
    settings.setValue("clearDrawnKeyFramesAfterTimelineOperations", clearDrawnKeyFramesAfterTimelineOperations);
    settings.setValue("shouldSmoothBeforeSimplify", shouldSmoothBeforeSimplify);
    settings.setValue("simplifyFactorCount", simplifyFactorCount);
    settings.setValue("playIsSynchedToFps", playIsSynchedToFps);
    settings.setValue("highlightBonesSkin", highlightBonesSkin);
    settings.setValue("enableBoneIK", enableBoneIK);
    settings.setValue("audioDeviceName", audioDeviceName);
    settings.setValue("isAudioViewerUsingDefaultMode", isAudioViewerUsingDefaultMode);
    settings.setValue("audioSampleRate", audioSampleRate);
    settings.setValue("useSSAAWhenExportingAnimation", useSSAAWhenExportingAnimation);
    settings.setValue("drawPageDottedContour", drawPageDottedContour);
    settings.setValue("useAudioScrubbing", useAudioScrubbing);
    settings.setValue("enableTabletPen", enableTabletPen);
    settings.setValue("enableTabletPenOnWidth", enableTabletPenOnWidth);
    settings.setValue("enableTabletPenOnAlpha", enableTabletPenOnAlpha);
    settings.setValue("considerPenWidthAsMinimum", considerPenWidthAsMinimum);
    settings.setValue("uiScale", uiScale);
    settings.setValue("totalSecondsUsed", totalSecondsUsed);
    settings.setValue("showReviewAskDialog", showReviewAskDialog);
    settings.setValue("simplificationMethod", static_cast<int>(simplificationMethod));
    settings.setValue("zoomMethod", static_cast<int>(zoomMethod));
    for (auto it = whatsNewFlags.cbegin(); it != whatsNewFlags.cend(); ++it)
        settings.setValue(it.key(), it.value());
    settings.setValue("defaultHarmonizerOption", defaultHarmonizerOption);
    settings.setValue("defaultHarmonizerSubOption", defaultHarmonizerSubOption);
    settings.setValue("viewPortQuality", static_cast<int>(viewPortQuality));
    settings.setValue("viewPortBrushOtimization", static_cast<int>(viewPortBrushOtimization));
    settings.setValue("undoHistorySize", undoHistorySize);
    settings.setValue("webSiteUrl", webSiteUrl);
    settings.setValue("onlineManualUrl", onlineManualUrl);
    settings.setValue("illustrationTutorialsUrl", illustrationTutorialsUrl);
    settings.setValue("animationTutorialsUrl", animationTutorialsUrl);

    // Writes now instead of when settings is destroyed, so that the status checked next covers
    // this write.
    settings.sync();
    warnOnStatus(settings, "saveToFile");
}

void CVeluminaSettings::commit()
{
    saveToFile();
}

void CVeluminaSettings::saveOfflineToFile()
{
    QSettings settings(GetApplicationSettingsFileName(), QSettings::IniFormat);
    // Takes profileOnDisk, not profile, so a profile in force only for this run does not reach the
    // file. Only this key is set; the others stay as stored.
    settings.setValue("useHighProfileRendering", profileOnDisk == HighProfile);
    settings.sync();
    warnOnStatus(settings, "saveOfflineToFile");
}

// Loading and both kinds of saving take their path from here, which keeps them on one and the same
// file.
QString CVeluminaSettings::GetApplicationSettingsFileName()
{
    return CPlatform::SettingsFileName();
}

QString CVeluminaSettings::GetApplicationColorPaletteFileName()
{
    return CPlatform::ConfigurationFolder() + "/palettes.json";
}

// An empty folder brings back the standard location. Set the override before the data path is
// first asked for, since paths already handed out do not follow it.
void CVeluminaSettings::SetApplicationDataPath(const QString& folder)
{
    applicationDataPathOverride() = folder;
}

QString CVeluminaSettings::GetApplicationDataPath()
{
    QString folder = applicationDataPathOverride();
    // The override wins, then the platform's own data location. The folder in the user's home
    // serves only when Qt knows no writable location.
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + "/.velumina";
    // The first request creates the folder with any missing parents. The path is returned even if
    // that fails, so code writing there has to check its own result.
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    return folder;
}

CVeluminaSettings::EProfile CVeluminaSettings::GetProfile()
{
    // HighProfile is the answer as long as no settings object exists.
    return Instance ? Instance->profile : HighProfile;
}

bool CVeluminaSettings::isHighProfile()
{
    return GetProfile() == HighProfile;
}

bool CVeluminaSettings::isLowProfile()
{
    // Without an instance this is false, in line with the HighProfile that GetProfile then gives,
    // so the two queries are not both true.
    return Instance ? Instance->profile == LowProfile : false;
}

QStringList CVeluminaSettings::GetFilesToBeRemoved()
{
    return {};
}

void CVeluminaSettings::CreateLocalData()
{
    const QString dataPath = GetApplicationDataPath();
    const QString sourcePath = executableFolder();
    qDebug("CVeluminaSettings::CreateLocalData() [%s]", dataPath.toLatin1().constData());
    // Running this again is harmless to files already in the data folder: _CopyFolder adds only
    // what is missing there, and skips a folder that is not beside the executable.
    for (const char* folder : {"shapes", "pen", "examples", "textures"}) {
        qDebug("CVeluminaSettings::CreateLocalData() - copying %s", folder);
        _CopyFolder(sourcePath + "/" + folder, dataPath + "/" + folder);
    }
}

// Copies a folder tree by calling itself for each subfolder, making target folders on the way. If
// the source holds a.png and b.png and the target already has a.png, only b.png is copied, so a
// changed a.png survives. A missing source returns before the target is created.
void _CopyFolder(const QString& source, const QString& target)
{
    QDir sourceDir(source);
    if (!sourceDir.exists())
        return;
    if (!QDir(target).exists())
        QDir().mkpath(target);

    const QStringList files = sourceDir.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QString& name : files) {
        const QString targetFile = target + "/" + name;
        // QFile::copy does not overwrite, so testing first merely spares a copy that would fail.
        if (!QFile::exists(targetFile))
            QFile::copy(source + "/" + name, targetFile);
    }

    // Leaving out "." and ".." keeps the recursion from re-entering this folder or climbing to its
    // parent. Leaving out symbolic links keeps it from following a link out of the tree or round
    // in a loop.
    const QStringList folders = sourceDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                                                      QDir::Unsorted);
    for (const QString& name : folders)
        _CopyFolder(source + "/" + name, target + "/" + name);
}
