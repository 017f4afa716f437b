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

// Turns the key texts of the menu tables into sequences. Each combination may be used once among
// the window's menus and shortcuts: Qt treats a doubled key as ambiguous and does not trigger the
// action as usual.
QKeySequence keys(const char* text)
{
    return QKeySequence(QString::fromLatin1(text), QKeySequence::NativeText);
}

} // namespace

// For commands without an argument; the checked flag sent by the action is dropped. A null command
// is allowed and gives an entry without a connection, which the caller can then wire itself.
QAction* CRenderWindow::addMenuAction(QMenu* menu, const QString& text, const QKeySequence& key, const QString& tip,
                                      TipKind tipKind, Command command)
{
    QAction* action = newMenuAction(menu, text, key, tip, tipKind);
    if (command)
        connect(action, &QAction::triggered, this, command);
    return action;
}

// For commands that take a bool, which receives the action's checked flag. The actions built by
// newMenuAction are not checkable, so the value is false. Unlike the other overload this one
// connects without a test and needs a real command.
QAction* CRenderWindow::addMenuAction(QMenu* menu, const QString& text, const QKeySequence& key, const QString& tip,
                                      TipKind tipKind, CheckedCommand command)
{
    QAction* action = newMenuAction(menu, text, key, tip, tipKind);
    connect(action, &QAction::triggered, this, command);
    return action;
}

// The common part of both addMenuAction overloads: it builds the entry and appends it, leaving the
// connection to them. Entries therefore appear in the order of the calls.
QAction* CRenderWindow::newMenuAction(QMenu* menu, const QString& text, const QKeySequence& key, const QString& tip,
                                      TipKind tipKind)
{
    // The window is the parent, not the menu, so the action lives as long as the window even if
    // the menu goes first.
    QAction* action = new QAction(text, this);
    // An empty sequence means the entry has no key, as with the SVG import.
    if (!key.isEmpty())
        action->setShortcut(key);
    // The kind decides where the tip lands: the status bar or a tool tip. For TipKind::None it is
    // ignored, which is why those callers pass an empty string.
    if (tipKind == TipKind::Status)
        action->setStatusTip(tip);
    else if (tipKind == TipKind::Tool)
        action->setToolTip(tip);
    menu->addAction(action);
    return action;
}

// Connects the button to the command itself instead of triggering the action. The two stay
// independent: disabling the action does not disable the button. A missing button or action is
// skipped silently.
void CRenderWindow::wireToolBarButton(QPushButton* button, QAction* action, Command command, bool withShortcut)
{
    if (!button || !action)
        return;
    connect(button, &QPushButton::clicked, this, command);
    // The text is taken from the status tip, so the action has to be made with TipKind::Status or
    // the button's tip lacks its description. For New it reads "Creates a new drawing Ctrl+N". It
    // is built once, so a key changed later does not show up in it.
    if (withShortcut)
        button->setToolTip(action->statusTip() + " " + action->shortcut().toString(QKeySequence::PortableText));
    else
        button->setToolTip(action->statusTip());
}

