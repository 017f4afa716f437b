#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QVector>
#include <QWidget>
#include <vector>

#include "model/CMathCommon.h"

class C2DMesh;
class C2DMeshRender;
class C2DVertex;
class CAudioDevice;
class CGroupsWidget;
class CLessonsWidget;
class CMainToolBar;
class CRenderArea;
class CSplashForm;
class CTimelinePanel;
class CToolWindow;
class QAction;
class QKeySequence;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QShortcut;
class QSpinBox;
class QStatusBar;

// The program's single main window, a plain widget laid out by hand. It is
// reached everywhere through instance.
//
// Implementation by concern: CRenderWindow.cpp (construction, layout, tool
// buttons), CRenderWindow_menus.cpp, CRenderWindow_input.cpp (keys, window
// drag, status bar), CRenderWindow_documents.cpp (file commands, recent
// files, closing), CRenderWindow_audio.cpp, CRenderWindow_timeline.cpp
// (the player and frame navigation), CRenderWindow_frames.cpp (frame-range
// copy, move, reverse, stretch), CRenderWindow_visibility.cpp (frame
// insertion, removal, showing and hiding), CRenderWindow_interpolation.cpp,
// CRenderWindow_edits.cpp (edit, drawing and object commands),
// CRenderWindow_export.cpp, CRenderWindow_bones.cpp (bone parents and the
// in-betweening of skeletons).
class CRenderWindow : public QWidget
{
    Q_OBJECT

public:
    explicit CRenderWindow(bool wasThereADump = false, QString dumpFile = QString(), QWidget* parent = nullptr);
    ~CRenderWindow() override;

    static CRenderWindow* instance;

    // The five tool hints of the status bar; any other index shows nothing.
    static QString ToolHintText(int hint);

    // Construction and layout.
    void createStatusBar();
    void createRenderArea();
    void loadAllMeshRendersToolButtons();
    // Makes the tool column's button for the index-th tool: 30 x 30 at
    // (5, 5 + 40 * index), tip "description shortcut", a window shortcut
    // when the shortcut text is not blank.
    QPushButton* createToolButton(int index, C2DMeshRender* tool, const QString& description, const QString& shortcut,
                                  const QImage* icon);
    // The tool column shows the canvas's current tool checked.
    void markCurrentTool();
    void updateUi();
    void createWindowButtons();
    void applyStyleSheet(QString styleSheet);

    CRenderArea* getRenderArea() const { return renderArea; }
    void setRenderArea(CRenderArea* area) { renderArea = area; }
    CGroupsWidget* getGroupsWidget() const { return groupsWidget; }
    // The right-hand panel and the timeline panel as widgets (null when this
    // build has none).
    QWidget* groupsPanelWidget() const;
    QWidget* timelinePanelWidget() const;
    CTimelinePanel* getTimelinePanel() const { return timelinePanel; }
    CMainToolBar* getMainToolBar() const { return mainToolBar; }
    CToolWindow* getToolWindow() const { return toolWindow; }
    QMenuBar* getMenuBar() const { return menuBar; }
    QMenu* getRecentFilesMenu() const { return recentFilesMenu; }
    QStatusBar* getStatusBar() const { return statusBar; }
    QLabel* getStatusLabel() const { return statusLabel; }
    QSpinBox* getZoomSpin() const { return zoomSpin; }
    // The lessons window, made the first time it is asked for.
    CLessonsWidget* getLessonsWidget();
    bool hasLessonsWidget() const { return lessonsWidget != nullptr; }
    CAudioDevice* getAudioDevice() const { return audioDevice; }
    const QVector<QShortcut*>& getLiveShapeShortcuts() const { return liveShapeShortcuts; }
    bool getWasThereADump() const { return wasThereADump; }
    QString getDumpFile() const { return dumpFile; }
    QString getStyleSheetText() const { return styleSheetText; }

