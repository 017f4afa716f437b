/*
 * Keeps the view state of an audio row and turns pointer input into times. Row time is scrollX /
 * fps plus pixels over pixelsPerSecond, and the audio time is row time plus offset. Setters mark
 * the picture dirty and schedule a repaint; during playback a timer repaints as well. Seeks,
 * imports and clearing leave as signals for the owner to carry out, who then calls back through
 * setCurrentPosition, setSample or clear. The sample is used here but not deleted.
 */
#include "audio/CAudioSampleViewer.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <cmath>

#include "audio/CAudioDevice.h"
#include "audio/CAudioSample.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "timeline/CTimelinePanel.h"

namespace {

// Pointer coordinates are rounded to the nearest integer.
QPoint roundedPos(const QPointF& p)
{
    // Halves go up on both sides of zero: 2.5 becomes 3 and -1.5 becomes -1.
    return QPoint(int(std::floor(p.x() + 0.5)), int(std::floor(p.y() + 0.5)));
}

// The row's offset drag: the middle button alone, or the left one with Alt.
bool isOffsetDrag(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    // The button set is compared as a whole, so holding a second button ends the drag. Handlers
    // test this before the plain left button, which would otherwise claim Alt drags.
    return buttons == Qt::MiddleButton || (buttons == Qt::LeftButton && mods.testFlag(Qt::AltModifier));
}

} // namespace

