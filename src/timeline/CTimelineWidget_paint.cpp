// The ruler's painting: numbers, range, presence of objects, keyframe
// markers with their easing, frame selection, current frame and the preview
// of a hovered command.
#include "timeline/CTimelineWidget.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/CFrame.h"

namespace {

// Positions far outside the widget (a huge zoom or frame number) are
// pulled in before they become ints; anything within reach is truncated
// exactly as drawn.
constexpr double FarAway = 1.0e6;

// Converting a double outside the int range is undefined in C++, so the value is limited first:
// 2.5e9 becomes 1000000. Within the limits the cast drops the fraction.
int ix(double v)
{
    return int(std::max(-FarAway, std::min(FarAway, v)));
}

// A rectangle from x0 to x1 (x0 truncated, the width truncated).
QRect spanRect(double x0, double x1, int top, int height, int width)
{
    // An extreme span is cut to 1000 pixels beyond either side of the widget, so its borders stay
    // out of sight. With width 800, a span from -5000000 to 300 becomes a rectangle starting at
    // -1000 and 1300 wide.
    if (x0 < -FarAway || x1 > FarAway) {
        x0 = std::max(x0, -1000.0);
        x1 = std::min(x1, double(width) + 1000.0);
    }
    // The width comes from the exact difference and not from the truncated ends: 10.6 to 20.4
    // gives left 10 and width 9.
    return QRect(ix(x0), top, ix(x1 - x0), height);
}

CRenderArea* canvas()
{
    return CRenderArea::renderArea;
}

} // namespace

// Paints back to front, so the order of the calls is the stacking order. The backgrounds are drawn
// even without a document; the helpers called further down rely on there being one.
void CTimelineWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int W = width();
    const int H = height();
    // The upper half carries numbers, selection and handles, the lower half the track. An odd
    // height gives the extra pixel to the track: 41 splits into 20 and 21.
    const int h = H / 2;
    const int hh = H - h;
    CDrawn* drawn = document();

    // Ruler background.
    painter.setPen(QColor(100, 100, 100));
    painter.setBrush(QColor(30, 30, 30));
    painter.drawRect(0, 0, W - 1, h);

    // Frame numbers every fifth frame, thinned to 30 px apart.
    if (drawn && drawn->frameEnd >= 0) {
        painter.setPen(QColor(190, 190, 190));
        const int fontHeight = painter.fontMetrics().height();
        double previous = 0;
        // The gap is measured from the last number drawn, starting from x = 0. At 4 pixels a
        // frame, with frame 0 at x = 0, candidates come every 20 pixels: 20 is too close, 40 is
        // drawn, 60 is too close and 80 is drawn, so every tenth frame is numbered.
        for (long long f = 0; f < drawn->frameEnd + 1; f += 5) {
            const double x = convertFrameIndexToPixel(f);
            // Positions grow with the frame number, so nothing later can be visible. Without this
            // a long document would be walked to its end at each paint.
            if (x > double(W) + 100.0)
                break;
            if (x - previous > 30.0) {
                painter.drawText(ix(x + 3), int(h - fontHeight / 2), QString::number(f));
                painter.drawLine(QPointF(x, h), QPointF(x, int(h - 13)));
                previous = x;
            }
        }
    }

    // Track background.
    QLinearGradient track(QPointF(0, h), QPointF(0, H));
    track.setColorAt(0, QColor(16, 16, 16));
    track.setColorAt(1, QColor(104, 101, 101));
    painter.setPen(QColor(100, 100, 100));
    painter.setBrush(track);
    painter.drawRect(0, h, W - 1, h - 1);

    if (!drawn)
        return;

    // The frame range.
    painter.setBrush(QColor(30, 30, 30, 70));
    // A frame is as wide as the step to the next one, so the range ends at the left edge of
    // frameEnd + 1.
    painter.drawRect(spanRect(convertFrameIndexToPixel(drawn->frameStart),
                              convertFrameIndexToPixel(drawn->frameEnd + 1), h, h - 1, W));

    // A false result means the canvas has no current frame to read, and the rest of the ruler is
    // left out of this paint.
    if (!paintPresence(painter, h, hh))
        return;
    paintMarkers(painter, h, hh);
    paintSelection(painter, h);
    paintCurrentFrame(painter, h, hh);
    paintHoverPreview(painter, h);
}