void CRenderWindow::createMenuBar()
{
    // Assigned before the menus are made, because each create method adds to this member without
    // testing it.
    menuBar = new QMenuBar(this);
    menuBar->setObjectName("MenuBar");
    // The calls fix the order of the menus from left to right. All of them come before the height
    // is measured below, since an empty bar would give a different size hint.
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

    // The returned actions of New, Open, Save and Save as are kept in locals because the tool bar
    // wiring at the end needs their tips and keys. The other entries need no handle.
    QAction* newAction = addMenuAction(menu, tr("&New"), keys("Ctrl+N"), tr("Creates a new drawing"), tip,
                                       &CRenderWindow::onNewDrawingActionTriggered);
    QAction* openAction = addMenuAction(menu, tr("&Open"), keys("Ctrl+O"), tr("Open a existing drawing from file"), tip,
                                        &CRenderWindow::onOpenDrawingActionTriggered);
    QAction* saveAction = addMenuAction(menu, tr("&Save"), keys("Ctrl+S"), tr("Save drawing to a file"), tip,
                                        &CRenderWindow::onSaveDrawingActionTriggered);
    // Without a desktop environment the standard Save As key is empty, and
    // Ctrl+Shift+S would reach Save.
    QKeySequence saveAsKey(QKeySequence::SaveAs);
    if (saveAsKey.isEmpty())
        saveAsKey = keys("Ctrl+Shift+S");
    QAction* saveAsAction = addMenuAction(menu, tr("S&ave as"), saveAsKey, tr("Save drawing as another file"), tip,
                                          &CRenderWindow::onSaveAsDrawingActionTriggered);
    // Made empty here and kept in a member, so that its entries can be filled in separately from
    // the rest of the menu.
    recentFilesMenu = new QMenu(tr("Recent &Files"), menu);
    menu->addMenu(recentFilesMenu);
    menu->addSeparator();
    addMenuAction(menu, tr("Impo&rt drawn"), keys("Shift+Ctrl+I"), tr("Import another drawn to yours"), tip,
                  &CRenderWindow::onImport);
    addMenuAction(menu, tr("Impor&t image"), keys("Shift+Ctrl+F8"), tr("Import an image to your drawn"), tip,
                  &CRenderWindow::onImportImage);
    // No key is given, so this entry is reached through the menu alone.
    addMenuAction(menu, tr("Import &svg file"), QKeySequence(), tr("Import an image to your drawn"), tip,
                  &CRenderWindow::onImportSvgFile);
    addMenuAction(menu, tr("Import audio sample"), QKeySequence(), tr("Import an audio file to your drawn"), tip,
                  &CRenderWindow::onImportAudioFile);
    addMenuAction(menu, tr("Export to shape library"), keys("Shift+Ctrl+E"),
                  tr("Export your drawn to Velumina shape library"), tip, &CRenderWindow::onExportShape);
    // Runs the same command as Render in the Drawing menu, which carries the key Ctrl+F12; a
    // change to that command affects both entries and the export button.
    addMenuAction(menu, tr("Export as png image"), QKeySequence(), tr("Import your drawn as png"), tip,
                  &CRenderWindow::onExportDrawingActionTriggered);
    menu->addSeparator();
    addMenuAction(menu, tr("&Exit"), keys("Ctrl+Q"), tr("Exit from Velumina"), tip,
                  &CRenderWindow::onExitActionTriggered);

    // The tool bar is optional, but it must exist before the menus are created: nothing here comes
    // back later to wire its buttons. The last argument adds the key to each button's tip.
    if (mainToolBar) {
        wireToolBarButton(mainToolBar->getNewButton(), newAction, &CRenderWindow::onNewDrawingActionTriggered, true);
        wireToolBarButton(mainToolBar->getOpenButton(), openAction, &CRenderWindow::onOpenDrawingActionTriggered, true);
        wireToolBarButton(mainToolBar->getSaveButton(), saveAction, &CRenderWindow::onSaveDrawingActionTriggered, true);
        wireToolBarButton(mainToolBar->getSaveAsButton(), saveAsAction, &CRenderWindow::onSaveAsDrawingActionTriggered,
                          true);
    }
}

