#pragma once

#include <QColor>
#include <QHash>
#include <QSharedDataPointer>
#include <QString>
#include <QVector>
#include <memory>
#include <vector>

#include "model/C2DMeshAttributes.h"
#include "model/C2DMeshLinks.h"
#include "model/C2DVertex.h"
#include "model/CKeyFrame.h"
#include "model/CMathCommon.h"
#include "model/CRecordPool.h"

class C2DMeshRenderBase;
class CFrame;
class CGroupIndex;
class CPen;
class CSplineCubicInterpolation;

// An ordered list of vertices. A drawn object owns its vertices and is
// drawn by its renderer; a group object (no renderer) and working lists
// (the selection store, simplifier copies) only borrow them.
class C2DMesh : public CPooledRecord<C2DMesh>
{
public:
    enum CreationOrientation {
        AppendAtEnd = 0,
        InsertAtFront = 1
    };

    // What interpolateKeyFrameRangeTo did: how many keyframes (keyed) or
    // vertices (free) it covered, and whether the markers drove it.
    struct InterpolationResult
    {
        int count = 0;
        bool usedMarkers = false;
    };

    explicit C2DMesh(C2DMeshRenderBase* renderer = nullptr);
    C2DMesh(const C2DMesh&) = delete;
    C2DMesh& operator=(const C2DMesh&) = delete;
    virtual ~C2DMesh();

    virtual void copyFrom(C2DMesh* source, bool compressKeyframes);

    void clear(bool unlink);
    void removeMeFromOthers();
    void setIgnoreRemoveFromGroups(bool ignore) { ignoreRemoveFromGroups = ignore; }

    // Vertex list
    C2DVertex* addPoint(float x, float y, CPen* pen, int index);
    C2DVertex* addPoint(C2DVertex& at, CPen* pen, int index);
    C2DVertex* addPoint(C2DVertex* v);
    C2DVertex* insertPointAt(int index, C2DVertex* v);
    C2DVertex* insertPointAt(int index, int x, int y, CPen* pen, bool penAlpha);
    bool remove(C2DVertex* v);
    void remove(int index);
    bool removeAndDelete(C2DVertex* v, bool unlink);
    void removeAll();
    void removeDuplicatedPoints();
    long getCount() const { return long(vertices.size()); }
    C2DVertex* get(int index) const { return vertices[size_t(index)]; }
    bool contains(C2DVertex* v) const;
    bool containsVertexOf(C2DMeshRenderBase* r) const;
    void addMesh(C2DMesh* other, bool dedupe);
    // The same list as addMesh(other, false) with its repeats dropped: each
    // vertex of other followed by those of its handle object, then the
    // vertices of handle objects of other that follow none of its vertices.
    void addMeshOnce(C2DMesh* other);

    // Positions in lists
    int getIndex() const;
    int getIndexAt(std::vector<C2DMesh*>* list) const;
    int getIndexWithoutDummies() const;
    int getRenderingIndex() const;

    // Flags
    bool isPointsLocked(bool any) const;
    void refreshVerticesLockState();
    // The same against an explicit list of group objects.
    void refreshVerticesLockState(const std::vector<C2DMesh*>& groups);
    bool refreshControlPointState();
    bool validateControlPointState();
    bool isFullySelected() const;
    CreationOrientation getOrientation() const { return CreationOrientation(attributes().orientation); }
    void setOrientation(const CreationOrientation& o);

    // Settings kept copy-on-write (see C2DMeshAttributes): setting a value
    // the object already holds changes nothing.
    const QString& name() const { return attributes().name; }
    void setName(const QString& text);
    const QColor& fillColor() const { return attributes().fillColor; }
    void setFillColor(const QColor& c);
    void setFillAlphaF(qreal alpha);
    const QColor& foregroundColor() const { return attributes().foregroundColor; }
    void setForegroundColor(const QColor& c);
    int positionNoiseWidthScaling() const { return attributes().positionNoiseWidthScaling; }
    void setPositionNoiseWidthScaling(int scaling);
    const QHash<QString, int>& properties() const { return attributes().properties; }
    void setProperty(const QString& key, int value);
    // Shares `pool`'s block when it holds the same settings, else makes
    // this object's block the pool's: objects made one after another with
    // the same settings then hold one block between them.
    void shareAttributes(QSharedDataPointer<C2DMeshAttributes>& pool);

