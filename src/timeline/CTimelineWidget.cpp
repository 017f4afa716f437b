// The ruler's view (pixels per frame, zoom, scroll), its fitting and the
// frame selection.
#include "timeline/CTimelineWidget.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "audio/CAudioSampleViewer.h"
#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DVertex.h"
#include "shell/CMenu.h"
#include "shell/CRenderWindow.h"
#include "timeline/CTimelinePanel.h"

namespace {

// Six of the ruler's images also serve as menu icons.
QImage loadImage(const char* path)
{
    QImage image(QString::fromLatin1(path));
    // A missing image is logged and returned as a null QImage, so the ruler is still built.
    if (image.isNull())
        qWarning("CTimelineWidget: image %s is missing", path);
    return image;
}

} // namespace

CTimelineWidget::CTimelineWidget(QWidget* parent)
    : QWidget(parent)
{
    invalidateToBackImage = loadImage(":images/btnInvalidadeCurrentFrameToBack.png");
    fixToBackImage = loadImage(":images/btnFixCurrentFrameToBack.png");
    fixToCurrentImage = loadImage(":images/btnFixCurrentFrameToCurrent.png");
    fixToFrontImage = loadImage(":images/btnFixCurrentFrameToFront.png");
    invalidateToFrontImage = loadImage(":images/btnInvalidadeCurrentFrameToFront.png");
    invalidateCurrentImage = loadImage(":images/btnInvalidateCurrentFrame.png");
    cursorImage = loadImage(":images/timelineCursor.png");
    copyCursorImage = loadImage(":images/timelineCopyCursor.png");
    animationIcon = QIcon(":images/animation.png");

    // Without tracking, Qt delivers move events only while a button is held, and the ruler would
    // not learn the pointer position during a plain hover.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // A single shot with interval 0 fires once when control is back in the event loop, so
    // onPresenceDue runs after the paint that put the work off, not inside it.
    presenceDue.setSingleShot(true);
    presenceDue.setInterval(0);
    connect(&presenceDue, &QTimer::timeout, this, &CTimelineWidget::onPresenceDue);
}

CTimelineWidget::~CTimelineWidget()
{
    // A menu that is still open belongs to another parent when it was built
    // as a submenu; it must not call back into a deleted ruler.
    if (contextMenu)
        contextMenu->disconnect(this);
}

CDrawn* CTimelineWidget::document() const
{
    return CTimelinePanel::CurrentDocument();
}

CAudioSampleViewer* CTimelineWidget::viewer() const
{
    // Only a direct parent counts. With any other widget in between this returns null, and callers
    // then leave the audio row alone.
    if (auto* panel = qobject_cast<CTimelinePanel*>(parentWidget()))
        return panel->getViewer();
    return nullptr;
}

double CTimelineWidget::convertFrameIndexToPixel(long long frame) const
{
    // Scroll is measured in frames, not pixels. At zoom 2 a frame is 20 pixels wide, so with
    // scroll 10 frame 30 starts at pixel 400.
    return (double(frame) - double(scroll)) * double(getPixelsPerFrame());
}

double CTimelineWidget::convertPixelToFrameIndex(double x) const
{
    // The inverse of convertFrameIndexToPixel, keeping the fraction: at 20 pixels per frame and
    // scroll 10, pixel 50 is frame 12.5.
    return double(scroll) + x / double(getPixelsPerFrame());
}

double CTimelineWidget::frameAt(int x) const
{
    return convertPixelToFrameIndex(double(x));
}

void CTimelineWidget::setZoomInOrOut(float value)
{
    // The floor keeps a frame at least one pixel wide, so the divisions by newPpf below cannot hit
    // zero.
    const float newZoom = std::max(value, 0.1f);
    const float oldPpf = basePixelsPerFrame * zoom;
    const float newPpf = basePixelsPerFrame * newZoom;
    const float mx = float(lastMousePos.x());
    const float oldScroll = scroll;
    // The scroll shifts by the difference between the frames under the pointer at both scales.
    // With scroll 0 and the pointer at 200, going from zoom 2 to 4 would move frame 10 to frame 5;
    // scroll becomes 5, and 5 + 200 / 40 is 10 again.
    float newScroll = oldScroll - (float(oldScroll + mx / newPpf) - float(oldScroll + mx / oldPpf));

    const float limit = float(width() - 200);
    CDrawn* drawn = document();
    const float endFrame = drawn ? float(drawn->frameEnd) : 100.0f;
    if ((0.0f - newScroll) * newPpf >= limit)
        newScroll = oldScroll + std::fabs(newScroll + limit / newPpf);
    else if ((endFrame - newScroll) * newPpf < 200.0f)
        newScroll = 0.0f;

    zoom = newZoom;
    scroll = newScroll;
    update();
    // The audio row gets the same zoom and scroll, or its samples would no longer line up with the
    // frames.
    if (CAudioSampleViewer* row = viewer())
        row->setScaleAndScrollX(zoom, scroll);
}