void CRenderWindow::createEditMenu()
{
    QMenu* menu = menuBar->addMenu(tr("&Edit"));
    const TipKind tip = TipKind::Status;

    // The entries of this menu have no counterpart wired on the main tool bar here, so their
    // actions are not kept.
    addMenuAction(menu, tr("&Undo"), keys("Ctrl+Z"), tr("Undo last modifications"), tip,
                  &CRenderWindow::onUnduDrawingActionTriggered);
    menu->addSeparator();
    addMenuAction(menu, tr("&Copy"), keys("Ctrl+C"), tr("Copy selected shapes"), tip,
                  &CRenderWindow::onCopyDrawingActionTriggered);
    addMenuAction(menu, tr("&Past"), keys("Ctrl+V"), tr("Past shapes"), tip,
                  &CRenderWindow::onPastDrawingActionTriggered);
    addMenuAction(menu, tr("&Cut"), keys("Ctrl+X"), tr("Cut selected shapes"), tip,
                  &CRenderWindow::onCutDrawingActionTriggered);
    addMenuAction(menu, tr("&Delete"), keys("Delete"), tr("Delete selected points and shapes"), tip,
                  &CRenderWindow::onDeleteDrawingActionTriggered);
    menu->addSeparator();
    // As a shortcut of the window, Tab no longer moves the keyboard focus from widget to widget
    // while the shortcut is active.
    addMenuAction(menu, tr("&Edition mode"), keys("Tab"), tr("Switch to edition mode"), tip,
                  &CRenderWindow::onSwitchToEditDrawingActionTriggered);
    // The digits 1 to 3 choose the editing tool and 4 the keyframe range, while Shift with 1 to 3
    // chooses how the selector picks points. They are plain keys, so a new single-digit shortcut
    // elsewhere in the window would clash with them.
    addMenuAction(menu, tr("&Edit with Selector"), keys("1"), tr("Switch to edition mode with Selector"), tip,
                  &CRenderWindow::onSwitchToEditDrawingSelectorActionTriggered);
    addMenuAction(menu, tr("Edit with &Scissor"), keys("2"), tr("Switch to edition mode with Scissor"), tip,
                  &CRenderWindow::onSwitchToEditDrawingScissorActionTriggered);
    addMenuAction(menu, tr("Edit with &Eraser"), keys("3"), tr("Switch to edition mode with Eraser"), tip,
                  &CRenderWindow::onSwitchToEditDrawingEraserActionTriggered);
    addMenuAction(menu, tr("&Select using pointer"), keys("Shift+1"),
                  tr("Switch to edition mode with Selector using pointer"), tip,
                  &CRenderWindow::onSwitchToEditDrawingSelectorWithPointerActionTriggered);
    addMenuAction(menu, tr("&Select using circular area"), keys("Shift+2"),
                  tr("Switch to edition mode with Selector using circular area"), tip,
                  &CRenderWindow::onSwitchToEditDrawingSelectorWithCircularActionTriggered);
    addMenuAction(menu, tr("&Select using circular area and starts move"), keys("Shift+3"),
                  tr("Switch to edition mode with Selector using circular area and starts move"), tip,
                  &CRenderWindow::onSwitchToEditDrawingSelectorWithCircularMoveActionTriggered);
    // Belongs to the unshifted digits, continuing after Eraser on 3.
    addMenuAction(menu, tr("Edit keyframes range"), keys("4"),
                  tr("Switch to edition mode with keyframe range selection"), tip,
                  &CRenderWindow::onSwitchToEditDrawingKeyFrameRangeActionTriggered);
    menu->addSeparator();
    addMenuAction(menu, tr("&Preferences"), keys("F5"), tr("Show preferences dialog"), tip,
                  &CRenderWindow::onPreferencesActionTriggered);
}

void CRenderWindow::createDrawingMenu()
{
    QMenu* menu = menuBar->addMenu(tr("&Drawing"));
    const TipKind tip = TipKind::Status;

    // Kept for the export button below, which calls the same command.
    QAction* renderAction = addMenuAction(menu, tr("&Render"), keys("Ctrl+F12"), tr("Render drawing to image file"),
                                          tip, &CRenderWindow::onExportDrawingActionTriggered);
    addMenuAction(menu, tr("R&esize"), QKeySequence(), tr("Resize drawing or animation"), tip,
                  &CRenderWindow::showResizeDialog);
    addMenuAction(menu, tr("&Grid"), QKeySequence(), tr("Settings for Background Grid"), tip,
                  &CRenderWindow::showGridSettingsDialog);

    if (mainToolBar) {
        // Passes false, so the button's tip holds the description without the key, unlike the File
        // and Objects buttons.
        wireToolBarButton(mainToolBar->getExportButton(), renderAction, &CRenderWindow::onExportDrawingActionTriggered,
                          false);
        // The grid and snap buttons have no menu entry to borrow a tip from, so they are connected
        // directly. The Grid entry above opens the settings dialog, which is a different command
        // from the grid button's.
        connect(mainToolBar->getGridButton(), &QPushButton::clicked, this,
                &CRenderWindow::onEnableGridButtonActionTriggered);
        connect(mainToolBar->getSnapButton(), &QPushButton::clicked, this,
                &CRenderWindow::onEnableSnapToGridButtonActionTriggered);
    }
}