CAudioSampleViewer::CAudioSampleViewer(QWidget* parent)
    : QWidget(parent)
{
    alertIcon = QPixmap(":images/alertIcon.png").scaled(20, 20, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QPixmap scrub(":images/audioOn.png");
    scrubbingCursor = new QCursor(scrub, scrub.width() / 2, scrub.height() / 2);
    connect(&repaintTimer, &QTimer::timeout, this, &CAudioSampleViewer::onAnimationUpdate);

    contextMenu = new QMenu(this);
    QAction* import = contextMenu->addAction(tr("Import audio sample"));
    connect(import, &QAction::triggered, this, &CAudioSampleViewer::onImportAudioSampleAction);
    QAction* clearAudio = contextMenu->addAction(tr("Clear audio"));
    connect(clearAudio, &QAction::triggered, this, &CAudioSampleViewer::onClearAudioSampleAction);
    QMenu* viewer = new QMenu(tr("Viewer"), contextMenu);
    defaultAction = viewer->addAction(tr("Default"));
    phasedAction = viewer->addAction(tr("Phased"));
    for (QAction* type : {defaultAction, phasedAction}) {
        type->setCheckable(true);
        connect(type, &QAction::triggered, this, &CAudioSampleViewer::onChangeViewerTypeAction);
    }
    contextMenu->addMenu(viewer);
    updateViewerTypeMenu();

    // Must come after the menu is built, because setViewerType updates both actions. It also
    // writes the mode back to the settings.
    if (CVeluminaSettings::Instance && !CVeluminaSettings::Instance->getIsAudioViewerUsingDefaultMode())
        setViewerType(PhasedViewer);
    updateToolTip();
}

CAudioSampleViewer::~CAudioSampleViewer()
{
    // A QCursor has no parent to delete it, unlike the menu, which goes with the widget.
    delete scrubbingCursor;
}

float CAudioSampleViewer::framesPerSecond() const
{
    const CDrawn* drawn = CTimelinePanel::CurrentDocument();
    // The fallback of 1 keeps the result positive, since callers divide by it.
    return drawn && drawn->frameRate > 0 ? float(drawn->frameRate) : 1.0f;
}

float CAudioSampleViewer::pixelsPerSecond() const
{
    // One frame is 10 pixels wide at scale 1, so 24 frames per second give 240 pixels per second.
    return 10.0f * scale * framesPerSecond();
}

float CAudioSampleViewer::timeAt(int x) const
{
    const float perSecond = pixelsPerSecond();
    // scrollX counts frames: with scroll 48, 24 frames per second, scale 1 and x 120 this is 2 +
    // 0.5 = 2.5 s. A zero scale leaves just the scroll part.
    return scrollX / framesPerSecond() + (perSecond > 0 ? float(x) / perSecond : 0.0f);
}

void CAudioSampleViewer::markDirty()
{
    dirty = true;
    update();
}

// ---------------------------------------------------------------------------
// State

void CAudioSampleViewer::setSample(CAudioSample* value)
{
    sample = value;
    dirty = true;
    updateToolTip();
}

void CAudioSampleViewer::setDuration(float seconds)
{
    duration = seconds;
    markDirty();
}

void CAudioSampleViewer::setSampleStartPosition(float seconds)
{
    // The sample itself is not moved; the new offset reaches it with the next play or
    // setCurrentPosition.
    offset = seconds;
    markDirty();
}

void CAudioSampleViewer::setScale(float zoom)
{
    scale = zoom;
    markDirty();
}

void CAudioSampleViewer::setScrollX(float scroll)
{
    scrollX = scroll;
    markDirty();
}

void CAudioSampleViewer::setScaleAndScrollX(float zoom, float scroll)
{
    scale = zoom;
    scrollX = scroll;
    markDirty();
}

void CAudioSampleViewer::setViewerType(const EViewerType& type)
{
    viewerType = type;
    dirty = true;
    update();
    updateToolTip();
    updateViewerTypeMenu();
    if (CVeluminaSettings* settings = CVeluminaSettings::Instance) {
        settings->setIsAudioViewerUsingDefaultMode(type == DefaultViewer);
        settings->saveToFile();
    }
}

void CAudioSampleViewer::updateViewerTypeMenu()
{
    // A click toggles a checkable action by itself, so choosing the current mode again would
    // uncheck it; setting both here restores exactly one mark. The earlier blocking state is put
    // back afterwards.
    const bool defaultBlocked = defaultAction->blockSignals(true);
    const bool phasedBlocked = phasedAction->blockSignals(true);
    defaultAction->setChecked(viewerType == DefaultViewer);
    phasedAction->setChecked(viewerType != DefaultViewer);
    defaultAction->blockSignals(defaultBlocked);
    phasedAction->blockSignals(phasedBlocked);
}

void CAudioSampleViewer::clear()
{
    // Unregistering comes first: once removeSample returns, the audio thread is out of the sample
    // and its owner may delete it.
    if (CAudioDevice::Device && sample)
        CAudioDevice::Device->removeSample(sample);
    sample = nullptr;
    duration = 0.0f;
    offset = 0.0f;
    dirty = true;
    updateToolTip();
}

void CAudioSampleViewer::setAlert(bool on, QString text)
{
    alert = on;
    alertMessage = std::move(text);
    updateToolTip();
}

void CAudioSampleViewer::updateToolTip()
{
    // An alert outranks the file name, and a sample that failed to decode reads as no audio. The
    // repaint at the end serves callers that only set the dirty flag.
    if (alert)
        setToolTip(alertMessage);
    else if (!sample || sample->error())
        setToolTip(tr("No audio loaded"));
    else
        setToolTip(tr("Audio from: ") + sample->getFilename());
    update();
}

// ---------------------------------------------------------------------------
// Playback and cursor

void CAudioSampleViewer::play()
{
    repaintTimer.start(100);
    if (sample) {
        sample->stop();
        // With cursor 0.5 and offset -2 the sample starts at -1.5, which it plays as a delay
        // before the first frame.
        sample->play(offset + cursor);
    }
}

void CAudioSampleViewer::stop()
{
    repaintTimer.stop();
    // The sample rewinds but the cursor stays, so the next play starts from the cursor again.
    if (sample)
        sample->stop();
}

void CAudioSampleViewer::setCurrentPosition(float seconds, bool scrub)
{
    cursor = seconds;
    if (sample) {
        sample->setCurrentPositionInSeconds(seconds + offset, scrub);
        // While the timer runs, its next tick within about 100 ms shows the new cursor.
        if (!repaintTimer.isActive())
            update();
    }
}

void CAudioSampleViewer::adjustPosition(float seconds)
{
    // Moves only the cursor, without a seek, so audio being played is not disturbed.
    cursor = seconds;
}

void CAudioSampleViewer::setIsScrubingCursor(bool on)
{
    if (on)
        setCursor(*scrubbingCursor);
    else
        setCursor(Qt::ArrowCursor);
}

void CAudioSampleViewer::onAnimationUpdate()
{
    update();
}

// ---------------------------------------------------------------------------
// Pointer and menu

void CAudioSampleViewer::mousePressEvent(QMouseEvent* event)
{
    const Qt::MouseButtons buttons = event->buttons();
    const QPoint pos = roundedPos(event->localPos());
    if (isOffsetDrag(buttons, event->modifiers())) {
        setCursor(Qt::OpenHandCursor);
        emit onNewSamplePosition(offset, offset);
        // Remembers scroll plus offset in pixels at the press: (2 + 0.5) * 240 is 600.
        dragAnchor = int(pixelsPerSecond() * (scrollX / framesPerSecond() + offset));
        pressPoint = pos;
    } else if (buttons == Qt::RightButton) {
        contextMenu->popup(mapToGlobal(pos));
    } else if (buttons == Qt::LeftButton) {
        emit onNewPosition(timeAt(pos.x()));
    }
    emit onMouseDown(buttons);
}

void CAudioSampleViewer::mouseMoveEvent(QMouseEvent* event)
{
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons == Qt::NoButton)
        return;
    const QPoint pos = roundedPos(event->localPos());
    if (isOffsetDrag(buttons, event->modifiers())) {
        const float perSecond = pixelsPerSecond();
        if (perSecond <= 0)
            return;
        // Measured from the press point, so rounding does not add up over many moves. Continuing
        // the numbers above, a pointer 24 pixels further left gives (24 + 600) / 240 - 2 = 0.6, so
        // dragging left raises the offset.
        offset = float(pressPoint.x() - pos.x() + dragAnchor) / perSecond - scrollX / framesPerSecond();
        markDirty();
        // Only running playback has to be moved at once; when stopped, play picks up the offset.
        if (repaintTimer.isActive() && sample)
            sample->setCurrentPositionInSeconds(offset + cursor, false);
    } else if (buttons == Qt::LeftButton) {
        emit onNewPosition(timeAt(pos.x()));
    }
}

void CAudioSampleViewer::mouseReleaseEvent(QMouseEvent* event)
{
    setCursor(Qt::ArrowCursor);
    // Qt leaves the released button out of buttons(), so letting go of the only one reports none.
    emit onMouseUp(event->buttons());
}

void CAudioSampleViewer::onImportAudioSampleAction(bool)
{
    emit onMenuImportAudio();
}

void CAudioSampleViewer::onClearAudioSampleAction(bool)
{
    emit onMenuClearAudio();
}

void CAudioSampleViewer::onChangeViewerTypeAction(bool)
{
    // Relies on being called through an action's signal; with any sender but defaultAction the
    // phased mode is chosen.
    setViewerType(sender() == defaultAction ? DefaultViewer : PhasedViewer);
}
