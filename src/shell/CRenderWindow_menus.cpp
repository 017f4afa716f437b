// The menu bar, its action tables, the window shortcuts and the wiring of
// the main tool bar's buttons to the same commands.
#include "shell/CRenderWindow.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>

#include "canvas/CRenderArea.h"
#include "document/CVeluminaSettings.h"
#include "shell/CGlobalDefinitions.h"
#include "shell/CMainToolBar.h"
#include "shell/CWebLinks.h"
#include "shell/CWindowKeyGuard.h"

namespace {

QKeySequence keys(const char* text)
{
    return QKeySequence(QString::fromLatin1(text), QKeySequence::NativeText);
}

} // namespace

QAction* CRenderWindow::addMenuAction(QMenu* menu, const QString& text, const QKeySequence& key, const QString& tip,
                                      TipKind tipKind, const char* slot)
{
    QAction* action = new QAction(text, this);
    if (!key.isEmpty())
        action->setShortcut(key);
    if (tipKind == TipKind::Status)
        action->setStatusTip(tip);
    else if (tipKind == TipKind::Tool)
        action->setToolTip(tip);
    if (slot)
        connectCommand(action, SIGNAL(triggered(bool)), slot);
    menu->addAction(action);
    return action;
}

void CRenderWindow::wireToolBarButton(QPushButton* button, QAction* action, const char* slot, bool withShortcut)
{
    if (!button || !action)
        return;
    connectCommand(button, SIGNAL(clicked(bool)), slot);
    if (withShortcut)
        button->setToolTip(action->statusTip() + " " + action->shortcut().toString(QKeySequence::PortableText));
    else
        button->setToolTip(action->statusTip());
}

void CRenderWindow::createMenuBar()
{
    menuBar = new QMenuBar(this);
    menuBar->setObjectName("MenuBar");
    createFileMenu();
    createEditMenu();
    createDrawingMenu();
    createAnimationMenu();
    createObjectsMenu();
    createHelpLessonsMenu();
    createAboutMenu();

    // Where the desktop has no menu bar of its own, the window keeps a strip
    // for it above the tool bar.
    if (!menuBar->isNativeMenuBar() && CGlobalDefinitions::instance)
        CGlobalDefinitions::instance->setMenuBarHeight(menuBar->sizeHint().height());
}

void CRenderWindow::createFileMenu()
{
    QMenu* menu = menuBar->addMenu(tr("&File"));
    const TipKind tip = TipKind::Status;

    QAction* newAction = addMenuAction(menu, tr("&New"), keys("Ctrl+N"), tr("Creates a new drawing"), tip,
                                       SLOT(onNewDrawingActionTriggered()));
    QAction* openAction = addMenuAction(menu, tr("&Open"), keys("Ctrl+O"), tr("Open a existing drawing from file"),
                                        tip, SLOT(onOpenDrawingActionTriggered()));
    QAction* saveAction = addMenuAction(menu, tr("&Save"), keys("Ctrl+S"), tr("Save drawing to a file"), tip,
                                        SLOT(onSaveDrawingActionTriggered()));
    // Without a desktop environment the standard Save As key is empty, and
    // Ctrl+Shift+S would reach Save.
    QKeySequence saveAsKey(QKeySequence::SaveAs);
    if (saveAsKey.isEmpty())
        saveAsKey = keys("Ctrl+Shift+S");
    QAction* saveAsAction = addMenuAction(menu, tr("S&ave as"), saveAsKey, tr("Save drawing as another file"), tip,
                                          SLOT(onSaveAsDrawingActionTriggered()));
    recentFilesMenu = new QMenu(tr("Recent &Files"), menu);
    menu->addMenu(recentFilesMenu);
    menu->addSeparator();
    addMenuAction(menu, tr("Impo&rt drawn"), keys("Shift+Ctrl+I"), tr("Import another drawn to yours"), tip,
                  SLOT(onImport()));
    addMenuAction(menu, tr("Impor&t image"), keys("Shift+Ctrl+F8"), tr("Import an image to your drawn"), tip,
                  SLOT(onImportImage()));
    addMenuAction(menu, tr("Import &svg file"), QKeySequence(), tr("Import an image to your drawn"), tip,
                  SLOT(onImportSvgFile()));
    addMenuAction(menu, tr("Import audio sample"), QKeySequence(), tr("Import an audio file to your drawn"), tip,
                  SLOT(onImportAudioFile()));
    addMenuAction(menu, tr("Export to shape library"), keys("Shift+Ctrl+E"),
                  tr("Export your drawn to Velumina shape library"), tip, SLOT(onExportShape()));
    addMenuAction(menu, tr("Export as png image"), QKeySequence(), tr("Import your drawn as png"), tip,
                  SLOT(onExportDrawingActionTriggered()));
    menu->addSeparator();
    addMenuAction(menu, tr("&Exit"), keys("Ctrl+Q"), tr("Exit from Velumina"), tip, SLOT(onExitActionTriggered()));

    if (mainToolBar) {
        wireToolBarButton(mainToolBar->getNewButton(), newAction, SLOT(onNewDrawingActionTriggered()), true);
        wireToolBarButton(mainToolBar->getOpenButton(), openAction, SLOT(onOpenDrawingActionTriggered()), true);
        wireToolBarButton(mainToolBar->getSaveButton(), saveAction, SLOT(onSaveDrawingActionTriggered()), true);
        wireToolBarButton(mainToolBar->getSaveAsButton(), saveAsAction, SLOT(onSaveAsDrawingActionTriggered()),
                          true);
    }
}