    QAction* getAnimationPlayAction() const { return animationPlayAction; }
    QAction* getAnimationStopPlayAction() const { return animationStopPlayAction; }
    QAction* getAnimationRewindPlayAction() const { return animationRewindPlayAction; }
    QAction* getAnimationSetCopyStartAction() const { return animationSetCopyStartAction; }
    QAction* getAnimationSetCopyStopAction() const { return animationSetCopyStopAction; }
    QAction* getAnimationCopyAction() const { return animationCopyAction; }
    QAction* getAnimationReverseCopyAction() const { return animationReverseCopyAction; }
    QAction* getAnimationMoveAction() const { return animationMoveAction; }
    QAction* getAnimationInterpolateAction() const { return animationInterpolateAction; }
    QAction* getAnimationInvalidateToBackAction() const { return animationInvalidateToBackAction; }
    QAction* getAnimationFixToBackAction() const { return animationFixToBackAction; }
    QAction* getAnimationFixToCurrentAction() const { return animationFixToCurrentAction; }
    QAction* getAnimationInvalidateCurrentAction() const { return animationInvalidateCurrentAction; }
    QAction* getAnimationFixTofrontAction() const { return animationFixTofrontAction; }
    QAction* getAnimationInvalidateToFrontAction() const { return animationInvalidateToFrontAction; }

    // Input and status bar.
    bool isAltDown() const;
    void setStatusMessage(QString text, int timeout, bool repaint);
    void setStatusMessage(int hint);
    // The message the status bar shows now.
    QString getStatusMessage() const;
    int getShownHintIndex() const { return shownHintIndex; }
    int getCurrentHintIndex() const { return currentHintIndex; }
    QTimer* getStatusMessageTimer() { return &statusMessageTimer; }
    bool isDraggingWindow() const { return dragging; }
    void updateMouseSatusBar(int x, int y);
    QString getMouseStatusText() const;
    void restoreMessage();

    // Playback drives the frames through playTimer.
    bool isPlaying() const { return playTimer.isActive(); }
    int getPlayerInterval() const { return playTimer.interval(); }
    QTimer playTimer;
    // The canvas has drawn a frame: the next tick of playback may come once
    // what arrived meanwhile was handled.
    void playedFrameShown();
    // True from a tick of playback until its frame was drawn and what came
    // meanwhile handled; a tick then waits for that.
    bool isShowingPlayedFrame() const { return playedFrameShowing; }

    // Documents, recent files and closing.
    void updateRecentFilesMenu();
    // Asks whether to save unsaved changes before a command that would drop
    // them. True when the command may go on: nothing to save, the user said
    // No, or the save succeeded. False when the save was cancelled or failed.
    bool askToSaveChanges(const QString& question);
    // Asks for a page size and starts an empty white document of that size;
    // nothing happens when the user cancels. The start screen's dialog also
    // checks for a newer version when it closes.
    void startNewDrawing(bool checkVersionOnClose);
    bool shouldClose();
    void applySettings();
    void applySettingsToObject(C2DMesh* object);
    bool isFirstTimeUsingVelumina() const { return firstTimeUsingVelumina; }

    // Audio.
    void applyAudioSettingsChange(QString deviceName, int sampleRate);

