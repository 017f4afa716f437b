/*
 * Keeps the program's options as plain private fields with their defaults written beside them, and
 * gives nearly all of them an inline getter and setter. A new object therefore carries usable
 * values before a file has been read. Between loadFromFile and saveToFile, the getters and setters
 * work on memory alone. No lock guards the fields, so threads that share one object have to
 * coordinate among themselves. The file names, the data folder and the profile queries are static
 * and can be called without an object.
 */
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Every application-wide option of the program, persisted in the ini
// settings file "Velumina.ini" of the per-application configuration folder.
//
// One program-wide object is reached through Instance (made by
// LoadMainInstance). Setters only store the value in memory; whoever changes
// an option calls saveToFile (or commit) afterwards. The bounds of
// "undoHistorySize" and "simplifyFactorCount" are applied only when the file
// is read.
class CVeluminaSettings
{
public:
    // The explicit numbers and the fixed int type keep the meaning of a value that is converted to
    // int and back, even when the enumerators are reordered. The same holds for the enums below:
    // give a new choice a new number and leave the existing numbers alone, or an int converted
    // earlier would name another choice.
    enum EProfile : int {
        LowProfile = 0,
        HighProfile = 1
    };

    enum ESimplificationMethod : int {
        HeronSimplification = 0,
        RamerDouglasPeuckerSimplification = 1,
        HausdorffSimplification = 2
    };

    enum EZoomMethod : int {
        ZoomAtCenter = 0,
        ZoomAtMousePosition = 1
    };

    // The numbers are labels and not a ranking: Balanced is 0, below both Performance and
    // FinalQuality. Compare for equality; a test such as "less than FinalQuality" says nothing
    // useful about speed or quality.
    enum ERenderOptimizationQuality : int {
        Balanced = 0,
        Performance = 1,
        FinalQuality = 2
    };

    // The field of this type starts at ScalePivotAtSelectionCenter, which is 1. A zero is
    // therefore the other valid choice and cannot stand for "not set".
    enum EScalePivotSource : int {
        ScalePivotAtScaleStart = 0,
        ScalePivotAtSelectionCenter = 1
    };

    // Here too the initial choice is the one numbered 1, RotationFollowsHorizontalTravel, so a
    // value of 0 is a real choice that differs from the default.
    enum ERotationTyope : int {
        RotationFollowsPointerAngle = 0,
        RotationFollowsHorizontalTravel = 1
    };

    // Video codec of the AVI export; kept by the document, not by the settings.
    enum EAnimationCodec : int {
        CodecRawNV12 = 0,
        CodecRawYVYU = 1,
        CodecMJpegLossless = 2
    };

    // The interface scales the preferences offer run from 0.5 to 2.0; 0
    // leaves the system's own scale. A stored value is brought within that
    // range; zero, negative or not-a-number values give 0.
    static double ClampUiScale(double value);

    // The initialisers in the private section run before the constructor's body, so the body needs
    // to deal only with what they do not cover, such as the preset what's-new table.
    CVeluminaSettings();
    // Copies the options and the what's-new table by value, so a copy works as a snapshot: with an
    // undo size of 100, setting 50 on the copy leaves the original at 100 until the copy is
    // assigned back.
    CVeluminaSettings(const CVeluminaSettings& other) = default;
    CVeluminaSettings& operator=(const CVeluminaSettings& other) = default;
    ~CVeluminaSettings();

    // One plain pointer for the whole process. Assigning to the object it points to changes the
    // values seen by everyone who uses the pointer, while the pointer itself stays the same.
    static CVeluminaSettings* Instance;
    static CVeluminaSettings* LoadMainInstance();

    void loadFromFile();
    void saveToFile();
    void commit();
    void saveOfflineToFile();