void CRenderWindow::createEditMenu()
{
    QMenu* menu = menuBar->addMenu(tr("&Edit"));
    const TipKind tip = TipKind::Status;

    addMenuAction(menu, tr("&Undo"), keys("Ctrl+Z"), tr("Undo last modifications"), tip,
                  SLOT(onUnduDrawingActionTriggered()));
    menu->addSeparator();
    addMenuAction(menu, tr("&Copy"), keys("Ctrl+C"), tr("Copy selected shapes"), tip,
                  SLOT(onCopyDrawingActionTriggered()));
    addMenuAction(menu, tr("&Past"), keys("Ctrl+V"), tr("Past shapes"), tip, SLOT(onPastDrawingActionTriggered()));
    addMenuAction(menu, tr("&Cut"), keys("Ctrl+X"), tr("Cut selected shapes"), tip,
                  SLOT(onCutDrawingActionTriggered()));
    addMenuAction(menu, tr("&Delete"), keys("Delete"), tr("Delete selected points and shapes"), tip,
                  SLOT(onDeleteDrawingActionTriggered()));
    menu->addSeparator();
    addMenuAction(menu, tr("&Edition mode"), keys("Tab"), tr("Switch to edition mode"), tip,
                  SLOT(onSwitchToEditDrawingActionTriggered()));
    addMenuAction(menu, tr("&Edit with Selector"), keys("1"), tr("Switch to edition mode with Selector"), tip,
                  SLOT(onSwitchToEditDrawingSelectorActionTriggered()));
    addMenuAction(menu, tr("Edit with &Scissor"), keys("2"), tr("Switch to edition mode with Scissor"), tip,
                  SLOT(onSwitchToEditDrawingScissorActionTriggered()));
    addMenuAction(menu, tr("Edit with &Eraser"), keys("3"), tr("Switch to edition mode with Eraser"), tip,
                  SLOT(onSwitchToEditDrawingEraserActionTriggered()));
    addMenuAction(menu, tr("&Select using pointer"), keys("Shift+1"),
                  tr("Switch to edition mode with Selector using pointer"), tip,
                  SLOT(onSwitchToEditDrawingSelectorWithPointerActionTriggered()));
    addMenuAction(menu, tr("&Select using circular area"), keys("Shift+2"),
                  tr("Switch to edition mode with Selector using circular area"), tip,
                  SLOT(onSwitchToEditDrawingSelectorWithCircularActionTriggered()));
    addMenuAction(menu, tr("&Select using circular area and starts move"), keys("Shift+3"),
                  tr("Switch to edition mode with Selector using circular area and starts move"), tip,
                  SLOT(onSwitchToEditDrawingSelectorWithCircularMoveActionTriggered()));
    addMenuAction(menu, tr("Edit keyframes range"), keys("4"),
                  tr("Switch to edition mode with keyframe range selection"), tip,
                  SLOT(onSwitchToEditDrawingKeyFrameRangeActionTriggered()));
    menu->addSeparator();
    addMenuAction(menu, tr("&Preferences"), keys("F5"), tr("Show preferences dialog"), tip,
                  SLOT(onPreferencesActionTriggered()));
}

