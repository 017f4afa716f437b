#pragma once

#include <QImage>
#include <QIcon>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <utility>
#include <vector>

#include "shell/CMenu.h"

class C2DMesh;
class C2DVertex;
class CAudioSampleViewer;
class CDrawn;
class CFrame;
class QAction;
class QDeadlineTimer;
class QMenu;
class QPainter;

// The frame ruler of the timeline panel: frame numbers, the document's
// frame range, where the selected (or all) objects exist, the keyframe
// markers with the easing of each span, the frame selection, the current
// frame and a preview of the frames a hovered command would touch.
//
// Implementation by concern: CTimelineWidget.cpp (view, zoom, frame
// selection), CTimelineWidget_paint.cpp, CTimelineWidget_input.cpp (pointer
// protocol and the "Animation" menu).
class CTimelineWidget : public QWidget
{
    Q_OBJECT

public:
    // The command whose frames the ruler previews.
    enum ETimelineAction {
        None = 0,
        InvalidateToBack = 1,
        FixToBack = 2,
        FixToCurrent = 3,
        FixToFront = 4,
        InvalidateToFront = 5,
        CopyReverseOrMove = 6,
        Interpolate = 7,
        FollowLastSegment = 8,
        InvalidateCurrent = 9
    };

    explicit CTimelineWidget(QWidget* parent = nullptr);
    ~CTimelineWidget() override;

    // ---- View ----------------------------------------------------------
    // Left edge of a frame in pixels, and the frame position under a pixel.
    double convertFrameIndexToPixel(long long frame) const;
    double convertPixelToFrameIndex(double x) const;
    float getPixelsPerFrame() const { return basePixelsPerFrame * zoom; }
    float getZoom() const { return zoom; }
    float getScroll() const { return scroll; }
    // Zooms keeping the frame under the last pointer position in place.
    void setZoomInOrOut(float zoom);
    // Fits the document's frame range into the width, frame 0 at the left.
    void encompass();

    // ---- Frame selection -----------------------------------------------
    // The selected range as dragged (start, end); both -1 when none.
    std::pair<long long, long long> getSelection() const { return frameSelection; }
    bool hasSelection() const { return frameSelection.first >= 0 && frameSelection.second >= 0; }
    void setSelection(long long start, long long end);
    void setSelectionStart(long long frame);
    void setSelectionEnd(long long frame);
    long long getSelectionStart() const { return frameSelection.first; }
    long long getSelectionEnd() const { return frameSelection.second; }
    void resetSelection();
    // The selection in ascending order, or the document's frame range when
    // nothing is selected.
    std::pair<long long, long long> getFixedSelection() const;
    // The frames (first, last) an edit of one vertex covers: all of its
    // keyframes without a selection, otherwise the ordered selection limited
    // to its keyframes ((-1, -1) when it starts beyond them).
    std::pair<long long, long long> getSelectionForVertex(C2DVertex* v) const;

    // ---- Hovered command -------------------------------------------------
    void setAction(const ETimelineAction& value);
    ETimelineAction getAction() const { return action; }

