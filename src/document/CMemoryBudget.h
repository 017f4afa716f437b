#pragma once

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <vector>

class C2DMesh;
class CDrawn;

// The one account of what a document may cost in memory. The machine gives
// one budget (half of its physical memory); of it the undo history may take
// a quarter, the canvas keeps a share for the geometry it draws from, the
// program and its window take a share, and what is left holds the
// document's content. Every way content enters a
// document (opening, importing a document, an SVG drawing or an image, and
// pasting) asks the account for room before it builds anything large:
//
//     const CMemoryBudget budget(drawn);
//     if (!budget.fits(bytes))
//         return fail(budget.refusal(tr("The drawing"), bytes));
//
// so that a document the program accepts never takes it past the budget
// once drawn.
class CMemoryBudget
{
public:
    // The budget of this machine in bytes; tests set a smaller one here (0,
    // the default, takes it from the machine).
    static qint64 TestBytes;
    static qint64 Bytes();

    // What the undo history may hold of a budget (the history drops its
    // oldest steps beyond it).
    static qint64 UndoHistoryShare(qint64 budget);
    // What the canvas keeps to draw the document (its stroke geometry) of a
    // budget: a sixteenth, at most 256 MiB. The canvas's geometry cache holds
    // itself to this figure.
    static qint64 CanvasDrawingShare(qint64 budget);
    // What the program takes beside any document, of a budget: its code
    // and panels, the canvas's framebuffers at the window's size, the
    // rasteriser's memory for a frame and the heap kept between frames
    // (about 250 MiB with a maximised window); an eighth, at most 512 MiB.
    static qint64 WindowShare(qint64 budget);
    // What a document's content may take of a budget: the rest.
    static qint64 ContentShare(qint64 budget);

    // Estimates of what content costs once read and shown.
    // Objects with their vertices, pens and lists, and groups' member lists.
    static qint64 ObjectBytes(const std::vector<C2DMesh*>& objects, const std::vector<C2DMesh*>& groups);
    // Keyframes kept in blocks (a vertex's single keyframe, or one standing
    // for equal ones, lives inside it).
    static qint64 KeyFrameBytes(qint64 keyFrames);
    // A texture of this size: its picture, its inverted and eraser copies
    // and what the OpenGL driver keeps of its mipmapped uploads.
    static qint64 TextureBytes(qint64 width, qint64 height);
    // Objects with their keyframes, as ObjectBytes and KeyFrameBytes count
    // them.
    static qint64 ObjectsWithKeyFramesBytes(const std::vector<C2DMesh*>& objects,
                                            const std::vector<C2DMesh*>& groups = {});
    // Everything the document holds now: objects, keyframes and textures.
    static qint64 DocumentBytes(const CDrawn& drawn);

    // The account of adding to `drawn`: its content counts against the
    // budget. Null (or replacing) weighs new content alone, as when a file
    // replaces the document.
    explicit CMemoryBudget(const CDrawn* drawn, bool replacing = false);

    qint64 total() const { return budget; }
    // What the document holds already.
    qint64 held() const { return heldBytes; }
    // What new content may still take.
    qint64 room() const { return std::max<qint64>(0, ContentShare(budget) - heldBytes); }
    bool fits(qint64 bytes) const { return bytes >= 0 && bytes <= room(); }
    // Why content of `bytes` is refused, naming what it is ("The drawing").
    QString refusal(const QString& what, qint64 bytes) const;

private:
    qint64 budget = 0;
    qint64 heldBytes = 0;
};