void CRenderWindow::createDrawingMenu()
{
    QMenu* menu = menuBar->addMenu(tr("&Drawing"));
    const TipKind tip = TipKind::Status;

    QAction* renderAction = addMenuAction(menu, tr("&Render"), keys("Ctrl+F12"), tr("Render drawing to image file"),
                                          tip, SLOT(onExportDrawingActionTriggered()));
    addMenuAction(menu, tr("R&esize"), QKeySequence(), tr("Resize drawing or animation"), tip,
                  SLOT(showResizeDialog()));
    addMenuAction(menu, tr("&Grid"), QKeySequence(), tr("Settings for Background Grid"), tip,
                  SLOT(showGridSettingsDialog()));

    if (mainToolBar) {
        wireToolBarButton(mainToolBar->getExportButton(), renderAction, SLOT(onExportDrawingActionTriggered()),
                          false);
        connectCommand(mainToolBar->getGridButton(), SIGNAL(clicked(bool)),
                       SLOT(onEnableGridButtonActionTriggered()));
        connectCommand(mainToolBar->getSnapButton(), SIGNAL(clicked(bool)),
                       SLOT(onEnableSnapToGridButtonActionTriggered()));
    }
}

void CRenderWindow::createAnimationMenu()
{
    QMenu* menu = menuBar->addMenu(tr("&Animation"));
    const TipKind tip = TipKind::Tool;

    addMenuAction(menu, tr("&Render"), keys("F12"), tr("Render animation to file"), TipKind::Status,
                  SLOT(onExportAnimationActionTriggered()));
    menu->addSeparator();
    animationPlayAction = addMenuAction(menu, tr("Play"), keys("Space"), tr("Play animation"), tip,
                                        SLOT(playOrStop()));
    animationStopPlayAction = addMenuAction(menu, tr("Stop"), QKeySequence(), tr("Stop animation"), tip,
                                            SLOT(stop()));
    animationRewindPlayAction = addMenuAction(menu, tr("Go to beginning"), keys("Home"),
                                              tr("Go to the beginning of animation"), tip, SLOT(goToBeginning()));
    animationGoToEndAction = addMenuAction(menu, tr("Go to end"), keys("End"), tr("Go to the end of animation"), tip,
                                           SLOT(goToEnd()));
    menu->addSeparator();
    animationSetCopyStartAction =
        addMenuAction(menu, tr("Set copy start"), keys("F9"), tr("Set where animation frames copy should start"), tip,
                      SLOT(defineSelectedToFrameIn()));
    animationSetCopyStopAction =
        addMenuAction(menu, tr("Set copy stop"), keys("F10"), tr("Set where animation frames copy should stop"), tip,
                      SLOT(defineSelectedToFrameOut()));
    animationCopyAction = addMenuAction(
        menu, tr("Past animation"), keys("F11"),
        tr("Past animation frames previously defined with F9 and F10 to current frame"), tip,
        SLOT(copyFrameInAndFrameOutToCurrentFrame(bool)));
    animationReverseCopyAction = addMenuAction(
        menu, tr("Past animation in reverse"), keys("Ctrl+F3"),
        tr("Past animation frames previously defined with F9 and F10 to current frame in reverse way"), tip,
        SLOT(reverseCopyFrameInAndFrameOutToCurrentFrame(bool)));
    animationMoveAction = addMenuAction(
        menu, tr("Move animation frames"), keys("Ctrl+F4"),
        tr("Move animation frames previously defined with F9 and F10 to current frame position"), tip,
        SLOT(moveFrameInAndFrameOutToCurrentFrame(bool)));
    animationInterpolateAction =
        addMenuAction(menu, tr("Interpolate animation frames"), keys("F2"),
                      tr("Interpolates animation between keyframes or timeline selection"), tip,
                      SLOT(interpolateToCurrentFrame()));
    menu->addSeparator();
    animationInvalidateToBackAction =
        addMenuAction(menu, tr("Hide all selected objects on back frames"), keys("Ctrl+F6"),
                      tr("Hide all selected objects on back frames(or inside timeline selection)"), tip,
                      SLOT(invalidateSelectedToBackFrames()));
    animationFixToBackAction =
        addMenuAction(menu, tr("Show all selected objects on back frames"), keys("F6"),
                      tr("Show all selected objects on back frames(or inside timeline selection)"), tip,
                      SLOT(fixSelectedToBack()));
    animationFixToCurrentAction = addMenuAction(
        menu, tr("Show selected objects on current frame"), keys("F7"),
        tr("Show selected objects on current frame, copying last visible content of selected objects to it"), tip,
        SLOT(fixSelectedToCurrentFrame()));
    animationInvalidateCurrentAction =
        addMenuAction(menu, tr("Hide all selected objects on current frame"), keys("Ctrl+F7"),
                      tr("Hide all selected objects on current frame or frames in timeline selection"), tip,
                      SLOT(invalidateSelectedAtCurrentFrame()));
    animationFixTofrontAction =
        addMenuAction(menu, tr("Show all selected objects on front frames"), keys("F8"),
                      tr("Show all selected objects on front frames(or inside timeline selection)"), tip,
                      SLOT(fixSelectedToFront()));
    animationInvalidateToFrontAction =
        addMenuAction(menu, tr("Hide all selected objects on front frames"), keys("Ctrl+F8"),
                      tr("Hide all selected objects on front frames(or inside timeline selection)"), tip,
                      SLOT(invalidateSelectedToFrontFrames()));
}

