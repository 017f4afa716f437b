// The timeline panel's construction, layout and its player, frame and audio
// controls.
#include "timeline/CTimelinePanel.h"

#include <QAction>
#include <QCheckBox>
#include <QIcon>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabBar>
#include <QTabWidget>
#include <cmath>

#include "audio/CAudioDevice.h"
#include "audio/CAudioSampleViewer.h"
#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "shell/CRenderWindow.h"
#include "shell/CSlider.h"
#include "shell/CSpinBox.h"
#include "shell/CWidgetUtils.h"
#include "timeline/CTimelineWidget.h"

namespace {

// The checked box shows the audio-on picture, so checked means audible; onAudioOnOffStateChanged
// relies on the same sense when it mutes on Unchecked.
const char* const MuteBoxStyle =
    "QCheckBox {background-color: transparent;}QCheckBox::indicator {width:20px; height: 20px;}"
    "QCheckBox::indicator:checked {image:  url(:/images/audioOn.png);background-color: transparent; border: 0px;}"
    "QCheckBox::indicator:unchecked {image:  url(:/images/audioOff.png);background-color: transparent; border: "
    "0px;}";

// A button's tip from one of the main window's actions: its tool tip, a tab
// and its shortcut.
QString tipOf(QAction* action, QKeySequence::SequenceFormat format)
{
    // An empty tip lets the constructor build its buttons when there is no main window to take
    // actions from.
    if (!action)
        return QString();
    return action->toolTip() + "\t" + action->shortcut().toString(format);
}

qint64 frameRateOf(const CDrawn* drawn)
{
    // A missing document or a rate of zero or less counts as 1 frame per second. This keeps the
    // division in onPlayButtonClick away from zero and gives onAudioViewerNewPosition a usable
    // factor.
    return drawn && drawn->frameRate > 0 ? drawn->frameRate : 1;
}

} // namespace

// The main window's canvas takes precedence; the static pointer serves when there is no window or
// the window has no canvas yet. The result can still be null, so callers must test it.
CRenderArea* CTimelinePanel::CurrentCanvas()
{
    if (CRenderWindow::instance && CRenderWindow::instance->getRenderArea())
        return CRenderWindow::instance->getRenderArea();
    return CRenderArea::renderArea;
}

// Null means either no canvas or a canvas without a document. Callers fetch it again for each
// action instead of storing it, so they follow a change of document.
CDrawn* CTimelinePanel::CurrentDocument()
{
    CRenderArea* area = CurrentCanvas();
    return area ? area->getDrawn() : nullptr;
}

bool CTimelinePanel::HasWindowCommand(const char* slot)
{
    CRenderWindow* window = CRenderWindow::instance;
    // The slot is given as a full signature, such as "onImportAudioFile()", and looked up by text
    // at run time. Renaming the window's slot therefore still compiles here, but the lookup then
    // yields -1 and the command counts as absent.
    return window && window->metaObject()->indexOfSlot(QMetaObject::normalizedSignature(slot).constData()) >= 0;
}

bool CTimelinePanel::InvokeWindowCommand(const char* slot)
{
    if (!HasWindowCommand(slot))
        return false;
    QByteArray name(slot);
    // The lookup needs the signature but invokeMethod needs the bare name, so
    // "onUnloadAudioFile()" is cut to "onUnloadAudioFile". No arguments are passed on, which
    // limits this to slots callable without any.
    name.truncate(name.indexOf('('));
    return QMetaObject::invokeMethod(CRenderWindow::instance, name.constData());
}

QPushButton* CTimelinePanel::makeButton(const QString& icon, int iconSize, const QString& tip)
{
    auto* button = new QPushButton(this);
    // Without focus on click, pressing a button leaves the keyboard focus where it was. The object
    // name below is shared by all buttons made here, so it can style them as a group but cannot
    // identify one. Their geometry comes from resizeEvent.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCheckable(false);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setObjectName("TimelineButtons");
    button->setToolTip(tip);
    return button;
}