    // Control points
    void setControlPointsEditable(bool on);
    void updateCubicControlPoints();
    static void MakeStraightLineBetweenTwoVertices(C2DVertex* a, C2DVertex* b);

    // Handle objects
    void makesVertexFollowMe(C2DVertex* v);
    void makesVertexUnfollow();
    void addDummie(C2DMesh* h);
    void removeDummie(C2DMesh* h);
    C2DVertex* wichVertexIsFollowingMe() const { return vertexFollowingMe; }
    C2DVertex* getVertexFollowingMe() const { return vertexFollowingMe; }
    C2DMesh* getMeshFollowingMe() const;
    C2DMesh* getInternalRef() const { return links ? links->internalRef : nullptr; }
    void setInternalRef(C2DMesh* original);
    // The object's links block for in-place edits; null while it has none.
    C2DMeshLinks* getLinks() { return links.get(); }
    const std::vector<C2DMesh*>& dummies() const { return links ? links->dummies : noMeshes(); }
    bool hasDummyNature() const;
    bool hasBrushNature() const;
    bool hasPenNature() const;

    // Rendered polygon
    void resetRenderedPolygon()
    {
        if (links)
            links->renderedPolygon.clear();
    }
    void addRenderedPolygonVertex(float x, float y, C2DVertex* source) { editLinks().renderedPolygon.add(x, y, source); }
    // The outline of the last draw (empty for an object never drawn).
    const CRenderedPolygon& getRenderedPolygon() const { return links ? links->renderedPolygon : noPolygon(); }
    CRenderedPolygon& editRenderedPolygon() { return editLinks().renderedPolygon; }
    int getRenderedPolygonSize() const { return getRenderedPolygon().size(); }

    // Brush links
    void addBrush(C2DMesh* b);
    void addSurface(C2DMesh* s);
    void removeBrush(C2DMesh* b);
    void removeSurface(C2DMesh* s);
    const std::vector<C2DMesh*>& brushes() const { return links ? links->brushes : noMeshes(); }
    const std::vector<C2DMesh*>& surfaces() const { return links ? links->surfaces : noMeshes(); }
    // Empty this object's own lists, leaving the other side's as they are.
    void forgetBrushes();
    void forgetSurfaces();
    // The brushes a document read names by index, until they are linked.
    void addPendingBrushIndex(int index) { editLinks().pendingBrushIndexes.push_back(index); }
    void clearPendingBrushIndexes();
    // The pending brush indexes, emptied.
    std::vector<int> takePendingBrushIndexes();
    bool containEraser() const;
    bool containOpaqueBrush() const;

    // Colours
    void applyFillCollorToAllPenColor();
    void applyForegroundCollorToAllPenColor();

    // Simplification of the listed vertices (the object itself, or a
    // working list of some vertices of one object). Every vertex dropped is
    // unlinked from every list and deleted.
    void heronSimplify(bool byDistance);
    void rdpSimplify();
    void quilmarSimplify();
    void hausdorffSimplify();
    void walkingSimplify();
    void regularSimplefy();
    void simplefyAfterPointsAdded(int step);

    // Copies
    C2DMesh* duplicate(float dx, float dy, bool withBrushes, bool compressKeyframes);

