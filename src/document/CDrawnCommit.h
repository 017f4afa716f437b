#pragma once

#include <QColor>
#include <QString>
#include <QVector>
#include <vector>

#include "model/CKeyFrame.h"
#include "model/CKeyFrameTrack.h"
#include "renderers/CDrawnPostEffects.h"
#include "selection/CGroupTreeListItem.h"

class C2DMesh;
class CDrawn;
class CRenderArea;

// One undo snapshot of the whole document: copies of the objects (their
// vertices share keyframe arrays with the originals until either side
// writes), copies of the groups pointing at the copied vertices, the groups
// tree, markers and tracks, the audio reference, the background colour, the
// current frame and the post effects. Textures are not copied: the copied
// pens keep their texture names and are resolved by name when restored.
class CDrawnCommit
{
public:
    explicit CDrawnCommit(CRenderArea* area);
    // Snapshot of a given document (the canvas's document for the form above).
    explicit CDrawnCommit(CDrawn* drawn);
    CDrawnCommit(const CDrawnCommit&) = delete;
    CDrawnCommit& operator=(const CDrawnCommit&) = delete;
    virtual ~CDrawnCommit();

    // Called just before restoreToArea, while the document and its groups
    // panel still show the state the step goes back from.
    virtual void prepareRestore() { }
    // Replaces the document's state by the snapshot's; the snapshot stays
    // intact.
    virtual void restoreToArea();
    // Whether restoreToArea() changes the groups panel's tree where it
    // stands; otherwise the panel gives it a cleared tree to build, shown
    // once built.
    virtual bool restoresGroupRowsInPlace() const { return false; }
    // Points the copies' pens at the document's textures of the same names.
    void fixOrphansTextures();
    // Memory the step holds on its own, estimated when it was made from the
    // counts of what it copied; the history is bounded by the sum.
    qint64 heldBytes() const { return bytesHeld; }

    CRenderArea* renderArea = nullptr;
    CDrawn* drawn = nullptr;
    QString audioFileName;
    float audioStartPosition = 0;
    CDrawnPostEffects postEffects;
    std::vector<C2DMesh*> objects;
    std::vector<C2DMesh*> groups;
    QVector<CGroupTreeListItem> groupsTree;
    QVector<CKeyFrame> keyFrames;
    qint32 currentTrackIndex = 0;
    QVector<CKeyFrameTrack> tracks;
    QColor backgroundColor;
    qint64 currentFrame = 0;

protected:
    qint64 bytesHeld = 0;

    // A step of a document that copies nothing (for the kinds of step that
    // record less than the whole document).
    struct Empty
    {
    };
    CDrawnCommit(CDrawn* document, Empty);
    // Empties the canvas's selection and lets no tool keep drawing on an
    // object: the objects are about to go.
    void releaseObjects();
};