    // Frames: every change of the current frame is a visit that stores the
    // live state of every object into the frame left and loads the frame
    // entered, clamped into the document's range.
    void goToFrame(long long frameIndex, bool shouldCommitChanges = true, bool updateUI = true,
                   bool updateAudioPosition = true, bool scrubbingAudio = true);
    // The start and end frame: refused (false) when they would cross.
    bool setCurrentFrameStart(int frameIndex);
    bool setCurrentFrameEnd(int frameIndex);
    int getCurrentFrameStart() const;
    int getCurrentFrameEnd() const;
    // Animation controls after a document changed.
    void resetAnimationUI();
    void updateAnimationUI();
    // The fully selected objects load or store one frame (copy and paste).
    void loadSelectedKeyFrame(long frameIndex);
    void saveSelectedKeyFrame(long frameIndex);
    // The in-betweening of skeletons (CRenderWindow_bones.cpp): between
    // consecutive keyframe markers every joint from the first selected one
    // turns about its parent joint the shorter way, its length changes
    // smoothly and the skins follow; interpolateToCurrentFrame runs it
    // after the points. The listed joints keep their own keyframes.
    void interpolateBones(std::vector<C2DVertex*> bonesThatShouldBeSselected,
                          CMathCommon::ENonLinearInterpolationTypes interpolationType);
    // Steps of interpolateToCurrentFrame before the points are in-betweened:
    // the joints it adds to the selection, listed for taking out again.
    void addSkeletonJointsForInterpolation(std::vector<C2DVertex*>& skinAddedJoints,
                                           std::vector<C2DVertex*>& chainAddedJoints);

    // True while Control (Command on macOS) and Shift are held.
    bool isCtrlDown = false;
    bool isShiftDown = false;

public slots:
    // A version served by the web service: offers it when newer
    // (CRenderWindow_online.cpp).
    void onVersion(QString version);
    // Player and frame navigation (CRenderWindow_timeline.cpp).
    void play(double ms);
    void stop();
    void playOrStop();
    void goToBeginning();
    void goToEnd();
    void goToNextKeyFrame(bool shouldCommitChanges);
    void goToPriorKeyFrame(bool shouldCommitChanges);
    void onNextFrame();
    void onPriorFrame();
    void onNextKeyFrame();
    void onPriorKeyFrame();
    void onAnimationNextFrame();
    void onTimelineSeekToFrame(double frameIndex);
    void insertKeyFrame();
    // Frame ranges: copy, reverse, move and stretch (CRenderWindow_frames.cpp).
    void defineSelectedToFrameIn();
    void defineSelectedToFrameOut();
    void copyFrameInAndFrameOutToCurrentFrame(bool onlyObjectsFullySelect);
    void reverseCopyFrameInAndFrameOutToCurrentFrame(bool onlyObjectsFullySelect);
    void moveFrameInAndFrameOutToCurrentFrame(bool onlyObjectsFullySelect);
    void strechInterpolateToCurrentFrame();
    void clearKeyFrameSelection();
    // Frame insertion, removal and visibility (CRenderWindow_visibility.cpp).
    void insertFrameOnCurrentFrameIndex();
    void removeFrameOnCurrentFrameIndex();
    void fixSelectedToBack();
    void fixSelectedToBackFrames(bool onlyObjectsFullySelect);
    void fixSelectedToCurrentFrame();
    void fixSelectedToFront();
    void fixSelectedToFrontFrames(bool clearTo, bool onlyObjectsFullySelect);
    void invalidateSelectedToBackFrames();
    void invalidateSelectedAtCurrentFrame();
    void invalidateSelectedToFrontFrames();
    // Interpolation and textures (CRenderWindow_interpolation.cpp).
    void interpolateToCurrentFrame();
    void freezeSelectedMeshesBrushes();
    void onFreezeTexturesActionTriggered();

    void showLesson(int index, bool showModal);
    // Shows the lessons window, back from minimised, with the keyboard in
    // its search field (CRenderWindow_help.cpp).
    void showLessonsWindow();
    // File "Import svg file" (CRenderWindow_svg.cpp).
    void onImportSvgFile();
    // The other imports and the audio row's removal of the audio
    // (CRenderWindow_import.cpp).
    void onImport();
    void onImportImage();
    void onImportAudioFile();
    void onUnloadAudioFile();
    void updateAlertOnAudioViewer();
    void onClearSelectionShortCut();
    void onZoomSpingBoxChanged(int v);
    void onExitActionTriggered();
    // The title-bar buttons (CRenderWindow_help.cpp).
    void onCloseButtonClicked(bool v);
    void onMaximizeButtonClicked(bool v);
    void onMinimizeButtonClicked(bool v);
    // Drawing "Resize" and "Grid" (CRenderWindow_dialogs.cpp).
    void showResizeDialog();
    void showGridSettingsDialog();
    // Repeats the last harmonization applied from the harmonizer dialog
    // (CRenderWindow_colour.cpp).
    void onHarmonizeColors();