// Settles what the presence strip is about: the selected vertices if there are any, otherwise the
// whole current frame. The view stays not ok when document, canvas or frame is missing, and
// callers must test that before using the range.
CTimelineWidget::PresenceView CTimelineWidget::presenceView() const
{
    PresenceView view;
    CDrawn* drawn = document();
    CRenderArea* area = canvas();
    if (!drawn || !area)
        return view;
    view.selected = area->selectionStore && area->selectionStore->getCount() > 0;
    view.frame = view.selected ? nullptr : area->getKeyFrame();
    if (!view.selected && !view.frame)
        return view;
    // Only the frames that can reach the widget matter: a run cut at the
    // edges starts and ends beyond them, so its border stays out of sight.
    view.first = std::max<long long>(0, (long long)(std::floor(convertPixelToFrameIndex(-2.0))) - 1);
    // At a tiny zoom the right edge can correspond to an enormous frame number; limiting it to
    // 1.0e15 keeps the conversion to long long defined.
    view.last = std::min<long long>(
        drawn->frameEnd, (long long)(std::ceil(std::min(convertPixelToFrameIndex(width() + 2.0), 1.0e15))) + 1);
    view.ok = true;
    return view;
}

// Prepares an empty result for the view and notes what it was made from, so of() and isCurrent()
// can tell later whether it still fits. The view must have last >= first, since the flag array is
// sized from their difference.
void CTimelineWidget::Presence::start(const PresenceView& view)
{
    frame = view.frame;
    objects = view.frame ? view.frame->meshes.data() : nullptr;
    count = view.frame ? view.frame->meshes.size() : 0;
    first = view.first;
    last = view.last;
    // Taken before any vertex is read, so an edit made during the reading already makes the result
    // out of date.
    writes = C2DVertexKeyFrameArray::writes();
    present.assign(size_t(last - first + 1), 0);
    missing = present.size();
    // Every frame from first up to presentTo is marked; first - 1 says that none is yet.
    presentTo = first - 1;
    next = 0;
    complete = false;
}

// Says whether the result belongs to the same frame, object list and frame range, even if
// keyframes have been written since. A view of selected vertices never matches, as those results
// are not kept.
bool CTimelineWidget::Presence::of(const PresenceView& view) const
{
    return !view.selected && view.frame && frame == view.frame && objects == view.frame->meshes.data()
           && count == view.frame->meshes.size() && first == view.first && last == view.last;
}

bool CTimelineWidget::Presence::isCurrent(const PresenceView& view) const
{
    // The write counter is what separates a usable but stale strip from an exact one.
    return of(view) && writes == C2DVertexKeyFrameArray::writes();
}

// Marks the frames in which this vertex has a valid keyframe, and returns true once no frame is
// missing so that the caller can stop reading.
bool CTimelineWidget::Presence::consider(const C2DVertex* v)
{
    if (!v)
        return false;
    // The index of a keyframe is its frame number. A vertex without keyframes gives -1, which is
    // never above presentTo because first is at least 0.
    const long long end = std::min<long long>(last, v->keyframes.size() - 1);
    // Every frame this vertex holds is marked already.
    if (end <= presentTo)
        return false;
    // Frames up to presentTo need no second look. With first 10 and frames 10, 11 and 13 marked,
    // presentTo is 11, so the search starts at 12, and a vertex holding only 12 keyframes (0 to
    // 11) was already skipped above.
    for (long long f = std::max(first, presentTo + 1); f <= end; ++f) {
        char& flag = present[size_t(f - first)];
        if (!flag && !v->keyframes.at(int(f)).invalid) {
            flag = 1;
            --missing;
        }
    }
    // Runs over frames marked by earlier vertices too: once 12 is filled in the example, presentTo
    // goes from 11 straight to 13.
    while (presentTo < last && present[size_t(presentTo + 1 - first)])
        ++presentTo;
    return missing == 0;
}