void CRenderWindow::createObjectsMenu()
{
    QMenu* menu = menuBar->addMenu(tr("&Objects"));
    const TipKind tip = TipKind::Status;

    QAction* openClose = addMenuAction(menu, tr("&Open or close"), keys("Ctrl+E"), tr("Open or close objects"), tip,
                                       SLOT(onOpenCloseObjectsActionTriggered()));
    QAction* horizontal = addMenuAction(menu, tr("&Horizontally flip"), keys("F3"),
                                        tr("Horizontally flip all selected points"), tip,
                                        SLOT(onHorizontalInvertionActionTriggered()));
    QAction* vertical = addMenuAction(menu, tr("&Vertically flip"), keys("F4"),
                                      tr("Vertically flip all selected points"), tip,
                                      SLOT(onVerticalInvertionActionTriggered()));
    QAction* fill = addMenuAction(menu, tr("&Enable or disable background filling"), keys("Ctrl+T"),
                                  tr("Enable or disable selected objects backgrounds filling"), tip,
                                  SLOT(onFillUnfillObjectsActionTriggered()));
    QAction* smooth = addMenuAction(menu, tr("&Smooth"), keys("Ctrl+L"), tr("Smooth all selected points"), tip,
                                    SLOT(onSmoothActionTriggered()));
    QAction* simplify = addMenuAction(menu, tr("Simplifl&y"), keys("Ctrl+U"), tr("Simplifly all selected points"),
                                      tip, SLOT(onSimpliflyActionTriggered()));
    QAction* divide = addMenuAction(menu, tr("&Divide segments"), keys("Ctrl+D"), tr("Divide one selected segment"),
                                    tip, SLOT(onDivideActionTriggered()));
    QAction* spotlight = addMenuAction(menu, tr("&Spotlight"), keys("Alt+H"), tr("Enable or disable Spotlight"), tip,
                                       SLOT(onSpotlightActionTriggered()));
    // Alt+H is also the "&Help" menu's mnemonic; the spotlight keeps it.
    new CWindowKeyGuard(spotlight, this);
    QAction* freeze = addMenuAction(menu, tr("&Freeze/Unfreeze textures"), keys("Ctrl+P"),
                                    tr("Freeze/Unfreeze textures count used to render a line or curve"), tip,
                                    SLOT(onFreezeTexturesActionTriggered()));

    QMenu* layer = new QMenu(this);
    layer->setTitle(tr("Layer"));
    menu->addMenu(layer);
    addMenuAction(layer, tr("&Send to back"), keys("PgDown"), QString(), TipKind::None,
                  SLOT(onSendToBackActionTriggered()));
    addMenuAction(layer, tr("&Bring to front"), keys("PgUp"), QString(), TipKind::None,
                  SLOT(onBringToFrontActionTriggered()));
    addMenuAction(layer, tr("S&end to back of all others"), keys("Ctrl+PgDown"), QString(), TipKind::None,
                  SLOT(onSendToBackOfAllOthersActionTriggered()));
    addMenuAction(layer, tr("B&ring to front of all others"), keys("Ctrl+PgUp"), QString(), TipKind::None,
                  SLOT(onBringToFrontOfAllOthersActionTriggered()));
    addMenuAction(layer, tr("Se&nd to back of last selected object"), keys("Shift+PgDown"), QString(),
                  TipKind::None, SLOT(onSendToBackOfLastActionTriggered()));
    addMenuAction(layer, tr("Brin&g to front of last selected object"), keys("Shift+PgUp"), QString(),
                  TipKind::None, SLOT(onSendToFrontOfLastActionTriggered()));

    if (mainToolBar) {
        wireToolBarButton(mainToolBar->getOpenCloseButton(), openClose, SLOT(onOpenCloseObjectsActionTriggered()),
                          true);
        mainToolBar->getOpenCloseButton()->addAction(openClose);
        wireToolBarButton(mainToolBar->getHorizontalFlipButton(), horizontal,
                          SLOT(onHorizontalInvertionActionTriggered()), true);
        wireToolBarButton(mainToolBar->getVerticalFlipButton(), vertical, SLOT(onVerticalInvertionActionTriggered()),
                          true);
        wireToolBarButton(mainToolBar->getFillButton(), fill, SLOT(onFillUnfillObjectsActionTriggered()), true);
        wireToolBarButton(mainToolBar->getSmoothButton(), smooth, SLOT(onSmoothActionTriggered()), true);
        wireToolBarButton(mainToolBar->getSimplifyButton(), simplify, SLOT(onSimpliflyActionTriggered()), true);
        wireToolBarButton(mainToolBar->getDivideButton(), divide, SLOT(onDivideActionTriggered()), true);
        wireToolBarButton(mainToolBar->getSpotlightButton(), spotlight, SLOT(onSpotlightActionTriggered()), true);
        wireToolBarButton(mainToolBar->getFreezeButton(), freeze, SLOT(onFreezeTexturesActionTriggered()), true);
    }
}