    // Drawing and object commands (CRenderWindow_edits.cpp).
    void onLinefy();
    void onJoin();
    void onUnjoin();
    void onLiveShapeActivatorShortCut();
    void onEnableGridButtonActionTriggered();
    void onEnableSnapToGridButtonActionTriggered();
    // The canvas's animated-segment hook and brush following.
    void hookSelectedObjectsToAnimatedSegment();
    void makeSelectedBrushesFollowParentObjects();
    // Bone parents of the selection, "Ctrl+B" and "Shift+B"; with several
    // joints selected a chooser lists their skins (CRenderWindow_bones.cpp).
    void makeSelectBoneParentOfSelection();
    void unmakeSelectBoneParentOfSelection();
    void unselectAllSkinsFromSelectedBones();

protected slots:
    void restoreStatusMessageTimerTimeout();
    void onNewDrawingActionTriggered();
    void onOpenDrawingActionTriggered();
    void onSaveDrawingActionTriggered();
    void onSaveAsDrawingActionTriggered();
    void onRecentFilesActionTriggered();
    void onUnduDrawingActionTriggered();
    void onSwitchToEditDrawingActionTriggered();
    // Edit "Preferences" (CRenderWindow_dialogs.cpp).
    void onPreferencesActionTriggered();
    // Help and About (CRenderWindow_help.cpp).
    void onVeluminaHelpAndLessonsActionTriggered();
    void onIllustrationTutorialsActionTriggered();
    void onAnimationTutorialsActionTriggered();
    void onAboutVeluminaActionTriggered();
    void onAboutQtActionTriggered();
    void onWhatsNewInThisVersionActionTriggered();
    // Export commands (CRenderWindow_export.cpp).
    void onExportDrawingActionTriggered();
    void onExportAnimationActionTriggered();
    void onExportShape();