// Reads objects from where the last call stopped, as next is kept between calls. Returns true when
// all are read or every frame is marked, and false when time ran out first. A null deadline reads
// to the end.
bool CTimelineWidget::Presence::readObjects(const std::vector<C2DMesh*>& meshes, const QDeadlineTimer* deadline)
{
    // The deadline is looked at every so many objects: reading one takes
    // well under a microsecond.
    constexpr size_t Stride = 1024;
    while (!complete && next < meshes.size()) {
        const size_t stop = std::min(meshes.size(), next + Stride);
        for (; next < stop; ++next) {
            const C2DMesh* object = meshes[next];
            if (!object)
                continue;
            for (const C2DVertex* v : object->vertices)
                if (consider(v)) {
                    // The break leaves only the vertex loop; the test after it is what leaves the
                    // object loop.
                    complete = true;
                    break;
                }
            if (complete)
                break;
        }
        // Tested after a batch, so even an expired deadline lets each call advance by up to one
        // stride and the work does end. With nothing left to read, the time no longer matters.
        if (deadline && !complete && next < meshes.size() && deadline->hasExpired())
            return false;
    }
    complete = true;
    return true;
}

// Worked out afresh at each paint and not cached. The canvas and its store are used without a
// test, so the view passed in must be ok and selected.
std::vector<char> CTimelineWidget::selectedPresence(const PresenceView& view) const
{
    Presence work;
    work.start(view);
    for (const C2DVertex* v : canvas()->selectionStore->vertices)
        if (work.consider(v))
            break;
    // A member of a local object is not moved implicitly on return; without std::move the array
    // would be copied.
    return std::move(work.present);
}

// One turn of reading a large frame. The view is taken again each time, because the frame, the
// scroll or the selection may have changed since the last turn.
void CTimelineWidget::onPresenceDue()
{
    const PresenceView view = presenceView();
    if (!view.ok || view.selected || view.last < view.first)
        return;
    if (presenceOfAll.isCurrent(view))
        return;
    // A change of the keyframes while the objects are read leaves the strip
    // a little behind; it is counted as of its start, so the next paint
    // works it out again.
    if (!presenceWork.of(view) || presenceWork.complete)
        presenceWork.start(view);
    // Unfinished work stays in presenceWork and the restarted timer continues it. The test above
    // uses of() and not isCurrent(), as otherwise steady edits would restart the reading at each
    // turn.
    const QDeadlineTimer deadline(PresenceSliceMs);
    if (!presenceWork.readObjects(view.frame->meshes, &deadline)) {
        presenceDue.start();
        return;
    }
    // The strip is replaced only when it is whole, so a paint never shows one that is half read.
    // The repaint requested below then picks it up.
    presenceOfAll = std::move(presenceWork);
    presenceWork = Presence();
    update();
}