CTimelinePanel::CTimelinePanel(QWidget* parent)
    : QWidget(parent)
{
    // May be null. The tips and the enabled state of the audio menu items are read from the window
    // once, during construction, so the window's instance and actions have to exist beforehand for
    // them to be filled in.
    CRenderWindow* window = CRenderWindow::instance;

    // Created before the audio row because that row copies its zoom and scroll from it further
    // down.
    timeline = new CTimelineWidget(this);
    connect(timeline, &CTimelineWidget::onUpdateStatus, this, &CTimelinePanel::onTimelineUpdateStatus);

    viewer = new CAudioSampleViewer(this);
    connect(viewer, &CAudioSampleViewer::onNewPosition, this, &CTimelinePanel::onAudioViewerNewPosition);
    connect(viewer, &CAudioSampleViewer::onMouseDown, this, &CTimelinePanel::onAudioViewerMouseDown);
    connect(viewer, &CAudioSampleViewer::onMouseUp, this, &CTimelinePanel::onAudioViewerMouseUp);
    connect(viewer, &CAudioSampleViewer::onNewSamplePosition, this, &CTimelinePanel::onAudioSamplePositionChange);
    connect(viewer, &CAudioSampleViewer::onMenuImportAudio, this, &CTimelinePanel::onMenuImportAudio);
    connect(viewer, &CAudioSampleViewer::onMenuClearAudio, this, &CTimelinePanel::onMenuClearAudio);
    // Its import and clear items are the window's audio commands.
    const QList<QAction*> rowItems = viewer->getContextMenu()->actions();
    // The items are picked by position: the viewer's menu must hold import first and clear second,
    // and at() requires both to exist.
    rowItems.at(0)->setEnabled(HasWindowCommand("onImportAudioFile()"));
    rowItems.at(1)->setEnabled(HasWindowCommand("onUnloadAudioFile()"));
    // The row starts aligned with the ruler.
    viewer->setScaleAndScrollX(timeline->getZoom(), timeline->getScroll());

    volumeSlider = new CSlider(Qt::Horizontal, this);
    // The slider counts in percent, so 100 is unchanged volume and 300 is three times that. Its
    // value is set before the signal is connected, so building the panel does not call
    // onAudioVolumeSliderChange.
    volumeSlider->setRange(0, 300);
    volumeSlider->setValue(100);
    volumeSlider->setIsLineEditable(false);
    volumeSlider->setFocusPolicy(Qt::NoFocus);
    connect(volumeSlider, &QSlider::valueChanged, this, &CTimelinePanel::onAudioVolumeSliderChange);

    muteBox = new QCheckBox(this);
    muteBox->setFocusPolicy(Qt::NoFocus);
    muteBox->setIconSize(QSize(25, 25));
    muteBox->setToolTip(tr("Mute/Unmute audio"));
    // Checked ahead of the connection below, so the initial state does not reach the audio device.
    muteBox->setChecked(true);
    muteBox->setStyleSheet(MuteBoxStyle);
    connect(muteBox, &QCheckBox::stateChanged, this, &CTimelinePanel::onAudioOnOffStateChanged);

    const auto native = QKeySequence::NativeText;
    playButton = makeButton(":images/btnPlayAnimation.png", 25,
                            tipOf(window ? window->getAnimationPlayAction() : nullptr, native));
    stopButton = makeButton(":images/btnStopAnimation.png", 25,
                            tipOf(window ? window->getAnimationStopPlayAction() : nullptr, native));
    rewindButton = makeButton(":images/btnRewindAnimation.png", 25,
                              tipOf(window ? window->getAnimationRewindPlayAction() : nullptr, native));
    CWidgetUtils::makeButtonLeftRounded(playButton);
    CWidgetUtils::makeButtonNoRounded(stopButton);
    CWidgetUtils::makeButtonRightRounded(rewindButton);
    connect(playButton, &QPushButton::clicked, this, &CTimelinePanel::onPlayButtonClick);
    connect(stopButton, &QPushButton::clicked, this, &CTimelinePanel::onStopButtonClick);
    connect(rewindButton, &QPushButton::clicked, this, &CTimelinePanel::onRewindButtonClick);

    interpolateButton = makeButton(":images/btnInterpolate.png", 16,
                                   tipOf(window ? window->getAnimationInterpolateAction() : nullptr, native));
    CWidgetUtils::makeButtonRightRounded(interpolateButton);
    connect(interpolateButton, &QPushButton::clicked, this, &CTimelinePanel::onInterpolateButtonClick);

    currentFrameSpinBox = new CSpinBox(this);
    currentFrameSpinBox->setObjectName("currentFrameSpinBox");
    // The upper limit is the largest int, not the document's last frame;
    // onCurrentFrameSpinBoxChanged turns away values past frameEnd, and updateUI clamps to this
    // same range.
    currentFrameSpinBox->setRange(0, 2147483647);
    connect(currentFrameSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &CTimelinePanel::onCurrentFrameSpinBoxChanged);

    tracksTabs = new QTabWidget(this);
    // Adding the first tab makes it current and emits currentChanged. The slots are connected
    // afterwards, so they do not run while the panel is still half built.
    tracksTabs->addTab(new QWidget(), QIcon(":images/groupTrack.png"), "Default");
    tracksTabs->setTabsClosable(true);
    tracksTabs->setMovable(false);
    // This policy makes the widget emit customContextMenuRequested, which the panel needs to
    // handle the right click itself.
    tracksTabs->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tracksTabs, &QTabWidget::currentChanged, this, &CTimelinePanel::onTabTacksCurrentChanged);
    connect(tracksTabs, &QTabWidget::tabBarClicked, this, &CTimelinePanel::onTabTacksClicked);
    connect(tracksTabs, &QTabWidget::tabCloseRequested, this, &CTimelinePanel::onTabTacksCloseRequested);
    connect(tracksTabs, &QWidget::customContextMenuRequested, this,
            &CTimelinePanel::onTabCustomContextMenuRequested);
    connect(tracksTabs, &QTabWidget::tabBarDoubleClicked, this, &CTimelinePanel::onTabBarDoubleClicked);

    // The tab widget is the menu's parent and deletes it, so the panel must not.
    trackMenu = new QMenu(tracksTabs);
    QAction* rename = trackMenu->addAction(tr("Rename track"));
    connect(rename, &QAction::triggered, this, &CTimelinePanel::onTabTrackRenameActionTriggered);

    addTrackButton = makeButton(":images/trackIcon.png", 19, tr("Add new track"));
    addToTrackButton = makeButton(":images/addTotrackIcon.png", 19, tr("Add selected points to current track"));
    removeFromTrackButton =
        makeButton(":images/removeFromtrackIcon.png", 19, tr("Remove selected points from current track"));
    selectFromTrackButton =
        makeButton(":images/selectFromTrackIcon.png", 19, tr("Add track group points to selection"));
    unselectFromTrackButton =
        makeButton(":images/unselectFromTackIcon.png", 19, tr("Remove track group points from selection"));
    CWidgetUtils::makeButtonLeftRounded(addTrackButton);
    CWidgetUtils::makeButtonNoRounded(addToTrackButton);
    CWidgetUtils::makeButtonNoRounded(removeFromTrackButton);
    CWidgetUtils::makeButtonNoRounded(selectFromTrackButton);
    CWidgetUtils::makeButtonRightRounded(unselectFromTrackButton);
    connect(addTrackButton, &QPushButton::clicked, this, &CTimelinePanel::onAddTrackButtonClick);
    connect(addToTrackButton, &QPushButton::clicked, this, &CTimelinePanel::onAddToTrackGroupButtonClick);
    connect(removeFromTrackButton, &QPushButton::clicked, this, &CTimelinePanel::onRemoveFromTrackGroupButtonClick);
    connect(selectFromTrackButton, &QPushButton::clicked, this, &CTimelinePanel::onSelectFromTrackButtonClick);
    connect(unselectFromTrackButton, &QPushButton::clicked, this, &CTimelinePanel::onUnselectFromTrackButtonClick);
}