void CRenderWindow::createAnimationMenu()
{
    QMenu* menu = menuBar->addMenu(tr("&Animation"));
    // This menu uses tool tips, so wireToolBarButton could not take a description from these
    // actions; Render is the exception and passes TipKind::Status itself.
    const TipKind tip = TipKind::Tool;

    addMenuAction(menu, tr("&Render"), keys("F12"), tr("Render animation to file"), TipKind::Status,
                  &CRenderWindow::onExportAnimationActionTriggered);
    menu->addSeparator();
    // From here on the actions are stored in members instead of locals, so they remain reachable
    // after this method returns.
    animationPlayAction
        = addMenuAction(menu, tr("Play"), keys("Space"), tr("Play animation"), tip, &CRenderWindow::playOrStop);
    // Play on Space goes through playOrStop, so the keyboard needs no separate key for Stop.
    animationStopPlayAction
        = addMenuAction(menu, tr("Stop"), QKeySequence(), tr("Stop animation"), tip, &CRenderWindow::stop);
    animationRewindPlayAction
        = addMenuAction(menu, tr("Go to beginning"), keys("Home"), tr("Go to the beginning of animation"), tip,
                        &CRenderWindow::goToBeginning);
    animationGoToEndAction = addMenuAction(menu, tr("Go to end"), keys("End"), tr("Go to the end of animation"), tip,
                                           &CRenderWindow::goToEnd);
    menu->addSeparator();
    // F9 and F10 set the two marks that F11, Ctrl+F3 and Ctrl+F4 read. Those commands reset the
    // marks to -1 when done, so pasting the same range twice means setting it twice.
    animationSetCopyStartAction
        = addMenuAction(menu, tr("Set copy start"), keys("F9"), tr("Set where animation frames copy should start"), tip,
                        &CRenderWindow::defineSelectedToFrameIn);
    animationSetCopyStopAction
        = addMenuAction(menu, tr("Set copy stop"), keys("F10"), tr("Set where animation frames copy should stop"), tip,
                        &CRenderWindow::defineSelectedToFrameOut);
    // This command takes a bool, so the overload for checked commands is chosen and the flag
    // arrives as false. The menu therefore works on the selected points with markers, not on whole
    // objects frame by frame. The reverse and move entries below do the same.
    animationCopyAction = addMenuAction(menu, tr("Past animation"), keys("F11"),
                                        tr("Past animation frames previously defined with F9 and F10 to current frame"),
                                        tip, &CRenderWindow::copyFrameInAndFrameOutToCurrentFrame);
    animationReverseCopyAction
        = addMenuAction(menu, tr("Past animation in reverse"), keys("Ctrl+F3"),
                        tr("Past animation frames previously defined with F9 and F10 to current frame in reverse way"),
                        tip, &CRenderWindow::reverseCopyFrameInAndFrameOutToCurrentFrame);
    // Whether the source is hidden and the drawn markers travel along depends on two options in
    // the settings, not on this entry.
    animationMoveAction
        = addMenuAction(menu, tr("Move animation frames"), keys("Ctrl+F4"),
                        tr("Move animation frames previously defined with F9 and F10 to current frame position"), tip,
                        &CRenderWindow::moveFrameInAndFrameOutToCurrentFrame);
    // Uses the ruler's selection if there is one, then the outermost of two or more markers, then
    // the F9 and F10 marks, and finally the whole animation.
    animationInterpolateAction = addMenuAction(menu, tr("Interpolate animation frames"), keys("F2"),
                                               tr("Interpolates animation between keyframes or timeline selection"),
                                               tip, &CRenderWindow::interpolateToCurrentFrame);
    menu->addSeparator();
    // The six entries from here form pairs by key: F6, F7 and F8 show the selected objects on the
    // back, current and front frames, and the same key with Ctrl hides them there. Keep the
    // pairing when changing one of the keys.
    animationInvalidateToBackAction
        = addMenuAction(menu, tr("Hide all selected objects on back frames"), keys("Ctrl+F6"),
                        tr("Hide all selected objects on back frames(or inside timeline selection)"), tip,
                        &CRenderWindow::invalidateSelectedToBackFrames);
    animationFixToBackAction
        = addMenuAction(menu, tr("Show all selected objects on back frames"), keys("F6"),
                        tr("Show all selected objects on back frames(or inside timeline selection)"), tip,
                        &CRenderWindow::fixSelectedToBack);
    animationFixToCurrentAction = addMenuAction(
        menu, tr("Show selected objects on current frame"), keys("F7"),
        tr("Show selected objects on current frame, copying last visible content of selected objects to it"), tip,
        &CRenderWindow::fixSelectedToCurrentFrame);
    animationInvalidateCurrentAction
        = addMenuAction(menu, tr("Hide all selected objects on current frame"), keys("Ctrl+F7"),
                        tr("Hide all selected objects on current frame or frames in timeline selection"), tip,
                        &CRenderWindow::invalidateSelectedAtCurrentFrame);
    animationFixTofrontAction
        = addMenuAction(menu, tr("Show all selected objects on front frames"), keys("F8"),
                        tr("Show all selected objects on front frames(or inside timeline selection)"), tip,
                        &CRenderWindow::fixSelectedToFront);
    animationInvalidateToFrontAction
        = addMenuAction(menu, tr("Hide all selected objects on front frames"), keys("Ctrl+F8"),
                        tr("Hide all selected objects on front frames(or inside timeline selection)"), tip,
                        &CRenderWindow::invalidateSelectedToFrontFrames);
}