// Draws the strip in the track that shows in which frames something is present. Returns false only
// when document and canvas exist but there is no current frame; a missing document or canvas, or
// an empty range, just leaves the strip out.
bool CTimelineWidget::paintPresence(QPainter& painter, int h, int hh)
{
    // The selected vertices, or else every vertex of the frame, read where
    // they are: a large document's vertices are not gathered into a list of
    // their own at each paint.
    const PresenceView view = presenceView();
    if (!view.ok) {
        if (!view.selected && document() && canvas()) {
            qDebug("Error: current frame is null");
            return false;
        }
        return true;
    }
    const long long first = view.first, last = view.last;
    // Happens when the visible part lies wholly past the last frame, and would otherwise give an
    // array of no valid size.
    if (last < first)
        return true;

    // Declared outside the branch because shown may point to it until the drawing is done.
    std::vector<char> selection;
    const std::vector<char>* shown = &presenceOfAll.present;
    if (view.selected) {
        selection = selectedPresence(view);
        shown = &selection;
    } else if (presenceOfAll.isCurrent(view)) {
        // Kept from the last paint.
    } else if (view.frame->meshes.size() < PresenceLaterObjects) {
        // A small frame is read in full within this paint, without a deadline.
        presenceOfAll.start(view);
        presenceOfAll.readObjects(view.frame->meshes, nullptr);
    } else {
        // Reading every vertex of a large frame again would hold the paint
        // that shows a step or an opened document: the strip is worked out
        // in turns of its own, and until then the last one for this frame
        // and these frames stands, or none.
        presenceDue.start();
        // The older strip may be drawn only if its range is the same: its flags are indexed from
        // first, so another range would shift them or run past the array.
        if (!presenceOfAll.of(view))
            return true;
    }
    const std::vector<char>& present = *shown;

    painter.setPen(QColor(100, 100, 100));
    painter.setBrush(QColor(128, 128, 0));
    // Neighbouring frames are joined into one rectangle, which avoids a border between them.
    // Frames 3, 4, 5 and 9 give two: from 3 to the left edge of 6, and from 9 to that of 10.
    // Setting f to b makes the loop go on after the run.
    for (long long f = first; f <= last; ++f) {
        if (!present[size_t(f - first)])
            continue;
        long long b = f;
        while (b + 1 <= last && present[size_t(b + 1 - first)])
            ++b;
        painter.drawRect(spanRect(convertFrameIndexToPixel(f), convertFrameIndexToPixel(b + 1), int(h + 6), hh - 12,
                                  width()));
        f = b;
    }
    return true;
}