    static QString GetApplicationSettingsFileName();
    static QString GetApplicationColorPaletteFileName();
    // The user's data folder (the user's own pen presets, shapes, textures
    // and palettes), created when missing; what ships with the program stays
    // beside the executable (CDataFolders). SetApplicationDataPath points it
    // elsewhere (a portable install, a test's temporary folder); empty
    // restores it.
    static QString GetApplicationDataPath();
    static void SetApplicationDataPath(const QString& folder);
    // Differs from the member getProfile only in the case of its first letter. This one is static
    // and has no object to read from, while getProfile returns the field of one particular object;
    // take care which of the two a call means.
    static EProfile GetProfile();
    static bool isHighProfile();
    static bool isLowProfile();
    static QStringList GetFilesToBeRemoved();
    static void CreateLocalData();

    // The seventeen version keys preset (true) in every new settings object.
    static QStringList WhatsNewVersionKeys();

    // What's-new page of a version still to be shown; read and written
    // directly by the what's-new dialog.
    QHash<QString, bool> whatsNewFlags;

    // These four shortcuts are constants without a field or a setter, so changing one means
    // changing the code. The texts are in the form that QKeySequence parses, with the modifiers
    // first and the parts joined by "+".
    QString getShortcutForInsertFrames() const { return QStringLiteral("Shift+Right"); }
    QString getShortcutForRemoveFrames() const { return QStringLiteral("Shift+Left"); }
    QString getShortcutForGroup() const { return QStringLiteral("Ctrl+G"); }
    QString getShortcutForGroupAndLock() const { return QStringLiteral("Ctrl+Shift+G"); }