void CRenderWindow::createObjectsMenu()
{
    QMenu* menu = menuBar->addMenu(tr("&Objects"));
    const TipKind tip = TipKind::Status;

    // The nine actions down to the texture freezing are kept in locals for the tool bar buttons
    // wired at the end of this method.
    QAction* openClose = addMenuAction(menu, tr("&Open or close"), keys("Ctrl+E"), tr("Open or close objects"), tip,
                                       &CRenderWindow::onOpenCloseObjectsActionTriggered);
    QAction* horizontal
        = addMenuAction(menu, tr("&Horizontally flip"), keys("F3"), tr("Horizontally flip all selected points"), tip,
                        &CRenderWindow::onHorizontalInvertionActionTriggered);
    QAction* vertical
        = addMenuAction(menu, tr("&Vertically flip"), keys("F4"), tr("Vertically flip all selected points"), tip,
                        &CRenderWindow::onVerticalInvertionActionTriggered);
    // The flips on F3 and F4 above share their keys with Ctrl+F3 and Ctrl+F4 in the Animation
    // menu; the modifier keeps them apart, so dropping it there would clash.
    QAction* fill = addMenuAction(menu, tr("&Enable or disable background filling"), keys("Ctrl+T"),
                                  tr("Enable or disable selected objects backgrounds filling"), tip,
                                  &CRenderWindow::onFillUnfillObjectsActionTriggered);
    QAction* smooth = addMenuAction(menu, tr("&Smooth"), keys("Ctrl+L"), tr("Smooth all selected points"), tip,
                                    &CRenderWindow::onSmoothActionTriggered);
    QAction* simplify = addMenuAction(menu, tr("Simplifl&y"), keys("Ctrl+U"), tr("Simplifly all selected points"), tip,
                                      &CRenderWindow::onSimpliflyActionTriggered);
    QAction* divide = addMenuAction(menu, tr("&Divide segments"), keys("Ctrl+D"), tr("Divide one selected segment"),
                                    tip, &CRenderWindow::onDivideActionTriggered);
    QAction* spotlight = addMenuAction(menu, tr("&Spotlight"), keys("Alt+H"), tr("Enable or disable Spotlight"), tip,
                                       &CRenderWindow::onSpotlightActionTriggered);
    // Alt+H is also the "&Help" menu's mnemonic; the spotlight keeps it.
    new CWindowKeyGuard(spotlight, this);
    // Reaches freezeSelectedMeshesBrushes through its slot and toggles: running it twice on the
    // same objects releases their textures again.
    QAction* freeze = addMenuAction(menu, tr("&Freeze/Unfreeze textures"), keys("Ctrl+P"),
                                    tr("Freeze/Unfreeze textures count used to render a line or curve"), tip,
                                    &CRenderWindow::onFreezeTexturesActionTriggered);

    // The submenu is a child of the window and is attached to the Objects menu separately; its
    // title is what the parent menu shows.
    QMenu* layer = new QMenu(this);
    layer->setTitle(tr("Layer"));
    menu->addMenu(layer);
    // The keys follow one scheme: PgDown goes to the back and PgUp to the front, alone for the
    // plain command, with Ctrl past all others, and with Shift relative to the last selected
    // object. There are no tips, hence the empty strings.
    addMenuAction(layer, tr("&Send to back"), keys("PgDown"), QString(), TipKind::None,
                  &CRenderWindow::onSendToBackActionTriggered);
    addMenuAction(layer, tr("&Bring to front"), keys("PgUp"), QString(), TipKind::None,
                  &CRenderWindow::onBringToFrontActionTriggered);
    addMenuAction(layer, tr("S&end to back of all others"), keys("Ctrl+PgDown"), QString(), TipKind::None,
                  &CRenderWindow::onSendToBackOfAllOthersActionTriggered);
    addMenuAction(layer, tr("B&ring to front of all others"), keys("Ctrl+PgUp"), QString(), TipKind::None,
                  &CRenderWindow::onBringToFrontOfAllOthersActionTriggered);
    addMenuAction(layer, tr("Se&nd to back of last selected object"), keys("Shift+PgDown"), QString(), TipKind::None,
                  &CRenderWindow::onSendToBackOfLastActionTriggered);
    // The method is named Send, not Bring like its neighbours, but it is the front half of the
    // Shift pair.
    addMenuAction(layer, tr("Brin&g to front of last selected object"), keys("Shift+PgUp"), QString(), TipKind::None,
                  &CRenderWindow::onSendToFrontOfLastActionTriggered);

    // Here too the tool bar must already exist. Each call repeats the command given to the menu
    // entry, so replacing one means replacing the other, or button and menu drift apart.
    if (mainToolBar) {
        wireToolBarButton(mainToolBar->getOpenCloseButton(), openClose,
                          &CRenderWindow::onOpenCloseObjectsActionTriggered, true);
        // This button also gets the action itself in its own action list, in addition to the click
        // connection that the others have.
        mainToolBar->getOpenCloseButton()->addAction(openClose);
        wireToolBarButton(mainToolBar->getHorizontalFlipButton(), horizontal,
                          &CRenderWindow::onHorizontalInvertionActionTriggered, true);
        wireToolBarButton(mainToolBar->getVerticalFlipButton(), vertical,
                          &CRenderWindow::onVerticalInvertionActionTriggered, true);
        wireToolBarButton(mainToolBar->getFillButton(), fill, &CRenderWindow::onFillUnfillObjectsActionTriggered, true);
        wireToolBarButton(mainToolBar->getSmoothButton(), smooth, &CRenderWindow::onSmoothActionTriggered, true);
        wireToolBarButton(mainToolBar->getSimplifyButton(), simplify, &CRenderWindow::onSimpliflyActionTriggered, true);
        wireToolBarButton(mainToolBar->getDivideButton(), divide, &CRenderWindow::onDivideActionTriggered, true);
        wireToolBarButton(mainToolBar->getSpotlightButton(), spotlight, &CRenderWindow::onSpotlightActionTriggered,
                          true);
        wireToolBarButton(mainToolBar->getFreezeButton(), freeze, &CRenderWindow::onFreezeTexturesActionTriggered,
                          true);
    }
}

