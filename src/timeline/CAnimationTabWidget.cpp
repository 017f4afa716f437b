/*
 * Builds the animation side tab, a scrolled tool box with pages for frame range and rate,
 * playback, copying and frame content, and turns its widget signals into calls on the main window.
 * The constructor creates the pages, copies button tooltips from the main window's actions and
 * makes the connections; after that the class runs only from signals and resize events. Click
 * handlers hold no animation logic and pass the command on to CRenderWindow, while the frame rate
 * is written straight into the current document. Hovering over a copy, interpolate or frame
 * content button sets a preview action on the timeline, and leaving it sets the action back to
 * None. The window pointer is fetched anew in each handler and tested, so without a window the
 * commands do nothing.
 */
#include "timeline/CAnimationTabWidget.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <algorithm>

#include "audio/CAudioSampleViewer.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "shell/CHoverPushButtons.h"
#include "shell/CRenderWindow.h"
#include "shell/CSpinBox.h"
#include "shell/CToolBox.h"
#include "shell/CWidgetUtils.h"
#include "shell/ToolItem.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

// Points to the tab constructed last: the constructor overwrites it unconditionally, and the
// destructor clears it only if it still points to the tab being destroyed. It is null before the
// first tab exists, so users must test it.
CAnimationTabWidget* CAnimationTabWidget::Instance = nullptr;