void CTimelineWidget::encompass()
{
    CDrawn* drawn = document();
    if (drawn) {
        // The main window keeps end >= start; a damaged range still gives a
        // finite zoom.
        const double frames = std::max(1.0, double(drawn->frameEnd + 1 - drawn->frameStart));
        // The 10 must match basePixelsPerFrame. A width of 800 and frames 0 to 99 give zoom 0.8,
        // or 8 pixels per frame. The 0.1 floor of setZoomInOrOut is not applied, so a long range
        // can go below it.
        zoom = float(double(width()) / frames / 10.0);
    }
    scroll = 0;
    if (CAudioSampleViewer* row = viewer()) {
        row->setScale(zoom);
        row->setScrollX(0);
    }
    update();
}

void CTimelineWidget::pan(int x)
{
    const float ppf = getPixelsPerFrame();
    // Measured from where the drag began, not from the previous move, so errors do not add up;
    // panStartX and panStartScroll must be set first. At 20 pixels per frame, dragging from 300 to
    // 340 with start scroll 10 gives 8.
    const float candidate = panStartScroll - (float(x) - panStartX) / ppf;
    CDrawn* drawn = document();
    const float endFrame = drawn ? float(drawn->frameEnd) : 100.0f;
    // A move is refused, not clamped, when it would put frame 0 within 200 pixels of the right
    // edge or the end frame within 200 pixels of the left. The last accepted scroll then stays.
    if ((0.0f - candidate) * ppf >= float(width() - 200) || ppf * (endFrame - candidate) < 200.0f)
        return;
    scroll = candidate;
    update();
    if (CAudioSampleViewer* row = viewer())
        row->setScrollX(scroll);
}

// ---------------------------------------------------------------------------
// Frame selection

void CTimelineWidget::setSelection(long long start, long long end)
{
    // The ends are stored as given, so a leftward drag leaves start above end; getFixedSelection
    // and getSelectionForVertex put them in order.
    frameSelection = {start, end};
    update();
}

void CTimelineWidget::setSelectionStart(long long frame)
{
    frameSelection.first = frame;
    update();
}

void CTimelineWidget::setSelectionEnd(long long frame)
{
    frameSelection.second = frame;
    update();
}

void CTimelineWidget::resetSelection()
{
    // hasSelection needs both ends to be 0 or more, so -1 in either means no selection.
    frameSelection = {-1, -1};
    update();
    emit onUpdateStatus(tr("If you want to select a range of frames on timeline, hold [Ctrl] key, select range "
                           "with mouse inside Timeline and release [Ctrl] key"));
}

std::pair<long long, long long> CTimelineWidget::getFixedSelection() const
{
    if (hasSelection())
        return {std::min(frameSelection.first, frameSelection.second),
                std::max(frameSelection.first, frameSelection.second)};
    CDrawn* drawn = document();
    if (!drawn)
        return {0, 0};
    return {drawn->frameStart, drawn->frameEnd};
}

std::pair<long long, long long> CTimelineWidget::getSelectionForVertex(C2DVertex* v) const
{
    // A null vertex counts as having no keyframes. Without a selection the result is then (0, -1),
    // an empty range for a loop from first to last.
    const long long count = v ? (long long)(v->keyframes.size()) : 0;
    if (!hasSelection())
        return {0, count - 1};
    const long long first = std::min(frameSelection.first, frameSelection.second);
    const long long last = std::max(frameSelection.first, frameSelection.second);
    if (first >= count)
        return {-1, -1};
    // Since first is below count here, the limited range never turns around. A selection of 12 to
    // 40 on a vertex with 30 keyframes gives 12 to 29.
    return {first, std::min(last, count - 1)};
}

void CTimelineWidget::setAction(const ETimelineAction& value)
{
    // True when exactly one of the old and new actions is FollowLastSegment, so it must be worked
    // out before action is overwritten. Moving from FixToBack to FixToFront repaints only the
    // ruler.
    const bool followChanged = (action == FollowLastSegment) != (value == FollowLastSegment);
    action = value;
    update();
    // The canvas shows what "Follow last segment" would use while that
    // command is hovered; the selection tool reads it through getAction().
    if (followChanged && CRenderWindow::instance && CRenderWindow::instance->getRenderArea())
        CRenderWindow::instance->getRenderArea()->update();
}