void CRenderWindow::createHelpLessonsMenu()
{
    QMenu* menu = menuBar->addMenu(tr("&Help"));
    // The entries of this menu carry no tips, and F1 is its one key.
    addMenuAction(menu, tr("&Help and Lessons"), keys("F1"), QString(), TipKind::None,
                  &CRenderWindow::onVeluminaHelpAndLessonsActionTriggered);
    // The typed empty Command() selects the overload that accepts a missing command; a bare
    // nullptr would fit both overloads and not compile.
    QAction* manual = addMenuAction(menu, tr("Online Manual"), QKeySequence(), QString(), TipKind::None, Command());
    // Opening a link needs arguments, which a menu command cannot carry, so a function object
    // supplies them. Passing the window as context ends the connection when the window is
    // destroyed.
    connect(manual, &QAction::triggered, this, [this] { CWebLinks::OpenOrTell(CWebLinks::OnlineManual, this); });
    // Parented to the Help menu, so it is deleted along with it.
    QMenu* tutorials = new QMenu(tr("Tutorials"), menu);
    menu->addMenu(tutorials);
    addMenuAction(tutorials, tr("&Illustration Tutorials"), QKeySequence(), QString(), TipKind::None,
                  &CRenderWindow::onIllustrationTutorialsActionTriggered);
    addMenuAction(tutorials, tr("&Animation Tutorials"), QKeySequence(), QString(), TipKind::None,
                  &CRenderWindow::onAnimationTutorialsActionTriggered);
}

void CRenderWindow::createAboutMenu()
{
    QMenu* menu = menuBar->addMenu(tr("&About"));
    addMenuAction(menu, tr("&About Velumina"), QKeySequence(), QString(), TipKind::None,
                  &CRenderWindow::onAboutVeluminaActionTriggered);
    addMenuAction(menu, tr("About &Qt"), QKeySequence(), QString(), TipKind::None,
                  &CRenderWindow::onAboutQtActionTriggered);
    // Its handler passes true to CWhatsNewDialog::Show, and there is no key for it, as for the
    // rest of this menu.
    addMenuAction(menu, tr("&What's New In This Version"), QKeySequence(), QString(), TipKind::None,
                  &CRenderWindow::onWhatsNewInThisVersionActionTriggered);
}

