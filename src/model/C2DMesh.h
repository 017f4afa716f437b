#pragma once

#include <QColor>
#include <QHash>
#include <QVector>
#include <QString>
#include <memory>
#include <vector>

#include "model/C2DVertex.h"
#include "model/CKeyFrame.h"
#include "model/CMathCommon.h"

class C2DMeshRenderBase;
class CFrame;
class CGroupIndex;
class CPen;
class CSplineCubicInterpolation;

// An ordered list of vertices. A drawn object owns its vertices and is
// drawn by its renderer; a group object (no renderer) and working lists
// (the selection store, simplifier copies) only borrow them.
class C2DMesh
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
    CreationOrientation getOrientation() const { return orientation; }
    void setOrientation(const CreationOrientation& o) { orientation = o; }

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
    C2DMesh* getInternalRef() const { return internalRef; }
    bool hasDummyNature() const;
    bool hasBrushNature() const;
    bool hasPenNature() const;

    // Rendered polygon
    void resetRenderedPolygon() { renderedPolygonSize = 0; }
    void addRenderedPolygonVertex(float x, float y, C2DVertex* source);
    std::vector<C2DVertex>& getRenderedPolygon();
    int getRenderedPolygonSize() const { return renderedPolygonSize; }

    // Brush links
    void addBrush(C2DMesh* b);
    void addSurface(C2DMesh* s);
    void removeBrush(C2DMesh* b);
    void removeSurface(C2DMesh* s);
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
    void loadKeyFrame(long long frame, bool markInvalid);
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

    // Every handle object is a C2DMesh too: the flags and small numbers are
    // kept together so that they fill no padding.
    QString name;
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
    QColor fillColor;
    QColor foregroundColor;
    int positionNoiseWidthScaling = 1;
    int frameIndex = -1;
    int kind = 0;
    CreationOrientation orientation = AppendAtEnd;
    int renderedPolygonSize = 0;
    // The brushes a document read names by index, until they are linked.
    QVector<int> pendingBrushIndexes;
    QHash<QString, int> properties;
    std::vector<C2DMesh*> dummies;
    std::vector<C2DMesh*> brushes;
    std::vector<C2DMesh*> surfaces;
    // Made when the object is first drawn: handle objects never are.
    std::unique_ptr<std::vector<C2DVertex>> renderedPolygon;
    C2DVertex* vertexFollowingMe = nullptr;
    C2DMesh* internalRef = nullptr;
    // The index of the document whose group list holds this group object:
    // vertices borrowed through addPoint, insertPointAt or addMesh are
    // entered there (a direct push onto vertices must be announced to the
    // document). Null for every other list.
    CGroupIndex* memberIndex = nullptr;

private:
    void setControlPointsFromSpline(C2DVertex* v, int index, const CSplineCubicInterpolation& spline);
};