void CRenderWindow::createHelpLessonsMenu()
{
    QMenu* menu = menuBar->addMenu(tr("&Help"));
    addMenuAction(menu, tr("&Help and Lessons"), keys("F1"), QString(), TipKind::None,
                  SLOT(onVeluminaHelpAndLessonsActionTriggered()));
    QAction* manual = addMenuAction(menu, tr("Online Manual"), QKeySequence(), QString(), TipKind::None, nullptr);
    connect(manual, &QAction::triggered, this, [this] { CWebLinks::OpenOrTell(CWebLinks::OnlineManual, this); });
    QMenu* tutorials = new QMenu(tr("Tutorials"), menu);
    menu->addMenu(tutorials);
    addMenuAction(tutorials, tr("&Illustration Tutorials"), QKeySequence(), QString(), TipKind::None,
                  SLOT(onIllustrationTutorialsActionTriggered()));
    addMenuAction(tutorials, tr("&Animation Tutorials"), QKeySequence(), QString(), TipKind::None,
                  SLOT(onAnimationTutorialsActionTriggered()));
}

void CRenderWindow::createAboutMenu()
{
    QMenu* menu = menuBar->addMenu(tr("&About"));
    addMenuAction(menu, tr("&About Velumina"), QKeySequence(), QString(), TipKind::None,
                  SLOT(onAboutVeluminaActionTriggered()));
    addMenuAction(menu, tr("About &Qt"), QKeySequence(), QString(), TipKind::None, SLOT(onAboutQtActionTriggered()));
    addMenuAction(menu, tr("&What's New In This Version"), QKeySequence(), QString(), TipKind::None,
                  SLOT(onWhatsNewInThisVersionActionTriggered()));
}