// Lets the two grouping shortcuts share one path that copes with a missing canvas; locked is
// handed on unchanged.
void CRenderWindow::groupSelectedPoints(bool locked)
{
    if (renderArea)
        renderArea->createGroupWithSelectedPoints(locked);
}

// Creates the keys that have no menu entry. It should run once per window: the QShortcut objects
// belong to the window and are not removed here, so a second run would double each key and make it
// ambiguous.
void CRenderWindow::createShortcuts()
{
    // May be null, in which case the four configurable keys fall back to the defaults written
    // beside them.
    CVeluminaSettings* settings = CVeluminaSettings::Instance;
    // Creates one key that works while this window is active and returns it, so callers can store
    // it or connect it themselves. With a null command the key does nothing until that happens.
    auto shortcut = [this](const QString& text, Command command) {
        QShortcut* key = new QShortcut(QKeySequence(text, QKeySequence::NativeText), this);
        key->setContext(Qt::WindowShortcut);
        if (command)
            connect(key, &QShortcut::activated, this, command);
        return key;
    };

    shortcut("Shift+F12", &CRenderWindow::onHarmonizeColors);
    // The canvas's grouping takes an argument, so these two go through a
    // function object.
    QShortcut* group = shortcut(settings ? settings->getShortcutForGroup() : QString("Ctrl+G"), nullptr);
    QShortcut* groupLocked
        = shortcut(settings ? settings->getShortcutForGroupAndLock() : QString("Ctrl+Shift+G"), nullptr);
    // The two keys differ only in the flag: Ctrl+G by default makes a plain group, Ctrl+Shift+G a
    // locked one.
    connect(group, &QShortcut::activated, this, [this] { groupSelectedPoints(false); });
    connect(groupLocked, &QShortcut::activated, this, [this] { groupSelectedPoints(true); });
    // A bare letter works here as a window shortcut, so it takes precedence over ordinary handling
    // of that key in the window.
    shortcut("L", &CRenderWindow::onLinefy);
    shortcut("Ctrl+J", &CRenderWindow::onJoin);
    shortcut("Shift+J", &CRenderWindow::onUnjoin);
    // All three keys call the same slot, which receives no argument, so their place in this list
    // is what tells them apart: Alt+1, Alt+2 and Alt+3 sit at 0, 1 and 2. Keep the order when
    // adding one.
    liveShapeShortcuts.clear();
    liveShapeShortcuts.append(shortcut("Alt+1", &CRenderWindow::onLiveShapeActivatorShortCut));
    liveShapeShortcuts.append(shortcut("Alt+2", &CRenderWindow::onLiveShapeActivatorShortCut));
    liveShapeShortcuts.append(shortcut("Alt+3", &CRenderWindow::onLiveShapeActivatorShortCut));
    // Plain arrows go by frame and Ctrl with an arrow by key frame, while Shift with an arrow is
    // the default for inserting and removing frames below.
    shortcut("Left", &CRenderWindow::onPriorFrame);
    shortcut("Right", &CRenderWindow::onNextFrame);
    shortcut("Ctrl+Left", &CRenderWindow::onPriorKeyFrame);
    shortcut("Ctrl+Right", &CRenderWindow::onNextKeyFrame);
    // Ctrl+F2 inserts a key frame, whereas F2 alone belongs to the interpolation entry of the
    // Animation menu.
    shortcut("Ctrl+F2", &CRenderWindow::insertKeyFrame);
    shortcut("Shift+F5", &CRenderWindow::hookSelectedObjectsToAnimatedSegment);
    shortcut("Shift+Ctrl+F5", &CRenderWindow::makeSelectedBrushesFollowParentObjects);
    // Ctrl+B and Shift+B are a pair: the second undoes the relation the first one makes.
    shortcut("Ctrl+B", &CRenderWindow::makeSelectBoneParentOfSelection);
    shortcut("Shift+B", &CRenderWindow::unmakeSelectBoneParentOfSelection);
    // The configured text is read at this moment. A key changed in the settings afterwards does
    // not reach the existing QShortcut by itself.
    shortcut(settings ? settings->getShortcutForInsertFrames() : QString("Shift+Right"),
             &CRenderWindow::insertFrameOnCurrentFrameIndex);
    shortcut(settings ? settings->getShortcutForRemoveFrames() : QString("Shift+Left"),
             &CRenderWindow::removeFrameOnCurrentFrameIndex);
}
