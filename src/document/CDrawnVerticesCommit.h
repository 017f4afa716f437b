#pragma once

#include <cstddef>
#include <vector>

#include "document/CDrawnCommit.h"
#include "model/C2DVertexKeyFrameArray.h"

class C2DVertex;

// The undo step of a command that moves vertices and changes nothing else
// (a drag of the selection, a move started with G, a rotation or a scale):
// it stores the current frame into the keyframes of every object the move
// can change, as a snapshot of the whole document does, and notes where
// the object stands and the keyframes of each of its vertices (what the
// vertex shows, position, control points, pen width and angle, is its
// keyframe at the current frame); undoing writes them back into the same
// places and loads the frame. The keyframe arrays are shared with the
// document until either side writes, so the step costs what the moved
// objects hold, where a snapshot of the whole document costs the whole
// drawing (half a second on a drawing of 175,000 objects).
//
// The objects a move changes are the owners of the moved vertices, the
// handle objects of their vertices, and the owners of the vertices whose
// control points a moved handle drives. A move that poses a skeleton
// changes its skins too: it takes a snapshot of the whole document
// (`MovesOnlyTheirObjects`).
//
// Places hold because the steps are undone newest first: when this step is
// undone the document has the objects it had when the move ended. Should
// an object's place or vertex count differ all the same, that object is
// left as it is rather than written into another.
class CDrawnVerticesCommit : public CDrawnCommit
{
public:
    CDrawnVerticesCommit(CDrawn* document, const std::vector<C2DVertex*>& moved);

    // Whether moving these vertices changes nothing but the objects this
    // step notes (no bone among them).
    static bool MovesOnlyTheirObjects(const std::vector<C2DVertex*>& moved);

    void restoreToArea() override;
    // The groups are not touched.
    bool restoresGroupRowsInPlace() const override { return true; }

    size_t notedObjects() const { return noted.size(); }

private:
    struct ObjectState
    {
        size_t place = 0;
        // Each vertex's keyframes, in order.
        std::vector<C2DVertexKeyFrameArray> keyframes;
    };

    std::vector<ObjectState> noted;
    size_t objectCount = 0;
};