void CRenderWindow::groupSelectedPoints(bool locked)
{
    if (renderArea)
        renderArea->createGroupWithSelectedPoints(locked);
}

void CRenderWindow::createShortcuts()
{
    CVeluminaSettings* settings = CVeluminaSettings::Instance;
    auto shortcut = [this](const QString& text, const char* slot, QObject* target) {
        QShortcut* key = new QShortcut(QKeySequence(text, QKeySequence::NativeText), this);
        key->setContext(Qt::WindowShortcut);
        if (target == this)
            connectCommand(key, SIGNAL(activated()), slot);
        else if (target && !connect(key, SIGNAL(activated()), target, slot))
            qDebug("Shortcut %s has no command in this build", qPrintable(text));
        return key;
    };

    shortcut("Shift+F12", SLOT(onHarmonizeColors()), this);
    // The canvas's grouping takes an argument, so these two go through a
    // function object rather than a slot name.
    QShortcut* group = shortcut(settings ? settings->getShortcutForGroup() : QString("Ctrl+G"), nullptr, nullptr);
    QShortcut* groupLocked =
        shortcut(settings ? settings->getShortcutForGroupAndLock() : QString("Ctrl+Shift+G"), nullptr, nullptr);
    connect(group, &QShortcut::activated, this, [this] { groupSelectedPoints(false); });
    connect(groupLocked, &QShortcut::activated, this, [this] { groupSelectedPoints(true); });
    shortcut("L", SLOT(onLinefy()), this);
    shortcut("Ctrl+J", SLOT(onJoin()), this);
    shortcut("Shift+J", SLOT(onUnjoin()), this);
    liveShapeShortcuts.clear();
    liveShapeShortcuts.append(shortcut("Alt+1", SLOT(onLiveShapeActivatorShortCut()), this));
    liveShapeShortcuts.append(shortcut("Alt+2", SLOT(onLiveShapeActivatorShortCut()), this));
    liveShapeShortcuts.append(shortcut("Alt+3", SLOT(onLiveShapeActivatorShortCut()), this));
    shortcut("Left", SLOT(onPriorFrame()), this);
    shortcut("Right", SLOT(onNextFrame()), this);
    shortcut("Ctrl+Left", SLOT(onPriorKeyFrame()), this);
    shortcut("Ctrl+Right", SLOT(onNextKeyFrame()), this);
    shortcut("Ctrl+F2", SLOT(insertKeyFrame()), this);
    shortcut("Shift+F5", SLOT(hookSelectedObjectsToAnimatedSegment()), this);
    shortcut("Shift+Ctrl+F5", SLOT(makeSelectedBrushesFollowParentObjects()), this);
    shortcut("Ctrl+B", SLOT(makeSelectBoneParentOfSelection()), this);
    shortcut("Shift+B", SLOT(unmakeSelectBoneParentOfSelection()), this);
    shortcut(settings ? settings->getShortcutForInsertFrames() : QString("Shift+Right"),
             SLOT(insertFrameOnCurrentFrameIndex()), this);
    shortcut(settings ? settings->getShortcutForRemoveFrames() : QString("Shift+Left"),
             SLOT(removeFrameOnCurrentFrameIndex()), this);
}