    int getUndoHistorySize() const { return undoHistorySize; }
    void setUndoHistorySize(int value) { undoHistorySize = value; }
    ERenderOptimizationQuality getViewPortQuality() const { return viewPortQuality; }
    void setViewPortQuality(const ERenderOptimizationQuality& value) { viewPortQuality = value; }
    // Shares its enum with the viewport quality but is a separate option. Setting one leaves the
    // other as it is, so code that wants both at Performance has to call both setters.
    ERenderOptimizationQuality getViewPortBrushOtimization() const { return viewPortBrushOtimization; }
    void setViewPortBrushOtimization(const ERenderOptimizationQuality& value) { viewPortBrushOtimization = value; }
    double getUiScale() const { return uiScale; }
    // Stores the number as given, without passing it through ClampUiScale. After setUiScale(3.0)
    // the getter returns 3.0, whereas ClampUiScale(3.0) gives 2.0; a caller with an unchecked
    // number should clamp it first.
    void setUiScale(double value) { uiScale = value; }
    bool getShowReviewAskDialog() const { return showReviewAskDialog; }
    void setShowReviewAskDialog(bool value) { showReviewAskDialog = value; }
    unsigned int getTotalSecondsUsed() const { return totalSecondsUsed; }
    // Replaces the total and does not add to it. To count another 60 seconds, a caller reads the
    // present total, adds 60 and passes the sum.
    void setTotalSecondsUsed(unsigned int value) { totalSecondsUsed = value; }
    EZoomMethod getZoomMethod() const { return zoomMethod; }
    void setZoomMethod(const EZoomMethod& value) { zoomMethod = value; }
    ESimplificationMethod getSimplificationMethod() const { return simplificationMethod; }
    void setSimplificationMethod(ESimplificationMethod value) { simplificationMethod = value; }
    EScalePivotSource getScalePivotSource() const { return scalePivotSource; }
    void setScalePivotSource(const EScalePivotSource& value) { scalePivotSource = value; }
    ERotationTyope getRotationType() const { return rotationType; }
    void setRotationType(const ERotationTyope& value) { rotationType = value; }
    // The profile has no setter here, unlike the on-disk profile below. The two are separate
    // fields, so setProfileOnDisk(HighProfile) leaves the result of this getter unchanged.
    EProfile getProfile() const { return profile; }
    EProfile getProfileOnDisk() const { return profileOnDisk; }
    void setProfileOnDisk(const EProfile& value) { profileOnDisk = value; }
    QString getAudioDeviceName() const { return audioDeviceName; }
    void setAudioDeviceName(const QString& value) { audioDeviceName = value; }
    int getAudioSampleRate() const { return audioSampleRate; }
    void setAudioSampleRate(int value) { audioSampleRate = value; }
    bool getIsAudioViewerUsingDefaultMode() const { return isAudioViewerUsingDefaultMode; }
    void setIsAudioViewerUsingDefaultMode(bool value) { isAudioViewerUsingDefaultMode = value; }
    // Each kind of file has its own last folder, so storing one does not move the others. The text
    // is returned by value; QString shares its data until it is modified, so the copy is cheap and
    // a caller that edits it leaves the stored folder alone.
    QString getLastSvgFolder() const { return lastSvgFolder; }
    void setLastSvgFolder(const QString& value) { lastSvgFolder = value; }
    QString getLastImageFolder() const { return lastImageFolder; }
    void setLastImageFolder(const QString& value) { lastImageFolder = value; }
    QString getLastDocumentFolder() const { return lastDocumentFolder; }
    void setLastDocumentFolder(const QString& value) { lastDocumentFolder = value; }
    QString getLastAudioFolder() const { return lastAudioFolder; }
    void setLastAudioFolder(const QString& value) { lastAudioFolder = value; }
    // Where the audio chooser opens: the folder an audio file was last
    // chosen in (the user's Music folder until one is) while that folder
    // exists; empty when it does not, which the chooser takes for Documents.
    QString getExistingAudioFolder() const;
    QString getShapesFolder() const { return shapesFolder; }
    void setShapesFolder(const QString& value) { shapesFolder = value; }
    int getInitialRenderTool() const { return initialRenderTool; }
    void setInitialRenderTool(int value) { initialRenderTool = value; }
    bool getEnableBoneIK() const { return enableBoneIK; }
    void setEnableBoneIK(bool value) { enableBoneIK = value; }
    bool getSpotlightOnlyBones() const { return spotlightOnlyBones; }
    void setSpotlightOnlyBones(bool value) { spotlightOnlyBones = value; }
    bool getHighlightBonesSkin() const { return highlightBonesSkin; }
    void setHighlightBonesSkin(bool value) { highlightBonesSkin = value; }
    bool getPlayIsSynchedToFps() const { return playIsSynchedToFps; }
    void setPlayIsSynchedToFps(bool value) { playIsSynchedToFps = value; }
    bool getDrawPageDottedContour() const { return drawPageDottedContour; }
    void setDrawPageDottedContour(bool value) { drawPageDottedContour = value; }
    // Copying and moving frames have separate switches, both on at the start. Code that handles
    // one of the two operations must ask for its own flag.
    bool getAlsoCopyDrawnKeyFramesWhenCopyFrames() const { return alsoCopyDrawnKeyFramesWhenCopyFrames; }
    void setAlsoCopyDrawnKeyFramesWhenCopyFrames(bool value) { alsoCopyDrawnKeyFramesWhenCopyFrames = value; }
    bool getAlsoMoveDrawnKeyFramesWhenMoveFrames() const { return alsoMoveDrawnKeyFramesWhenMoveFrames; }
    void setAlsoMoveDrawnKeyFramesWhenMoveFrames(bool value) { alsoMoveDrawnKeyFramesWhenMoveFrames = value; }
    bool getHideObjectsAtSourceWhenMoveThemToNewPositionOnTimeline() const { return hideObjectsAtSourceWhenMoveThemToNewPositionOnTimeline; }
    void setHideObjectsAtSourceWhenMoveThemToNewPositionOnTimeline(bool value) { hideObjectsAtSourceWhenMoveThemToNewPositionOnTimeline = value; }
    bool getClearDrawnKeyFramesAfterTimelineOperations() const { return clearDrawnKeyFramesAfterTimelineOperations; }
    void setClearDrawnKeyFramesAfterTimelineOperations(bool value) { clearDrawnKeyFramesAfterTimelineOperations = value; }
    bool getUseAutoCloseWhileDrawing() const { return useAutoCloseWhileDrawing; }
    void setUseAutoCloseWhileDrawing(bool value) { useAutoCloseWhileDrawing = value; }
    bool getUseAutoFreezeRendering() const { return useAutoFreezeRendering; }
    void setUseAutoFreezeRendering(bool value) { useAutoFreezeRendering = value; }
    bool getUseAutoSimplifyAfterFreeHandTools() const { return useAutoSimplifyAfterFreeHandTools; }
    void setUseAutoSimplifyAfterFreeHandTools(bool value) { useAutoSimplifyAfterFreeHandTools = value; }
    // The switch and the size are stored independently. Turning the switch off keeps the width and
    // height, so turning it on again brings back the last size.
    bool getUseForceInternalRenderBufferSize() const { return useForceInternalRenderBufferSize; }
    void setUseForceInternalRenderBufferSize(bool value) { useForceInternalRenderBufferSize = value; }
    int getInternalBufferSizeWidth() const { return internalBufferSizeWidth; }
    // Width and height are set one at a time and are not checked against each other or for being
    // positive. Between the two calls the object holds a mixed size, for instance a new width of
    // 1280 with the old height of 1080.
    void setInternalBufferSizeWidth(int value) { internalBufferSizeWidth = value; }
    int getInternalBufferSizeHeight() const { return internalBufferSizeHeight; }
    void setInternalBufferSizeHeight(int value) { internalBufferSizeHeight = value; }
    float getMinSpacementWhileDrawing() const { return minSpacementWhileDrawing; }
    void setMinSpacementWhileDrawing(float value) { minSpacementWhileDrawing = value; }
    bool getShouldSmoothBeforeSimplify() const { return shouldSmoothBeforeSimplify; }
    void setShouldSmoothBeforeSimplify(bool value) { shouldSmoothBeforeSimplify = value; }
    int getSimplifyFactorCount() const { return simplifyFactorCount; }
    void setSimplifyFactorCount(int value) { simplifyFactorCount = value; }
    bool getUseSSAAWhenExportingAnimation() const { return useSSAAWhenExportingAnimation; }
    void setUseSSAAWhenExportingAnimation(bool value) { useSSAAWhenExportingAnimation = value; }
    bool getUseAudioScrubbing() const { return useAudioScrubbing; }
    void setUseAudioScrubbing(bool value) { useAudioScrubbing = value; }
    // The general pen switch does not touch the width and alpha switches below. Code that applies
    // pen pressure has to combine them itself, and the finer choices survive switching the pen off
    // and on.
    bool getEnableTabletPen() const { return enableTabletPen; }
    void setEnableTabletPen(bool value) { enableTabletPen = value; }
    bool getEnableTabletPenOnWidth() const { return enableTabletPenOnWidth; }
    void setEnableTabletPenOnWidth(bool value) { enableTabletPenOnWidth = value; }
    bool getEnableTabletPenOnAlpha() const { return enableTabletPenOnAlpha; }
    void setEnableTabletPenOnAlpha(bool value) { enableTabletPenOnAlpha = value; }
    bool getConsiderPenWidthAsMinimum() const { return considerPenWidthAsMinimum; }
    void setConsiderPenWidthAsMinimum(bool value) { considerPenWidthAsMinimum = value; }
    // The option and its sub-option are two unrelated integers to this class. Setting the option
    // does not reset the sub-option, so whoever changes the first should also store a second that
    // suits it.
    int getDefaultHarmonizerOption() const { return defaultHarmonizerOption; }
    void setDefaultHarmonizerOption(int value) { defaultHarmonizerOption = value; }
    int getDefaultHarmonizerSubOption() const { return defaultHarmonizerSubOption; }
    void setDefaultHarmonizerSubOption(int value) { defaultHarmonizerSubOption = value; }
    // The project's own web pages: its site, the online manual and the two
    // tutorial pages ("webSiteUrl", "onlineManualUrl",
    // "illustrationTutorialsUrl", "animationTutorialsUrl").
    QString getWebSiteUrl() const { return webSiteUrl; }
    // The four addresses are complete texts and not built from one another. Moving the site means
    // setting the manual and the two tutorial pages as well.
    void setWebSiteUrl(const QString& value) { webSiteUrl = value; }
    QString getOnlineManualUrl() const { return onlineManualUrl; }
    void setOnlineManualUrl(const QString& value) { onlineManualUrl = value; }
    QString getIllustrationTutorialsUrl() const { return illustrationTutorialsUrl; }
    void setIllustrationTutorialsUrl(const QString& value) { illustrationTutorialsUrl = value; }
    QString getAnimationTutorialsUrl() const { return animationTutorialsUrl; }
    void setAnimationTutorialsUrl(const QString& value) { animationTutorialsUrl = value; }

private:
    // These initialisers are the defaults of every option that neither the constructor nor a later
    // load or setter replaces. A new option needs one too, since a number, bool or enum without it
    // would start with an indeterminate value.
    int undoHistorySize = 100;
    ERenderOptimizationQuality viewPortQuality = Balanced;
    ERenderOptimizationQuality viewPortBrushOtimization = Balanced;
    // Zero is not a scale factor but the mark for the system's own scale, so code must test for it
    // before multiplying or dividing by this field.
    double uiScale = 0.0;
    bool showReviewAskDialog = true;
    unsigned int totalSecondsUsed = 0;
    EZoomMethod zoomMethod = ZoomAtCenter;
    ESimplificationMethod simplificationMethod = HeronSimplification;
    EScalePivotSource scalePivotSource = ScalePivotAtSelectionCenter;
    ERotationTyope rotationType = RotationFollowsHorizontalTravel;
    // Both profile fields start at LowProfile and so agree in a new object unless the constructor
    // sets them otherwise.
    EProfile profile = LowProfile;
    EProfile profileOnDisk = LowProfile;
    // The texts without an initialiser, this one and the folders below, start as null strings, for
    // which isEmpty() is true, unless the constructor fills them in.
    QString audioDeviceName;
    int audioSampleRate = 48000;
    bool isAudioViewerUsingDefaultMode = true;
    QString lastSvgFolder;
    QString lastImageFolder;
    QString lastDocumentFolder;
    QString lastAudioFolder;
    QString shapesFolder;
    int initialRenderTool = 100;
    bool enableBoneIK = false;
    bool spotlightOnlyBones = false;
    bool highlightBonesSkin = true;
    bool playIsSynchedToFps = false;
    bool drawPageDottedContour = true;
    bool alsoCopyDrawnKeyFramesWhenCopyFrames = true;
    bool alsoMoveDrawnKeyFramesWhenMoveFrames = true;
    bool hideObjectsAtSourceWhenMoveThemToNewPositionOnTimeline = true;
    bool clearDrawnKeyFramesAfterTimelineOperations = false;
    bool useAutoCloseWhileDrawing = true;
    bool useAutoFreezeRendering = true;
    bool useAutoSimplifyAfterFreeHandTools = true;
    bool useForceInternalRenderBufferSize = false;
    int internalBufferSizeWidth = 1920;
    int internalBufferSizeHeight = 1080;
    float minSpacementWhileDrawing = 10.0f;
    bool shouldSmoothBeforeSimplify = true;
    int simplifyFactorCount = 1;
    bool useSSAAWhenExportingAnimation = false;
    bool useAudioScrubbing = true;
    bool enableTabletPen = true;
    bool enableTabletPenOnWidth = true;
    bool enableTabletPenOnAlpha = false;
    bool considerPenWidthAsMinimum = false;
    int defaultHarmonizerOption = 4;
    int defaultHarmonizerSubOption = 0;
    // QStringLiteral lays the text out at compile time, so creating a settings object does not
    // allocate memory for these four defaults.
    QString webSiteUrl = QStringLiteral("https://velumina.example/");
    QString onlineManualUrl = QStringLiteral("https://velumina.example/manual/en/");
    QString illustrationTutorialsUrl = QStringLiteral("https://velumina.example/tutorials/illustration/");
    QString animationTutorialsUrl = QStringLiteral("https://velumina.example/tutorials/animation/");
};

// Copies the files of source missing in target, then every subfolder in turn.
// A missing source copies nothing; existing files are left untouched.
void _CopyFolder(const QString& source, const QString& target);