void CTimelineWidget::paintMarkers(QPainter& painter, int h, int hh)
{
    CDrawn* drawn = document();
    if (!drawn)
        return;
    // The order matters, because each curve below joins a marker to the one before it in this
    // list.
    const QVector<CKeyFrame> markers = drawn->getKeyframesInOrder();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor light(190, 190, 190);
    for (int i = 0; i < markers.size(); ++i) {
        const long long k = markers[i].frame;
        const double xk = convertFrameIndexToPixel(k);
        const int w = ix(convertFrameIndexToPixel(k + 1) - xk);

        painter.setBrush(QColor(90, 90, 90));
        painter.setPen(light);
        painter.drawRect(ix(xk), int(h + 2), w, hh - 4);

        painter.setPen(light);
        painter.setBrush(light);
        const double c = double(w / 2) + xk;
        // When a frame is narrower than 4 pixels the dot shrinks to the frame's width, while the
        // handle above keeps its 6 pixels.
        if (w < 4)
            painter.drawEllipse(ix(c - 1), h + hh / 2 - 1, w, w);
        else
            painter.drawEllipse(ix(c - 3), h + hh / 2 - 3, 6, 6);
        // The handle that opens the easing picker.
        painter.setBrush(QColor(255, 255, 40, 190));
        // This is in the upper half, where the pointer handlers look for markers. They accept the
        // marker's whole frame width there, not just the dot.
        painter.drawEllipse(ix(c - 3), hh / 2, 6, 6);

        // The first marker has no segment leading to it.
        if (i == 0)
            continue;
        // The segment runs from the right edge of the earlier marker to the left edge of this one,
        // and the earlier marker's type shapes it.
        const long long p = markers[i - 1].frame;
        const double xs = convertFrameIndexToPixel(p + 1);
        const double xe = xk;
        QPen curve(light, 1.2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        painter.setPen(curve);
        painter.setBrush(Qt::NoBrush);
        // Heights are measured from the widget's top in units of the track height: with hh 20, low
        // is 40, at the bottom edge, and high is 22, just below the middle.
        const double low = 2.0 * hh;
        const double high = 1.1 * hh;
        switch (markers[i - 1].interpolationType) {
        case CMathCommon::Linear:
            // The arrow head is 10 pixels long, so a shorter gap gets no arrow at all.
            if (xs + 10 < xe) {
                const QPointF tip(ix(xk), hh + hh / 2);
                painter.drawLine(QPointF(ix(convertFrameIndexToPixel(p)), hh + hh / 2), tip);
                painter.drawLine(QPointF(ix(xe - 10), int(hh * 1.3)), tip);
                painter.drawLine(QPointF(ix(xe - 10), int(hh * 1.7)), tip);
            }
            break;
        case CMathCommon::EaseIn: {
            QPainterPath path(QPointF(xs, low));
            // The bend takes 20 pixels and a flat line covers the rest; in a gap of 20 or less the
            // bend is squeezed into the whole of it. EaseOut below is the mirror image.
            if (xe <= xs + 20) {
                path.cubicTo(QPointF(xs, low), QPointF(xs, hh), QPointF(xe, high));
            } else {
                path.cubicTo(QPointF(xs, low), QPointF(xs, hh), QPointF(xs + 20, high));
                path.lineTo(QPointF(xe, high));
            }
            painter.drawPath(path);
            break;
        }
        case CMathCommon::EaseOut: {
            QPainterPath path(QPointF(xe, low));
            if (xe <= xs + 20) {
                path.cubicTo(QPointF(xe, low), QPointF(xe, hh), QPointF(xs, high));
            } else {
                path.cubicTo(QPointF(xe, low), QPointF(xe, hh), QPointF(xe - 20, high));
                path.lineTo(QPointF(xs, high));
            }
            painter.drawPath(path);
            break;
        }
        case CMathCommon::EaseInOut: {
            QPainterPath in(QPointF(xs, low));
            QPainterPath out(QPointF(xe, low));
            // Two bends need 40 pixels. In a smaller gap they meet halfway: from 100 to 130 both
            // end at 115. In a wider one the two flat lines overlap between the bends.
            if (xe <= xs + 40) {
                const double middle = (xe - xs) * 0.5 + xs;
                in.cubicTo(QPointF(xs, low), QPointF(xs, hh), QPointF(middle, high));
                out.cubicTo(QPointF(xe, low), QPointF(xe, hh), QPointF(middle, high));
            } else {
                in.cubicTo(QPointF(xs, low), QPointF(xs, hh), QPointF(xs + 20, high));
                in.lineTo(QPointF(xe - 20, high));
                out.cubicTo(QPointF(xe, low), QPointF(xe, hh), QPointF(xe - 20, high));
                out.lineTo(QPointF(xs + 20, high));
            }
            painter.drawPath(in);
            painter.drawPath(out);
            break;
        }
        default:
            break;
        }
    }
}

void CTimelineWidget::paintSelection(QPainter& painter, int h)
{
    // paintMarkers turned smoothing on. It is switched off before the early return so that the
    // current frame and the preview get sharp lines even without a selection.
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (!hasSelection())
        return;
    // A selection dragged right to left covers the same frames.
    const long long lo = std::min(frameSelection.first, frameSelection.second);
    const long long hi = std::max(frameSelection.first, frameSelection.second);
    const QRect band =
        spanRect(convertFrameIndexToPixel(lo), convertFrameIndexToPixel(hi + 1), int(h + 1), int(h - 2), width());
    QLinearGradient fill(QPointF(0, band.top()), QPointF(0, band.top() + band.height()));
    fill.setColorAt(0, QColor(0, 0, 6, 140));
    fill.setColorAt(1, QColor(34, 31, 101, 140));
    painter.fillRect(band, fill);
    painter.setPen(QPen(QColor(0, 0, 128), 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(band);
}

// Outlines the current frame in the track and centres the cursor image on it, starting 8 pixels
// above the middle. The document is used untested, since paintEvent has already returned if there
// is none.
void CTimelineWidget::paintCurrentFrame(QPainter& painter, int h, int hh)
{
    CDrawn* drawn = document();
    const double x = convertFrameIndexToPixel(drawn->currentFrame);
    if (x >= width())
        return;
    const int w = ix(convertFrameIndexToPixel(drawn->currentFrame + 1) - x);
    painter.setPen(QColor(255, 255, 255));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(ix(x), h, w, hh - 2);
    painter.drawImage(ix(x + w / 2 - cursorImage.width() / 2 + 1), int(h - 8), cursorImage);
}

// Outlines in the upper half the frames that the hovered command or the running drag concerns. A
// frame selection sets the span when there is one; otherwise it follows from the command and the
// current frame.
void CTimelineWidget::paintHoverPreview(QPainter& painter, int h)
{
    CDrawn* drawn = document();
    if (action == None || action == FollowLastSegment)
        return;
    const bool selected = hasSelection();
    const long long lo = std::min(frameSelection.first, frameSelection.second);
    const long long hi = std::max(frameSelection.first, frameSelection.second);
    const long long c = drawn->currentFrame;
    auto X = [this](long long f) { return convertFrameIndexToPixel(f); };

    double L = 0;
    double R = 0;
    const QImage* image = nullptr;
    QPointF imageAt;
    switch (action) {
    case InvalidateToBack:
    case FixToBack:
        // With no selection, frameStart 0 and current frame 12, the outline runs from the left
        // edge of 0 to that of 13, so the current frame is included.
        L = selected ? X(lo) : X(drawn->frameStart);
        R = selected ? X(hi + 1) : X(c + 1);
        image = action == InvalidateToBack ? &invalidateToBackImage : &fixToBackImage;
        imageAt = QPointF(R - image->width(), 2);
        break;
    case FixToCurrent:
        L = selected ? X(lo) : X(c);
        R = (selected ? X(hi + 1) : X(c + 1)) - 1;
        image = &fixToCurrentImage;
        imageAt = QPointF(L - 5, 0);
        break;
    case FixToFront:
    case InvalidateToFront:
        L = selected ? X(lo) : X(c);
        // Without a selection the front commands reach from the current frame to the end of the
        // range, one pixel short so that the closing line stays inside the last frame.
        R = selected ? X(hi + 1) : X(drawn->frameEnd + 1) - 1;
        image = action == FixToFront ? &fixToFrontImage : &invalidateToFrontImage;
        imageAt = QPointF(L, 2);
        break;
    case InvalidateCurrent:
        L = selected ? X(lo) : X(c);
        R = selected ? X(hi + 1) : X(c + 1);
        image = &invalidateCurrentImage;
        imageAt = QPointF(L, 2);
        break;
    case CopyReverseOrMove:
    case Interpolate:
        // These commands work on a range of frames, so without a selection there is nothing to
        // outline.
        if (!selected)
            return;
        L = X(lo);
        R = X(hi + 1) - (action == Interpolate ? 1 : 0);
        break;
    default:
        return;
    }
    // At a huge zoom the ends can lie extremely far out; they are limited before they reach the
    // painter.
    L = std::max(-FarAway, std::min(FarAway, L));
    R = std::max(-FarAway, std::min(FarAway, R));

    painter.setPen(QPen(QColor(255, 255, 0), 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(L, h), QPointF(R, h));
    painter.drawLine(QPointF(L, 0), QPointF(L, h));
    painter.drawLine(QPointF(R, 0), QPointF(R, h));
    painter.drawLine(QPointF(L, 0), QPointF(R, 0));
    if (image)
        painter.drawImage(imageAt, *image);

    if (action == CopyReverseOrMove) {
        const double xc = std::max(-FarAway, std::min(FarAway, X(c)));
        const int y = int(h * 0.5);
        // The connecting line leaves from the right edge when the current frame is at or after the
        // selection's start, else from the left. For frames 10 to 14, a current frame of 30 gives
        // a line from 15 to 30, and one of 3 gives a line from 10 back to 3.
        painter.drawLine(QPointF(lo <= c ? R : L, y), QPointF(xc, y));
        painter.drawLine(QPointF(xc, y), QPointF(xc, h));
        painter.drawImage(ix(xc - copyCursorImage.width() / 2), int(h - copyCursorImage.height()), copyCursorImage);
    } else if (action == Interpolate) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(QColor(255, 255, 0), 1));
        // A rising diagonal with a dot at each end stands for the change across the range.
        // Smoothing may stay on afterwards, as this is the last thing painted.
        painter.drawLine(QPointF(L, h), QPointF(R, 0));
        painter.setBrush(QColor(255, 255, 0));
        painter.drawEllipse(ix(L - 4), int(h - 4), 8, 8);
        painter.drawEllipse(ix(R - 4), -4, 8, 8);
    }
}