void CTimelinePanel::resizeEvent(QResizeEvent* event)
{
    // The layout is done by hand. The left 90 pixels hold the controls, as five track buttons of
    // 18, three player buttons of 30, or a 60 pixel spin box beside a 30 pixel button. Only the
    // button heights taken from H / 4 follow the panel's height; at 100 they are 25, which ends
    // the player row at 75, just above the spin box at 78.
    const int W = width();
    const int H = height();
    tracksTabs->setGeometry(90, 0, W - 90, 24);
    muteBox->setGeometry(1, 25, 25, 24);
    volumeSlider->setGeometry(26, 30, 62, 15);
    // The audio row and the ruler below share the same left edge and width, which the common zoom
    // and scroll need for a frame to fall at the same x in both.
    viewer->setGeometry(90, 25, W - 90, 25);
    timeline->setGeometry(90, 50, W - 90, 50);
    timeline->update();
    QPushButton* trackButtons[] = {addTrackButton, addToTrackButton, removeFromTrackButton, selectFromTrackButton,
                                   unselectFromTrackButton};
    for (int i = 0; i < 5; ++i)
        trackButtons[i]->setGeometry(18 * i, 0, 18, H / 4);
    QPushButton* playerButtons[] = {playButton, stopButton, rewindButton};
    for (int i = 0; i < 3; ++i)
        playerButtons[i]->setGeometry(30 * i, 50, 30, H / 4);
    currentFrameSpinBox->setGeometry(0, 78, 60, 21);
    interpolateButton->setGeometry(60, 78, 30, 21);
    QWidget::resizeEvent(event);
}

void CTimelinePanel::updateUI()
{
    if (CDrawn* drawn = CurrentDocument()) {
        // With signals on, setValue would reach onCurrentFrameSpinBoxChanged and start another
        // goToFrame from a mere refresh. The earlier blocking state is put back, not simply
        // cleared, so a caller's own block survives.
        const bool wasBlocked = currentFrameSpinBox->blockSignals(true);
        // Clamping happens in 64 bits before the narrowing: frame 3000000000 shows as 2147483647
        // instead of wrapping to a negative number.
        currentFrameSpinBox->setValue(int(qBound<qint64>(0, drawn->currentFrame, 2147483647)));
        currentFrameSpinBox->blockSignals(wasBlocked);
    }
    update();
    timeline->update();
}

