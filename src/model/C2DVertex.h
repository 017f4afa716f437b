#pragma once

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QVector>
#include <vector>

#include <memory>

#include "model/C2DVertexKeyFrameArray.h"
#include "model/CRecordPool.h"

class C2DMesh;
class CPen;

// What few vertices hold: the stamp counts of a frozen textured stroke and
// the compressed keyframes of a copy made with compression.
struct C2DVertexExtras
{
    QVector<int> frozenStampCounts;
    QByteArray compressedKeyframes;
};

// One point of a drawn object: position, colour, its own pen, control
// points (optionally editable through a handle object) and one keyframe per
// timeline frame. Also used by value as a plain temporary point (no owner,
// no pen). Documents hold millions of vertices: the members are laid out
// without padding and the class has no virtual functions.
class C2DVertex : public CPooledRecord<C2DVertex>
{
public:
    // Keyframe arrays are dense (index = frame); frames at or beyond this
    // limit are refused so that a stray frame number cannot allocate
    // gigabytes per vertex.
    static constexpr long long MaxFrameCount = 1000000;

    explicit C2DVertex(C2DMesh* owner = nullptr);
    C2DVertex(float x, float y);
    // A copy by value is a free-standing point: it gets its own copy of the
    // pen and of the compressed keyframes, and no handle object, so
    // destroying it never touches what the original owns.
    C2DVertex(const C2DVertex& other);
    C2DVertex& operator=(const C2DVertex& other);
    ~C2DVertex();

    // Queries
    int getIndex() const;
    float getDistanceFrom(C2DVertex other) const;
    C2DVertex* getNearestVerticeIn(const std::vector<C2DVertex*>& list);
    bool isInside(std::vector<C2DVertex*>* list);
    bool isInside(C2DMesh* mesh);
    QPointF toQPointF() const { return QPointF(x, y); }
    bool isInvalidAtFrame(long long frame) const;
    // The control point this vertex moves (a handle vertex), or null.
    float* getFollowX() const { return followed ? (followsSecond ? &followed->cp2x : &followed->cp1x) : nullptr; }
    float* getFollowY() const { return followed ? (followsSecond ? &followed->cp2y : &followed->cp1y) : nullptr; }
    // The vertex whose control point this vertex moves, or null.
    C2DVertex* getFollowed() const { return followed; }
    C2DVertex* getParentVertex() const { return parentVertex; }
    void setParentVertex(C2DVertex* v) { parentVertex = v; }

    // Follow links and handle objects
    // Makes `driven`'s first (second false) or second control point follow
    // this vertex; a null `driven` ends the link.
    void makePointsFollowMe(C2DVertex* driven, bool second);
    void makePointsUnfollow();
    void updateFollowingPoints();
    void updateDummie();
    void onMeshThatIAmFollowingIsGoingAway(C2DMesh* handle);
    // Turning the handles on fits the control points to the neighbours
    // unless the caller sets them itself (fit false).
    void setEditableControlPoint(bool on, bool fit = true);
    void setToLine(bool on);
    void resetControlPoints(bool first, bool second);

    // The vertex driven by this vertex's handle object (this vertex belongs
    // to a handle object), or null.
    C2DVertex* getDrivenVertex() const;
    bool isHandleVertex() const;

    // Selection hooks
    void onSelected();
    void onDeselected();

    void assignPenTextureTo(C2DVertex* other);

    // Keyframes (frame numbers are 64-bit; frames outside 0..MaxFrameCount-1
    // are refused). createNecessaryKeyFramesFor answers whether the array
    // now holds the frame.
    bool createNecessaryKeyFramesFor(long long frame, bool markInvalid);
    void destroyUnecessaryFramesFor(long long frame);
    void saveToKeyFrame(long long frame);
    void loadFromKeyFrame(long long frame);
    void copyKeyFrameFromTo(long long from, long long to);
    void invalidateKeyFrame(long long frame);
    void applyToAllKeyFrames(bool force);
    void copyAllKeyFramesFrom(C2DVertex* source, bool compress);
    // Frame insertion and removal over first..last (first <= last).
    // insertFrames moves the keyframes after first back by the span's length,
    // the new frames repeating the one at first; false when the array cannot
    // grow that far (nothing changed). removeFrames moves the keyframes after
    // last forward over the span; the array keeps its length.
    bool insertFrames(long long first, long long last);
    void removeFrames(long long first, long long last);

    // The alpha the keyframes carry: that of the owner's fill colour for
    // pen-nature objects, otherwise the pen colour's (1 when neither, and
    // then setting it changes nothing).
    float getNatureAlpha() const;
    void setNatureAlpha(float alpha);

    static bool isFrameInRange(long long frame) { return frame >= 0 && frame < MaxFrameCount; }

    // The stamp counts of a frozen textured stroke (empty for most).
    const QVector<int>& frozenStampCounts() const;
    QVector<int>& editFrozenStampCounts();
    // The keyframes of a copy made with compression; null when there are none.
    QByteArray* compressedKeyframes() const
    {
        return extras && !extras->compressedKeyframes.isNull() ? &extras->compressedKeyframes : nullptr;
    }

    C2DMesh* owner = nullptr;
    C2DMesh* dummy = nullptr;
    CPen* pen = nullptr;
    C2DVertexKeyFrameArray keyframes;
    QColor color;
    float x = 0;
    float y = 0;
    float cp1x = 0;
    float cp1y = 0;
    float cp2x = 0;
    float cp2y = 0;
    bool isLine = false;
    bool isControlPointsEditables = false;
    bool isTextureFrozen = false;
    bool isTextureFreezePending = false;
    bool isLocked = false;

private:
    C2DVertexExtras& editExtras();

    bool followsSecond = false;
    C2DVertex* followed = nullptr;
    C2DVertex* parentVertex = nullptr;
    std::unique_ptr<C2DVertexExtras> extras;

    bool isOwnerColorNature() const;
    void setControlPointsFromSpline();
    void deleteHandleObject(C2DMesh* handle);
};