    // Keyframe operations over the listed vertices
    void saveKeyFrame(long long frame);
    // Loads the frame into the vertices; answers whether anything they draw
    // (position, control points, pen, alpha, presence) changed.
    bool loadKeyFrame(long long frame, bool markInvalid);
    // A visit of frame `to` from frame `from` by the objects listed: the
    // same as saveKeyFrame(from) on each of them and then
    // loadKeyFrame(to, false) on each, answering whether anything they draw
    // changed. An object whose every vertex holds one keyframe for all its
    // frames, equal to what it shows, and whose handles agree with it, is
    // not loaded (the load would leave it as it is): a step through a still
    // drawing reads its objects once.
    // A list of at least two parts' worth of objects is visited in parts on
    // several threads when no part reaches into another (each object with
    // the handle objects of its vertices right after it, as imported and
    // opened drawings keep them); otherwise, and on one processor, in order
    // on this thread.
    static bool visitKeyFrame(const std::vector<C2DMesh*>& objects, long long from, long long to);
    // The fewest objects a part of a visit holds.
    static size_t ObjectsPerVisitPart;
    // Whether a visit of the objects goes in parts on several threads.
    static bool isVisitedInParts(const std::vector<C2DMesh*>& objects);
    void createNecessaryKeyFramesFor(long long frame);
    void setFrameCount(unsigned int count);
    int getFrameCount() const;
    bool isInvalidAtFrame(long long frame) const;
    void copyKeyFrame(long long from, long long to);
    void invalidateFrame(long long frame, long long currentFrame, C2DMeshRenderBase* skip);
    void invalidateFrameRange(long long start, long long end, long long currentFrame, C2DMeshRenderBase* skip);
    void copyKeyFrameRangeTo(long long a, long long b, long long to, bool clearSource, bool reverse);
    void stretchKeyFrameRangeTo(long long a, long long b, long long to, int factor);
    // Reads (and with clearMarkers empties) the document's markers.
    InterpolationResult interpolateKeyFrameRangeTo(long long start, long long end, int mode, bool clearMarkers,
                                                   std::vector<C2DVertex*> excluded,
                                                   CMathCommon::ENonLinearInterpolationTypes type);
    // The same with the markers given in frame order, one per frame.
    InterpolationResult interpolateKeyFrameRangeWithMarkers(long long start, long long end, int mode,
                                                            const QVector<CKeyFrame>& markersInOrder,
                                                            const std::vector<C2DVertex*>& excluded,
                                                            CMathCommon::ENonLinearInterpolationTypes type);
    void copyKeyFramesFrom(C2DMesh* other);

    // Most objects are handle objects: what they never use lives in the
    // two blocks at the end, and the flags and small numbers are kept
    // together so that they fill no padding.
    CFrame* ownerFrame = nullptr;
    bool isInvalid = false;
    bool isOpaque = true;
    bool isClosed = false;
    bool isSelected = false;
    bool hasBrushCorrection = true;
    bool hasEditableControlPoints = false;
    bool ignoreRemoveFromGroups = false;
    bool isLocked = false;
    std::vector<C2DVertex*> vertices;
    C2DMeshRenderBase* renderer = nullptr;
    int frameIndex = -1;
    int kind = 0;
    C2DVertex* vertexFollowingMe = nullptr;
    // The index of the document whose group list holds this group object:
    // vertices borrowed through addPoint, insertPointAt or addMesh are
    // entered there (a direct push onto vertices must be announced to the
    // document). Null for every other list.
    CGroupIndex* memberIndex = nullptr;

private:
    const C2DMeshAttributes& attributes() const { return sharedAttributes ? *sharedAttributes : defaultAttributes(); }
    // Detaches this object's block from any it shares.
    C2DMeshAttributes& editAttributes();
    C2DMeshLinks& editLinks();
    static const C2DMeshAttributes& defaultAttributes();
    static const std::vector<C2DMesh*>& noMeshes();
    static const CRenderedPolygon& noPolygon();

    // Null while every setting has its default value.
    QSharedDataPointer<C2DMeshAttributes> sharedAttributes;
    std::unique_ptr<C2DMeshLinks> links;

    void setControlPointsFromSpline(C2DVertex* v, int index, const CSplineCubicInterpolation& spline);
};
