#pragma once

#include <QSize>

class CPainter;
class QGLFramebufferObject;

// A copy of what a painter's framebuffer shows, kept to be put back into
// that painter later: the canvas keeps its frozen layer as it stood before
// an import's objects were drawn over it, for the undo that takes them
// away. Every call needs the canvas's context current.
class CKeptLayer
{
public:
    CKeptLayer() = default;
    ~CKeptLayer();
    CKeptLayer(const CKeptLayer&) = delete;
    CKeptLayer& operator=(const CKeptLayer&) = delete;

    // Copies the painter's resolved picture (made or remade at its size);
    // false when there is no framebuffer for the copy.
    bool keep(CPainter* painter);
    // Puts the kept picture back as the painter's whole picture, in its
    // draw framebuffer and its resolved one, so that drawing goes on over
    // it; false, changing nothing, when nothing is kept at the painter's
    // size. The copy stays kept.
    bool restore(CPainter* painter);
    // The next restore finds nothing; the framebuffer stays for the next
    // keep.
    void forget() { kept = false; }
    bool isKept() const { return kept; }
    // Deletes the framebuffer.
    void release();

private:
    QGLFramebufferObject* copy = nullptr;
    bool kept = false;
};