// ---------------------------------------------------------------------------
// Player and frame controls

void CTimelinePanel::onPlayButtonClick(bool)
{
    // The argument is the time per frame in whole milliseconds, with the fraction dropped: 24
    // frames per second gives 41.67 and so 41.0, and the fallback rate of 1 gives 1000.0.
    if (CRenderWindow::instance)
        CRenderWindow::instance->play(double(int(1000.0 / double(frameRateOf(CurrentDocument())))));
}

void CTimelinePanel::onStopButtonClick(bool)
{
    if (CRenderWindow::instance)
        CRenderWindow::instance->stop();
}

void CTimelinePanel::onRewindButtonClick(bool)
{
    if (CRenderWindow::instance)
        CRenderWindow::instance->goToBeginning();
}

void CTimelinePanel::onInterpolateButtonClick(bool)
{
    if (CRenderWindow::instance)
        CRenderWindow::instance->interpolateToCurrentFrame();
}

void CTimelinePanel::onCurrentFrameSpinBoxChanged(int value)
{
    CDrawn* drawn = CurrentDocument();
    // The last frame itself is accepted. A larger number is ignored without correcting the box,
    // which keeps showing it until updateUI next writes the current frame.
    if (!drawn || value < 0 || value > drawn->frameEnd || !CRenderWindow::instance)
        return;
    CRenderWindow::instance->goToFrame(value, true, true, true, true);
}

void CTimelinePanel::onTimelineUpdateStatus(QString message)
{
    if (CRenderWindow::instance)
        CRenderWindow::instance->setStatusMessage(message, 0, false);
}

// ---------------------------------------------------------------------------
// Audio

void CTimelinePanel::onAudioViewerNewPosition(float seconds)
{
    CDrawn* drawn = CurrentDocument();
    if (!drawn || !CRenderWindow::instance)
        return;
    // Rounds to the nearest frame instead of cutting off: 1.49 seconds at 24 frames per second is
    // 35.76 and selects frame 36.
    const long long frame = (long long)(std::round(seconds * float(frameRateOf(drawn))));
    CRenderWindow::instance->goToFrame(frame, false, true, true, true);
    CRenderWindow::instance->onTimelineSeekToFrame(double(frame));
}

void CTimelinePanel::onAudioViewerMouseDown(Qt::MouseButtons buttons)
{
    // The press is remembered because the release handler decides by it, not by its own argument.
    audioRowButtons = buttons;
    const bool scrubbing = CVeluminaSettings::Instance && CVeluminaSettings::Instance->getUseAudioScrubbing();
    // The comparison is exact, so left held together with another button does not start scrubbing.
    if (buttons == Qt::LeftButton && scrubbing && CAudioDevice::Device)
        viewer->setIsScrubingCursor(true);
}

void CTimelinePanel::onAudioViewerMouseUp(Qt::MouseButtons buttons)
{
    const bool scrubbing = CVeluminaSettings::Instance && CVeluminaSettings::Instance->getUseAudioScrubbing();
    // Tests the buttons stored at the press, so it has to come before the assignment below
    // replaces them.
    if (scrubbing && CAudioDevice::Device && audioRowButtons == Qt::LeftButton)
        viewer->setIsScrubingCursor(false);
    audioRowButtons = buttons;
}

// Both values go unused; the signal serves as a notice to commit the canvas's document.
void CTimelinePanel::onAudioSamplePositionChange(float, float)
{
    if (CRenderArea* area = CurrentCanvas())
        area->commitDrawn();
}

void CTimelinePanel::onMenuImportAudio()
{
    // The result is ignored: if the window has no such slot nothing happens, and the constructor
    // has already disabled the menu item in that case.
    InvokeWindowCommand("onImportAudioFile()");
}

void CTimelinePanel::onMenuClearAudio()
{
    InvokeWindowCommand("onUnloadAudioFile()");
}

void CTimelinePanel::onAudioVolumeSliderChange(int value)
{
    // A slider value of 150 becomes 1.5 and is shown as "vol 1.50x". The legend is refreshed even
    // when there is no audio device.
    const float volume = float(value) / 100.0f;
    if (CAudioDevice::Device)
        CAudioDevice::Device->setVolume(volume);
    volumeSlider->setLegend(QString::asprintf("vol %3.2fx", double(volume)), true);
}

void CTimelinePanel::onAudioOnOffStateChanged(int state)
{
    // Muting is passed on separately from the volume, so the slider keeps its value while the
    // sound is off.
    if (CAudioDevice::Device)
        CAudioDevice::Device->mute(state == Qt::Unchecked);
}