namespace {

// May return null, so callers test the result before use.
CRenderWindow* mainWindow()
{
    return CRenderWindow::instance;
}

QWidget* addPage(CToolBox* box, const QString& title, const char* icon)
{
    auto* page = new QWidget();
    // The children are placed with fixed geometry and no layout, so the page gets no height from
    // them. 130 leaves room for the lowest row in use, the frame rate field, which ends at 80 + 25
    // = 105. A page with lower rows needs a larger value.
    page->setMinimumHeight(130);
    box->addItem(new ToolItem(title, page, QPixmap(QString::fromLatin1(icon))));
    return page;
}

// Places a label and its spin box on one row at height y. The caller connects the signals
// afterwards, so setting the range and value here triggers none of this tab's handlers.
CSpinBox* addField(QWidget* page, int y, const QString& label, int minimum, int maximum, int value)
{
    auto* text = new QLabel(label, page);
    text->setGeometry(10, y, 100, 25);
    auto* box = new CSpinBox(page);
    box->setGeometry(130, y, 170, 25);
    // The range must come before the value, because a spin box clamps to the range it has at that
    // moment. With the QSpinBox default of 0 to 99, the frame end of 100 would be cut to 99.
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

} // namespace

CAnimationTabWidget::CAnimationTabWidget(QWidget* parent)
    : QWidget(parent)
{
    Instance = this;

    scrollArea = new QScrollArea(this);
    // This size and the tool box size below are provisional, taken from the widget before it is
    // laid out; resizeEvent replaces both.
    scrollArea->setGeometry(0, 40, width(), height());
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The scroll area stretches the tool box to its viewport but never below the tool box's
    // minimum height. That minimum is what makes the content scroll when the tab is short.
    scrollArea->setWidgetResizable(true);
    scrollArea->setFocusPolicy(Qt::NoFocus);

    toolBox = new CToolBox();
    toolBox->setGeometry(0, 40, width(), height());
    toolBox->setMinimumHeight(height());
    // The scroll area takes ownership of the tool box, which was created without a parent.
    scrollArea->setWidget(toolBox);

    QWidget* properties = addPage(toolBox, tr("Properties"), ":images/animationProperties.png");
    QWidget* playControl = addPage(toolBox, tr("Play control"), ":images/btnPlayAnimation.png");
    QWidget* copyControl = addPage(toolBox, tr("Copy control"), ":images/btnCopyInAndOutToCurrent.png");
    QWidget* frameControl = addPage(toolBox, tr("Frame content control"), ":images/btnFixCurrentFrameToFront.png");
    toolBox->setUseTabStyle(false);

    // The initial values are in place before the handlers are connected, so
    // they never reach the document.
    frameStartSpinBox = addField(properties, 10, tr("Frame start"), 0, 2147483647, 0);
    frameStopSpinBox = addField(properties, 45, tr("Frame end"), 0, 2147483647, 100);
    // The minimum of 1 keeps the rate usable as a divisor for the frame interval and the duration.
    frameRateSpinBox = addField(properties, 80, tr("Frame rate"), 1, 120, 30);
    connect(frameStartSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &CAnimationTabWidget::onFrameStartChanged);
    connect(frameStopSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &CAnimationTabWidget::onFrameStopChanged);
    connect(frameRateSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &CAnimationTabWidget::onFrameRateChanged);

    // Read once for the tooltips below. If no window exists yet, the buttons are still built and
    // connected, but they stay without tooltips, since nothing here fills them in later.
    CRenderWindow* w = mainWindow();
    // Calls the given getter on the window through a member pointer, or yields null without a
    // window; addButton accepts null and skips the tooltip.
    auto action = [w](QAction* (CRenderWindow::*getter)() const) { return w ? (w->*getter)() : nullptr; };

    // The second and third arguments are the position in the row and the row's length, which
    // together decide the rounded corners. When adding a button to a row, change the length in all
    // calls for that row.
    CHoverPushButtons* play = addButton(playControl, 0, 3, ":images/btnPlayAnimation.png",
                                        action(&CRenderWindow::getAnimationPlayAction));
    CHoverPushButtons* stop = addButton(playControl, 1, 3, ":images/btnStopAnimation.png",
                                        action(&CRenderWindow::getAnimationStopPlayAction));
    CHoverPushButtons* rewind = addButton(playControl, 2, 3, ":images/btnRewindAnimation.png",
                                          action(&CRenderWindow::getAnimationRewindPlayAction));
    connect(play, &QPushButton::clicked, this, &CAnimationTabWidget::onPlayButtonClick);
    connect(stop, &QPushButton::clicked, this, &CAnimationTabWidget::onStopButtonClick);
    connect(rewind, &QPushButton::clicked, this, &CAnimationTabWidget::onRewindButtonClick);

    auto* syncLabel = new QLabel(tr("Sync to FPS"), playControl);
    // The label starts above the page's top edge on purpose of alignment: with a height of 40 its
    // centred text sits around y = 12, just above the frame that starts at 25.
    syncLabel->setGeometry(145, -8, 150, 40);
    auto* syncFrame = new QFrame(playControl);
    syncFrame->setObjectName("CToolBoxOptions");
    syncFrame->setGeometry(145, 25, 40, 40);
    syncToFpsButton = new QPushButton(syncFrame);
    syncToFpsButton->setGeometry(5, 5, 30, 30);
    syncToFpsButton->setCheckable(true);
    syncToFpsButton->setIcon(QIcon(":images/playSyncToFpsIcon.png"));
    syncToFpsButton->setFocusPolicy(Qt::NoFocus);
    CWidgetUtils::makeButtonBothRounded(syncToFpsButton);
    syncToFpsButton->setToolTip(tr("When enabled, animation is trully synched to fps, droping frames when frames "
                                   "rendering is slow or late"));
    // Checked means off: the style sheet draws a checked button dark.
    syncToFpsButton->setChecked(!(CVeluminaSettings::Instance && CVeluminaSettings::Instance->getPlayIsSynchedToFps()));
    // clicked, unlike toggled, is not emitted by setChecked, so showing the stored setting never
    // writes it back to the settings file.
    connect(syncToFpsButton, &QPushButton::clicked, this, &CAnimationTabWidget::onSyncToFpsButton);

    CHoverPushButtons* markIn = addButton(copyControl, 0, 6, ":images/btnMarkCopyFrameIn.png",
                                          action(&CRenderWindow::getAnimationSetCopyStartAction));
    CHoverPushButtons* markOut = addButton(copyControl, 1, 6, ":images/btnMarkCopyFrameOut.png",
                                           action(&CRenderWindow::getAnimationSetCopyStopAction));
    CHoverPushButtons* copy = addButton(copyControl, 2, 6, ":images/btnCopyInAndOutToCurrent.png",
                                        action(&CRenderWindow::getAnimationCopyAction));
    CHoverPushButtons* reverse = addButton(copyControl, 3, 6, ":images/btnReverseCopyInAndOutToCurrent.png",
                                           action(&CRenderWindow::getAnimationReverseCopyAction));
    CHoverPushButtons* move = addButton(copyControl, 4, 6, ":images/btnMoveInAndOutToCurrent.png",
                                        action(&CRenderWindow::getAnimationMoveAction));
    CHoverPushButtons* interpolate = addButton(copyControl, 5, 6, ":images/btnInterpolate.png",
                                               action(&CRenderWindow::getAnimationInterpolateAction));
    connect(markIn, &QPushButton::clicked, this, &CAnimationTabWidget::onMarkCopyInButtonClick);
    connect(markOut, &QPushButton::clicked, this, &CAnimationTabWidget::onMarkCopyOutButtonClick);
    connect(copy, &QPushButton::clicked, this, &CAnimationTabWidget::onCopyInAndOutToCurrentButtonClick);
    connect(reverse, &QPushButton::clicked, this, &CAnimationTabWidget::onReverseCopyInAndOutToCurrentButtonClick);
    connect(move, &QPushButton::clicked, this, &CAnimationTabWidget::onMoveInAndOutToCurrentButtonClick);
    connect(interpolate, &QPushButton::clicked, this, &CAnimationTabWidget::onInterpolateToCurrentButtonClick);
    // These three commands share one timeline preview, so they share one pair of hover handlers.
    for (CHoverPushButtons* button : {copy, reverse, move}) {
        connect(button, &CHoverPushButtons::onEnter, this, &CAnimationTabWidget::btnMoveCopyOrReverseToCurrentEnter);
        connect(button, &CHoverPushButtons::onLeave, this, &CAnimationTabWidget::btnMoveCopyOrReverseToCurrentLeave);
    }
    connect(interpolate, &CHoverPushButtons::onEnter, this, &CAnimationTabWidget::btnInterpolateToCurrentEnter);
    // Leaving only resets the preview to None, so interpolate can reuse the leave handler of the
    // copy group.
    connect(interpolate, &CHoverPushButtons::onLeave, this, &CAnimationTabWidget::btnMoveCopyOrReverseToCurrentLeave);

    invalidateToBackButton = addButton(frameControl, 0, 6, ":images/btnInvalidadeCurrentFrameToBack.png",
                                       action(&CRenderWindow::getAnimationInvalidateToBackAction));
    fixToBackButton = addButton(frameControl, 1, 6, ":images/btnFixCurrentFrameToBack.png",
                                action(&CRenderWindow::getAnimationFixToBackAction));
    fixToCurrentButton = addButton(frameControl, 2, 6, ":images/btnFixCurrentFrameToCurrent.png",
                                   action(&CRenderWindow::getAnimationFixToCurrentAction));
    invalidateCurrentButton = addButton(frameControl, 3, 6, ":images/btnInvalidateCurrentFrame.png",
                                        action(&CRenderWindow::getAnimationInvalidateCurrentAction));
    fixToFrontButton = addButton(frameControl, 4, 6, ":images/btnFixCurrentFrameToFront.png",
                                 action(&CRenderWindow::getAnimationFixTofrontAction));
    invalidateToFrontButton = addButton(frameControl, 5, 6, ":images/btnInvalidadeCurrentFrameToFront.png",
                                        action(&CRenderWindow::getAnimationInvalidateToFrontAction));

    // One row per frame content button, tying it to its click, enter and leave slots. The loop
    // below makes the connections, so a new button of this kind needs a row here. The rows copy
    // the button pointers, so the members must be assigned before this table is built.
    const struct {
        CHoverPushButtons* button;
        void (CAnimationTabWidget::*click)(bool);
        void (CAnimationTabWidget::*enter)();
        void (CAnimationTabWidget::*leave)();
    } frameButtons[] = {
        {invalidateToBackButton, &CAnimationTabWidget::onBtnInvalidadeCurrentFrameToBackClick,
         &CAnimationTabWidget::onBtnInvalidadeCurrentFrameToBackEnter,
         &CAnimationTabWidget::onBtnInvalidadeCurrentFrameToBackLeave},
        {fixToBackButton, &CAnimationTabWidget::onBtnFixCurrentFrameToBack,
         &CAnimationTabWidget::onBtnFixCurrentFrameToBackEnter, &CAnimationTabWidget::onBtnFixCurrentFrameToBackLeave},
        {fixToCurrentButton, &CAnimationTabWidget::onBtnFixCurrentFrameToCurrent,
         &CAnimationTabWidget::onBtnFixCurrentFrameToCurrentEnter,
         &CAnimationTabWidget::onBtnFixCurrentFrameToCurrentLeave},
        {invalidateCurrentButton, &CAnimationTabWidget::onBtnInvalidateCurrentFrame,
         &CAnimationTabWidget::onBtnInvalidateCurrentFrameEnter, &CAnimationTabWidget::onBtnInvalidateCurrentFrameLeave},
        {fixToFrontButton, &CAnimationTabWidget::onBtnFixCurrentFrameToFront,
         &CAnimationTabWidget::onBtnFixCurrentFrameToFrontEnter, &CAnimationTabWidget::onBtnFixCurrentFrameToFrontLeave},
        {invalidateToFrontButton, &CAnimationTabWidget::onBtnInvalidadeCurrentFrameToFront,
         &CAnimationTabWidget::onBtnInvalidadeCurrentFrameToFrontEnter,
         &CAnimationTabWidget::onBtnInvalidadeCurrentFrameToFrontLeave},
    };
    for (const auto& entry : frameButtons) {
        connect(entry.button, &QPushButton::clicked, this, entry.click);
        connect(entry.button, &CHoverPushButtons::onEnter, this, entry.enter);
        connect(entry.button, &CHoverPushButtons::onLeave, this, entry.leave);
    }
}

CAnimationTabWidget::~CAnimationTabWidget()
{
    // A later window must not reach a tab that is gone.
    if (Instance == this)
        Instance = nullptr;
}

// Creates one button of a row of joined buttons. Buttons are 30 wide and 30 apart, so they touch:
// position 0 starts at x = 15, and position 5 starts at 165 and ends at 195. Only the outer ends
// of the row are rounded. Position 0 is tested first, so a row of one button would be rounded on
// the left only.
CHoverPushButtons* CAnimationTabWidget::addButton(QWidget* page, int position, int count, const char* icon,
                                                  QAction* tipFrom)
{
    auto* button = new CHoverPushButtons(page);
    button->setGeometry(15 + 30 * position, 30, 30, 30);
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setIconSize(QSize(25, 25));
    button->setFocusPolicy(Qt::NoFocus);
    button->setCheckable(false);
    if (position == 0)
        CWidgetUtils::makeButtonLeftRounded(button);
    else if (position == count - 1)
        CWidgetUtils::makeButtonRightRounded(button);
    else
        CWidgetUtils::makeButtonNoRounded(button);
    // The text is copied once, as the action's tooltip, a tab and its shortcut, so a later change
    // to the action does not show here. PortableText gives the same spelling on all platforms,
    // such as "Ctrl+C".
    if (tipFrom)
        button->setToolTip(tipFrom->toolTip() + "\t" + tipFrom->shortcut().toString(QKeySequence::PortableText));
    return button;
}

// Fits the tool box to the total height of its items and the scroll area to the tab, with margins
// of 10 at the top and right. A tab 320 wide and 400 high gets a scroll area of 310 by 390.
void CAnimationTabWidget::resizeEvent(QResizeEvent* event)
{
    event->accept();
    const int itemsHeight = toolBox->getTotalItemsHeight();
    toolBox->setGeometry(0, 10, width(), itemsHeight);
    // Without this minimum the resizable scroll area would squeeze the tool box into the viewport
    // instead of scrolling to the lower items.
    toolBox->setMinimumHeight(itemsHeight);
    scrollArea->setGeometry(0, 10, width() - 10, height() - 10);
}

// ---------------------------------------------------------------------------
// Properties

void CAnimationTabWidget::onFrameStartChanged(int value)
{
    CRenderWindow* w = mainWindow();
    // A true result means the window took the value, so the box keeps what was entered. Otherwise
    // the code below puts back the value the window holds: if 50 is refused while the start is 0,
    // the box returns to 0.
    if (!w || w->setCurrentFrameStart(value))
        return;
    // setValue would emit valueChanged and run this handler again from within itself. The earlier
    // blocking state is restored afterwards, rather than false, so a caller that had already
    // blocked the box keeps it blocked.
    const bool wasBlocked = frameStartSpinBox->blockSignals(true);
    frameStartSpinBox->setValue(w->getCurrentFrameStart());
    frameStartSpinBox->blockSignals(wasBlocked);
}

// Works as onFrameStartChanged does, for the last frame: a refused value is replaced by the
// window's own, with signals blocked meanwhile.
void CAnimationTabWidget::onFrameStopChanged(int value)
{
    CRenderWindow* w = mainWindow();
    if (!w || w->setCurrentFrameEnd(value))
        return;
    const bool wasBlocked = frameStopSpinBox->blockSignals(true);
    frameStopSpinBox->setValue(w->getCurrentFrameEnd());
    frameStopSpinBox->blockSignals(wasBlocked);
}

// Unlike the start and end, the rate is stored directly in the document and cannot be refused, so
// nothing is written back to the box.
void CAnimationTabWidget::onFrameRateChanged(int value)
{
    CDrawn* drawn = CTimelinePanel::CurrentDocument();
    if (!drawn)
        return;
    drawn->frameRate = std::max(1, value);
    // The audio viewer's duration depends on the rate, so it is updated with it. Frame end 100 at
    // 30 frames per second gives about 3.33 seconds; the casts matter, since integer division
    // would give 3. The frame start is not subtracted.
    if (CRenderWindow* w = mainWindow())
        if (CTimelinePanel* panel = w->getTimelinePanel())
            panel->getViewer()->setDuration(float(drawn->frameEnd) / float(drawn->frameRate));
}

// ---------------------------------------------------------------------------
// Player

void CAnimationTabWidget::onPlayButtonClick(bool)
{
    // Passes the time per frame in whole milliseconds, cut down and not rounded: a rate of 30
    // gives 33, 24 gives 41 and 120 gives 8. The rate comes from the spin box, not from the
    // document.
    if (CRenderWindow* w = mainWindow())
        w->play(double(int(1000.0f / float(std::max(1, frameRateSpinBox->value())))));
}

void CAnimationTabWidget::onStopButtonClick(bool)
{
    if (CRenderWindow* w = mainWindow())
        w->stop();
}

void CAnimationTabWidget::onRewindButtonClick(bool)
{
    if (CRenderWindow* w = mainWindow())
        w->goToBeginning();
}

// The button is inverted, as in the constructor: checked stores false, unchecked stores true. Both
// places must change together. The setting is saved at once, and the window's audio alert is
// updated after it has been stored.
void CAnimationTabWidget::onSyncToFpsButton(bool checked)
{
    if (CVeluminaSettings* settings = CVeluminaSettings::Instance) {
        settings->setPlayIsSynchedToFps(!checked);
        settings->saveToFile();
    }
    if (CRenderWindow* w = mainWindow())
        w->updateAlertOnAudioViewer();
}

// ---------------------------------------------------------------------------
// Frame-range and visibility commands

void CAnimationTabWidget::onMarkCopyInButtonClick(bool)
{
    // The bool that clicked delivers is ignored in this and the following handlers; their buttons
    // are not checkable, so it carries no state.
    if (CRenderWindow* w = mainWindow())
        w->defineSelectedToFrameIn();
}

void CAnimationTabWidget::onMarkCopyOutButtonClick(bool)
{
    if (CRenderWindow* w = mainWindow())
        w->defineSelectedToFrameOut();
}

void CAnimationTabWidget::onCopyInAndOutToCurrentButtonClick(bool)
{
    if (CRenderWindow* w = mainWindow())
        w->copyFrameInAndFrameOutToCurrentFrame(false);
}

void CAnimationTabWidget::onReverseCopyInAndOutToCurrentButtonClick(bool)
{
    if (CRenderWindow* w = mainWindow())
        w->reverseCopyFrameInAndFrameOutToCurrentFrame(false);
}

void CAnimationTabWidget::onMoveInAndOutToCurrentButtonClick(bool)
{
    if (CRenderWindow* w = mainWindow())
        w->moveFrameInAndFrameOutToCurrentFrame(false);
}

void CAnimationTabWidget::onInterpolateToCurrentButtonClick(bool)
{
    if (CRenderWindow* w = mainWindow())
        w->interpolateToCurrentFrame();
}

void CAnimationTabWidget::onStretchInterpolateToCurrentButtonClick(bool)
{
    if (CRenderWindow* w = mainWindow())
        w->strechInterpolateToCurrentFrame();
}

void CAnimationTabWidget::onBtnInvalidadeCurrentFrameToBackClick(bool)
{
    if (CRenderWindow* w = mainWindow())
        w->invalidateSelectedToBackFrames();
}

void CAnimationTabWidget::onBtnFixCurrentFrameToBack(bool)
{
    if (CRenderWindow* w = mainWindow())
        w->fixSelectedToBackFrames(false);
}

void CAnimationTabWidget::onBtnFixCurrentFrameToCurrent(bool)
{
    if (CRenderWindow* w = mainWindow())
        w->fixSelectedToCurrentFrame();
}

void CAnimationTabWidget::onBtnInvalidateCurrentFrame(bool)
{
    if (CRenderWindow* w = mainWindow())
        w->invalidateSelectedAtCurrentFrame();
}

void CAnimationTabWidget::onBtnFixCurrentFrameToFront(bool)
{
    if (CRenderWindow* w = mainWindow())
        w->fixSelectedToFrontFrames(true, false);
}

void CAnimationTabWidget::onBtnInvalidadeCurrentFrameToFront(bool)
{
    if (CRenderWindow* w = mainWindow())
        w->invalidateSelectedToFrontFrames();
}

// ---------------------------------------------------------------------------
// Previews on the ruler

void CAnimationTabWidget::preview(int value)
{
    // The value must be one of the ETimelineAction enumerators, as it is cast without a check. The
    // timeline is given one action at a time, so a button's leave has to arrive before the next
    // button's enter; in the other order, None would wipe out the new preview.
    CRenderWindow* w = mainWindow();
    if (w && w->getTimelinePanel())
        w->getTimelinePanel()->getTimeline()->setAction(CTimelineWidget::ETimelineAction(value));
}

// Serves copy, reverse copy and move alike; the preview does not tell them apart.
void CAnimationTabWidget::btnMoveCopyOrReverseToCurrentEnter()
{
    preview(CTimelineWidget::CopyReverseOrMove);
}

void CAnimationTabWidget::btnMoveCopyOrReverseToCurrentLeave()
{
    preview(CTimelineWidget::None);
}

// Has no leave slot of its own; btnMoveCopyOrReverseToCurrentLeave ends this preview.
void CAnimationTabWidget::btnInterpolateToCurrentEnter()
{
    preview(CTimelineWidget::Interpolate);
}

void CAnimationTabWidget::onBtnInvalidadeCurrentFrameToBackEnter()
{
    preview(CTimelineWidget::InvalidateToBack);
}

// Each frame content button has its own leave slot, as the constructor's table expects one per
// row, though all of them set None.
void CAnimationTabWidget::onBtnInvalidadeCurrentFrameToBackLeave()
{
    preview(CTimelineWidget::None);
}

void CAnimationTabWidget::onBtnFixCurrentFrameToBackEnter()
{
    preview(CTimelineWidget::FixToBack);
}

void CAnimationTabWidget::onBtnFixCurrentFrameToBackLeave()
{
    preview(CTimelineWidget::None);
}

void CAnimationTabWidget::onBtnFixCurrentFrameToCurrentEnter()
{
    preview(CTimelineWidget::FixToCurrent);
}

void CAnimationTabWidget::onBtnFixCurrentFrameToCurrentLeave()
{
    preview(CTimelineWidget::None);
}

void CAnimationTabWidget::onBtnInvalidateCurrentFrameEnter()
{
    preview(CTimelineWidget::InvalidateCurrent);
}

void CAnimationTabWidget::onBtnInvalidateCurrentFrameLeave()
{
    preview(CTimelineWidget::None);
}

void CAnimationTabWidget::onBtnFixCurrentFrameToFrontEnter()
{
    preview(CTimelineWidget::FixToFront);
}

void CAnimationTabWidget::onBtnFixCurrentFrameToFrontLeave()
{
    preview(CTimelineWidget::None);
}

// The click handler does not touch the preview, so after a click this tab leaves it set until the
// pointer leaves the button.
void CAnimationTabWidget::onBtnInvalidadeCurrentFrameToFrontEnter()
{
    preview(CTimelineWidget::InvalidateToFront);
}

void CAnimationTabWidget::onBtnInvalidadeCurrentFrameToFrontLeave()
{
    preview(CTimelineWidget::None);
}