    // Edit and Objects menu commands (CRenderWindow_edits.cpp).
    void onCopyDrawingActionTriggered();
    void onPastDrawingActionTriggered();
    void onCutDrawingActionTriggered();
    void onDeleteDrawingActionTriggered();
    void onSwitchToEditDrawingSelectorActionTriggered();
    void onSwitchToEditDrawingScissorActionTriggered();
    void onSwitchToEditDrawingEraserActionTriggered();
    void onSwitchToEditDrawingSelectorWithPointerActionTriggered();
    void onSwitchToEditDrawingSelectorWithCircularActionTriggered();
    void onSwitchToEditDrawingSelectorWithCircularMoveActionTriggered();
    void onSwitchToEditDrawingKeyFrameRangeActionTriggered();
    void onOpenCloseObjectsActionTriggered();
    void onHorizontalInvertionActionTriggered();
    void onVerticalInvertionActionTriggered();
    void onFillUnfillObjectsActionTriggered();
    void onSmoothActionTriggered();
    void onSimpliflyActionTriggered();
    void onDivideActionTriggered();
    void onSpotlightActionTriggered();
    void onSendToBackActionTriggered();
    void onBringToFrontActionTriggered();
    void onSendToBackOfAllOthersActionTriggered();
    void onBringToFrontOfAllOthersActionTriggered();
    void onSendToBackOfLastActionTriggered();
    void onSendToFrontOfLastActionTriggered();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // A tick of playback waits until the frame of the last one was drawn
    // and the events that came while it was drawn were handled; when no
    // drawing comes, one interval (at most PlayedFrameFallbackMs) stands
    // for it.
    static constexpr int PlayedFrameFallbackMs = 100;
    bool playedFrameShowing = false;
    bool playTickWaiting = false;
    QTimer playedFrameFallback;
    quint64 playedFrameSerial = 0;
    void endPlayedFrameWait(quint64 serial);
    void playNextFrame();
    // Menus (CRenderWindow_menus.cpp).
    void createMenuBar();
    void createFileMenu();
    void createEditMenu();
    void createDrawingMenu();
    void createAnimationMenu();
    void createObjectsMenu();
    void createHelpLessonsMenu();
    void createAboutMenu();
    void createShortcuts();
    void groupSelectedPoints(bool locked);
    // Enters edit mode when it is off and gives the selection tool a mode
    // (and a selection mode unless it is negative).
    void switchToEditMode(int mode, int selectionMode);
    enum class TipKind { Status, Tool, None };
    // A command of the window, and one that takes the action's checked state.
    using Command = void (CRenderWindow::*)();
    using CheckedCommand = void (CRenderWindow::*)(bool);
    // A menu action whose triggering runs the command (none when null).
    QAction* addMenuAction(QMenu* menu, const QString& text, const QKeySequence& key, const QString& tip,
                           TipKind tipKind, Command command);
    QAction* addMenuAction(QMenu* menu, const QString& text, const QKeySequence& key, const QString& tip,
                           TipKind tipKind, CheckedCommand command);
    QAction* newMenuAction(QMenu* menu, const QString& text, const QKeySequence& key, const QString& tip,
                           TipKind tipKind);
    // Sends a tool bar button's clicks to the action's command and gives the
    // button the action's tip, followed by its shortcut when asked.
    void wireToolBarButton(QPushButton* button, QAction* action, Command command, bool withShortcut);
    CSplashForm* splashForm = nullptr;
    CRenderArea* renderArea = nullptr;
    CGroupsWidget* groupsWidget = nullptr;
    CAudioDevice* audioDevice = nullptr;
    CLessonsWidget* lessonsWidget = nullptr;
    CMainToolBar* mainToolBar = nullptr;
    CToolWindow* toolWindow = nullptr;
    bool wasThereADump = false;
    QString dumpFile;
    QElapsedTimer usageClock;
    QString audioDeviceNameInForce;
    int audioSampleRateInForce = 0;
    QTimer statusMessageTimer;
    int shownHintIndex = -1;
    int currentHintIndex = -1;
    CTimelinePanel* timelinePanel = nullptr;
    QMenu* recentFilesMenu = nullptr;
    QMenuBar* menuBar = nullptr;
    QStatusBar* statusBar = nullptr;
    QSpinBox* zoomSpin = nullptr;
    QLabel* statusLabel = nullptr;
    int dragOffsetX = 0;
    int dragOffsetY = 0;
    bool dragging = false;
    QPushButton* closeButton = nullptr;
    QPushButton* maximizeButton = nullptr;
    QPushButton* minimizeButton = nullptr;
    bool firstTimeUsingVelumina = true;
    QVector<QShortcut*> liveShapeShortcuts;
    QString styleSheetText;

    QAction* animationPlayAction = nullptr;
    QAction* animationStopPlayAction = nullptr;
    QAction* animationRewindPlayAction = nullptr;
    QAction* animationGoToEndAction = nullptr;
    QAction* animationSetCopyStartAction = nullptr;
    QAction* animationSetCopyStopAction = nullptr;
    QAction* animationCopyAction = nullptr;
    QAction* animationReverseCopyAction = nullptr;
    QAction* animationMoveAction = nullptr;
    QAction* animationInterpolateAction = nullptr;
    QAction* animationInvalidateToBackAction = nullptr;
    QAction* animationFixToBackAction = nullptr;
    QAction* animationFixToCurrentAction = nullptr;
    QAction* animationInvalidateCurrentAction = nullptr;
    QAction* animationFixTofrontAction = nullptr;
    QAction* animationInvalidateToFrontAction = nullptr;
};
