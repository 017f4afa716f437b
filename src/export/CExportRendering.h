#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QVector>
#include <functional>
#include <vector>

class C2DMesh;
class CPainter;
class CRenderArea;
class QGLFramebufferObject;

// The one rendering core of every export: while an object of this class
// lives, the canvas is in export mode and renderFrame() draws the current
// frame tile by tile through the canvas's own framebuffers with a changed
// view (screen = document x factor - tile corner), post-processes each tile
// on the graphics card and composes the tiles into one image in memory. No
// framebuffer is ever larger than the canvas's render-back size, so pages of
// any size and supersampled renderings come out whole.
//
// The still-image export keeps one object until its file is written; the
// animation exports make one per frame (or one for all frames) and call
// renderFrame after moving to each frame. Leaving (the destructor or
// leave()) puts the view, the zoom box and the canvas's export state back.
class CExportRendering
{
public:
    struct Options
    {
        // The picture is factor times the page's size in each direction.
        float factor = 1.0f;
        // Every tile is cleared to this colour before the objects are drawn.
        QColor clearColor = QColor(0, 0, 0, 0);
        QImage::Format format = QImage::Format_ARGB32;
        // False: tiles exactly as drawn, without post effects or the
        // anti-aliasing pass of the low rendering profile.
        bool postProcess = true;
        // When not empty only these objects are drawn (objects absent at the
        // current frame are skipped either way); not owned.
        std::vector<C2DMesh*> onlyObjects;
        // Called with (0, tiles) before the first tile and (done, tiles)
        // after each one, zero-size tiles included.
        std::function<void(int done, int tiles)> progress;
    };

    // Enters export mode with the view scale set to `factor` (shown in the
    // main window's zoom box).
    CExportRendering(CRenderArea* area, float factor);
    ~CExportRendering();

    CExportRendering(const CExportRendering&) = delete;
    CExportRendering& operator=(const CExportRendering&) = delete;

    // Renders the current frame at int(page width x factor) x int(page
    // height x factor) pixels. A null image, with the reason in `error`
    // (when given), when the canvas cannot render or the picture is too
    // large to allocate.
    QImage renderFrame(const Options& options, QString* error = nullptr);
    // Leaves export mode; the destructor does it when it was not done.
    void leave();
    // Nanoseconds spent reading tiles back from the graphics card so far.
    qint64 readBackNanoseconds() const { return readBackTime; }

    // The extents of the tiles along one axis for an output extent and a
    // tile extent: whole tiles while they fit, then the remainder, which is
    // 0 when the extent is an exact multiple of the tile. A tile extent
    // that is not positive gives the single entry `extent`.
    static QVector<float> TileList(float extent, float tile);
    // Reads the top-left part of a tile framebuffer into the target
    // rectangle of `out` (32-bit premultiplied), with the GL context current.
    static void readTile(QGLFramebufferObject* source, QImage& out, const QRect& target);

private:
    // The framebuffer holding the tile just drawn into the scene painter,
    // post-processed as asked.
    // Makes what the post-processing of the tiles draws through; false
    // when the driver cannot.
    bool postProcessingReady(const Options& options);
    QGLFramebufferObject* finishedTile(const Options& options);

    CRenderArea* area = nullptr;
    bool active = false;
    float savedOffsetX = 0;
    float savedOffsetY = 0;
    float savedScale = 1;
    bool savedOffScreen = false;
    CPainter* savedPainter = nullptr;
    QColor savedClearColor;
    std::vector<C2DMesh*> savedRenderList;
    qint64 readBackTime = 0;
};