    // ---- Menu ------------------------------------------------------------
    // Builds the "Animation" menu: a submenu of parentMenu when one is
    // given, otherwise a popup at pos.
    void buildContextMenuAtPos(QPoint pos, QMenu* parentMenu);
    CMenu* getContextMenu() const { return contextMenu; }
    int getPressedKeyFrame() const { return pressedKeyFrame; }

signals:
    void onSeekToFrame(double frameIndex);
    void onUpdateStatus(QString message);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private slots:
    void onMenuActionHover(QAction* action);
    void onMenuHide();
    void onContextMenuDestroyed(QObject* menu);
    void onCopyAction(bool);
    void onReverseAction(bool);
    void onMoveAction(bool);
    void onSetAsKeyFrameAction(bool);
    void onInterpolateAction(bool);
    void onInterpolateTypeAction(bool);
    void onInvalidadeCurrentFrameToBackAction(bool);
    void onFixCurrentFrameToBackAction(bool);
    void onFixCurrentFrameToCurrentAction(bool);
    void onInvalidateCurrentFrameAction(bool);
    void onFixCurrentFrameToFrontAction(bool);
    void onInvalidadeCurrentFrameToFrontAction(bool);
    void onFollowLastSegmentAction(bool);
    void onFollowParentObjects(bool);
    void onClearSelectionAction(bool);
    void onClearKeyFrames(bool);
    // Works out the presence strip put off by a paint, and draws it.
    void onPresenceDue();

private:
    CDrawn* document() const;
    CAudioSampleViewer* viewer() const;
    // The frame position under a rounded pointer x, and the 64-bit frame.
    double frameAt(int x) const;
    // Goes to a frame through the main window's visit.
    void seek(long long frame, bool commit, bool scrub);
    void pan(int x);
    // What the presence strip shows: the selected vertices, or else every
    // vertex of the current frame, over the frames that can reach the widget.
    struct PresenceView {
        bool ok = false;
        bool selected = false;
        CFrame* frame = nullptr;
        long long first = 0, last = -1;
    };
    PresenceView presenceView() const;
    // The presence strip of the selection, worked out at once.
    std::vector<char> selectedPresence(const PresenceView& view) const;
    // False when there is nothing to paint the objects of.
    bool paintPresence(QPainter& painter, int h, int hh);
    void paintMarkers(QPainter& painter, int h, int hh);
    void paintSelection(QPainter& painter, int h);
    void paintCurrentFrame(QPainter& painter, int h, int hh);
    void paintHoverPreview(QPainter& painter, int h);

    // View state.
    QPoint lastMousePos{0, 0};
    const float basePixelsPerFrame = 10.0f;
    float panStartX = 0;
    float zoom = 2.0f;
    float scroll = 0;
    float panStartScroll = 0;

    QImage invalidateToBackImage;
    QImage fixToBackImage;
    QImage fixToCurrentImage;
    QImage fixToFrontImage;
    QImage invalidateToFrontImage;
    QImage invalidateCurrentImage;
    QImage cursorImage;
    QImage copyCursorImage;
    QIcon animationIcon;

    // Pointer protocol and menu state.
    int pressedKeyFrame = -1;
    QPointer<CMenu> contextMenu;
    QAction* copyAction = nullptr;
    QAction* reverseAction = nullptr;
    QAction* moveAction = nullptr;
    QAction* interpolateAction = nullptr;
    QAction* linearAction = nullptr;
    QAction* easeInAction = nullptr;
    QAction* easeOutAction = nullptr;
    QAction* easeInOutAction = nullptr;
    QAction* invalidateToBackAction = nullptr;
    QAction* fixToBackAction = nullptr;
    QAction* fixToCurrentAction = nullptr;
    QAction* invalidateCurrentAction = nullptr;
    QAction* fixToFrontAction = nullptr;
    QAction* invalidateToFrontAction = nullptr;
    QAction* followLastSegmentAction = nullptr;
    ETimelineAction action = None;
    std::pair<long long, long long> frameSelection{-1, -1};

    // The frames where some vertex of the frame is present, as last worked
    // out, kept while no keyframe array changed and the frame, its objects
    // and the frames in view are the same: a step or a repaint of a large
    // drawing then reads no vertex.
    struct Presence {
        const void* frame = nullptr;
        const void* objects = nullptr;
        size_t count = 0;
        long long first = 0, last = -1;
        // The count of keyframe writes when the reading started.
        quint64 writes = 0;
        std::vector<char> present;
        size_t missing = 0;
        // Every frame from the first up to this one is present.
        long long presentTo = -1;
        // The objects read so far.
        size_t next = 0;
        bool complete = false;

        void start(const PresenceView& view);
        bool of(const PresenceView& view) const;
        // Of the view, and no keyframe changed since it was worked out.
        bool isCurrent(const PresenceView& view) const;
        // Marks the frames where v is present; true once every frame is.
        bool consider(const C2DVertex* v);
        // Reads the objects from the next on until all are read or every
        // frame is present (then true), or the deadline passes (false).
        bool readObjects(const std::vector<C2DMesh*>& meshes, const QDeadlineTimer* deadline);
    };
    Presence presenceOfAll;
    // A large frame's strip being read in turns of the event loop.
    Presence presenceWork;
    // A frame of at least this many objects has its strip worked out after
    // the paint that found it out of date, at most this long in a turn.
    static constexpr size_t PresenceLaterObjects = 50000;
    static constexpr int PresenceSliceMs = 20;
    QTimer presenceDue;
};
