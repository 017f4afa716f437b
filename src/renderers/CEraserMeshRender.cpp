/*
 * Lays strokes of eraser stamps and drives the tool that places them. Left clicks build a mesh
 * vertex by vertex; render() chooses between erasing and painting the background colour, then
 * hands on to renderBrush(), which walks the stroke with a CStrokeSampler. The choice travels in
 * isPaintingBackground, set and cleared around that call. Noise comes from rand() after a fixed
 * seed, so the number and order of draws shape the stroke and must stay the same on every path.
 */
#include "renderers/CEraserMeshRender.h"

#include <QOpenGLContext>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CMathCommon.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "renderers/CEditHandles.h"
#include "renderers/CPainter.h"
#include "renderers/CStrokeSampler.h"

namespace {

// Random numbers one eraser stamp draws: rotation first, then position.
void consumeStampNoise(const CPen* pen)
{
    if (pen->noise > 0)
        std::rand();
    if (pen->positionNoise > 0) {
        std::rand();
        std::rand();
    }
}

void ensureUploaded(CTexture* texture, bool eraserVariant)
{
    // Textures can be generated only while a GL context is current; without one the ids stay as
    // they are.
    if (!QOpenGLContext::currentContext())
        return;
    if (texture->glTexture == 0)
        texture->generateGLTexture();
    if (eraserVariant && texture->glEraserTexture == 0)
        texture->generateEraserTexture();
}

} // namespace

CEraserMeshRender::CEraserMeshRender(CRenderArea* area)
    : C2DMeshRender(area)
{
    backgroundPaintColor = QColor();
    kind = Kind;
    pen->minWidth = 0.5f;
    pen->maxWidth = 1.5f;
    pen->widthInc = 0.1f;
    pen->width = 1.0f;
    isPaintingBackground = false;
    reset();
    icon = new QImage(QStringLiteral(":images/eraserRenderIcon.png"));
    generateMiniIcon();
    statusMessageID = 3;
}

QString CEraserMeshRender::getDescription()
{
    return tr("Point click eraser tool");
}

void CEraserMeshRender::reset()
{
    resetTexture();
    pen->color = QColor(0, 0, 0, 255);
    foregroundColor = QColor(0, 0, 0, 255);
}

void CEraserMeshRender::prepareMeshForDistruction(C2DMesh* mesh)
{
    detachStrokeFromFrame(mesh);
}

void CEraserMeshRender::keyDown(int key)
{
    handleRotationStepKey(key);
}

void CEraserMeshRender::mouseMove(int x, int y, int button)
{
    // The preview stamp of drawPaintingInstructions() has to follow the pointer, so a move
    // repaints when the pen has a texture.
    C2DMeshRender::mouseMove(x, y, button);
    if (usableTexture(pen))
        repaint();
}

void CEraserMeshRender::mouseDown(int x, int y, int button)
{
    if (button == RightButton) {
        cancel();
        commit();
        return;
    }
    if (button == LeftButton) {
        CFrame* frame = currentFrame();
        forgetVanishedStroke(frame);
        float dx = 0;
        float dy = 0;
        screenToDocument(float(x), float(y), dx, dy);
        if (stage == 1) {
            pen->texture = currentTexture;
            // The last vertex is the loose end of the stroke: the click fixes it at the pointer
            // and appends a new loose end on the same spot. The first click leaves two vertices,
            // the second three.
            C2DVertex* last = currentMesh->vertices.back();
            last->x = dx;
            last->y = dy;
            pen->update(currentMesh, false, true);
            currentMesh->addPoint(dx, dy, pen, -1);
            repaint();
        } else if (stage == 0) {
            pen->reset();
            stage = 1;
            C2DMesh* mesh = createMesh();
            currentMesh = mesh;
            pen->texture = currentTexture;
            mesh->addPoint(dx, dy, pen, -1);
            pen->update(nullptr, false, true);
            mesh->addPoint(dx, dy, pen, -1);
            if (frame)
                frame->add(mesh);
            attachToSelectedObjects(mesh, KindEraser);
            repaint();
        }
        pen->update(nullptr, false, true);
    }
    commit();
}

// ---------------------------------------------------------------------------
// Rendering

void CEraserMeshRender::render(C2DMesh* mesh)
{
    // An eraser attached to surfaces draws nothing here; this path is for one that stands alone.
    if (!mesh || !mesh->surfaces().empty() || !renderArea)
        return;
    const bool exporting = renderArea->isExporting;
    // The visibility test is for the canvas only: an export takes the stroke wherever the view
    // stands.
    if (!exporting && !verticesMeetCanvas(mesh, true))
        return;
    const QColor background = renderArea->drawn ? renderArea->drawn->backgroundColor : QColor(0, 0, 0, 0);
    isPaintingBackground = false;
    // The canvas paints over with any background that is not fully transparent, an export only
    // with a fully opaque one. With a background alpha of 128 the canvas paints the colour while
    // the export erases.
    if (!exporting) {
        if (background.alphaF() > 0) {
            isPaintingBackground = true;
            backgroundPaintColor = background;
        } else {
            backgroundPaintColor = QColor(255, 255, 255, 255);
        }
    } else if (background.alpha() == 255) {
        isPaintingBackground = true;
        backgroundPaintColor = background;
    }
    renderBrush(mesh, nullptr, renderArea->currentPainter, mesh);
    // Cleared at once, because cutOutline() returns nothing while the flag is set and a direct
    // call of renderBrush() has to erase.
    isPaintingBackground = false;
}

void CEraserMeshRender::renderBrush(C2DMesh* eraser, QImage*, CPainter* painter, C2DMesh*)
{
    if (!eraser || !renderArea)
        return;
    beginRendering(eraser);
    if (!painter || eraser->getCount() == 0)
        return;
    CTexture* texture = usableTexture(eraser->get(0)->pen);
    if (!texture)
        return;
    ensureUploaded(texture, false);

    const bool exporting = renderArea->isExporting;
    // The correction makes a stamp 64 pixels wide at pen width 1 and view scale 1, whatever the
    // texture. For a texture 256 wide c is 0.25, so a pen of width 2 gives 128 pixels.
    const float c = eraser->hasBrushCorrection ? 64.0f / float(texture->width()) : 1.0f;
    const float v = getScale();
    const int n = int(eraser->getCount());

    // A single vertex has no step to walk, so its stamp is laid directly and the filling below is
    // not reached.
    if (n == 1) {
        C2DVertex* only = eraser->get(0);
        const CPen* p = only->pen;
        const float size = p->width * v;
        if (size <= 0 || float(texture->width()) * size * c < 1)
            return;
        const QPointF at = documentToScreen(only->x, only->y);
        if (isPaintingBackground) {
            // Where the background is painted over, the one stamp paints it
            // as a stroke's stamps do: erased, it would show the page on the
            // canvas but leave a hole through the background of an export.
            QColor colour = backgroundPaintColor;
            colour.setAlphaF(p->color.alphaF());
            painter->beginEraserTexture(texture->glTexture, texture->width(), texture->height(), true);
            painter->continueEraserTexture(float(at.x()), float(at.y()), colour, size * c, p->angle, true);
            painter->endTexture();
        } else {
            painter->drawEraserTexture(float(at.x()), float(at.y()), texture->glTexture, p->color, size * c,
                                       p->angle);
        }
        glColor4f(0, 0, 0, 0);
        return;
    }

    // A fitted curve is always drawn open.
    const bool closed = eraser->isClosed && !eraser->hasEditableControlPoints;
    CStrokeSampler sampler(this, eraser, closed, documentToScreen(eraser->get(0)->x, eraser->get(0)->y),
                           eraser->isOpaque ? 20 : 6);

    painter->beginEraserTexture(texture->glTexture, texture->width(), texture->height(), isPaintingBackground);
    // The fixed seed repeats the same noise at each redraw, so a stroke does not flicker.
    srand(120);
    const QRect widget = renderArea->rect();

    auto walk = [&](CStrokeStep& s) {
        const CPen* startPen = s.startPen;
        const QColor c0 = startPen->color;
        const QColor c1 = s.endPen->color;
        const float w = s.width;
        // Stamps stand at least 2 pixels apart: width 1 with spacement 0.5 at scale 1 would give
        // 0.5 and is raised to 2.
        const float spacing = std::max(v * w * startPen->spacement, 2.0f);
        const double ddx = s.point.x() - s.previous.x();
        const double ddy = s.point.y() - s.previous.y();
        // The longer axis sets the count. A step from (0, 0) to (30, 40) with spacing 10 has
        // extent 40, count 4 and a walk of (7.5, 10) for each stamp.
        const double extent = std::max(std::fabs(ddx), std::fabs(ddy));
        const double count = extent / spacing;
        // Leaves before the divisions by extent when the step has no length; the negated test also
        // catches a count that is not a number.
        if (!(count > 0))
            return;
        const int noiseRange = startPen->getNoiseRange();
        const int positionRange = startPen->getPositionNoiseRange();
        const double walkX = ddx / extent * spacing;
        const double walkY = ddy / extent * spacing;
        double wx = s.previous.x();
        double wy = s.previous.y();
        // The count may be fractional: 2.5 lays stamps for j = 0, 1 and 2.
        for (int j = 0; j < count; ++j) {
            const double f = (j * 100.0 / count) / 100.0;
            // From width 1 to 3 with count 4, the stamps are 1, 1.5, 2 and 2.5 wide.
            const double stampWidth = s.startWidth + (w - s.startWidth) * f;
            if (stampWidth <= 0)
                break;
            if (extent < 0.01)
                continue;
            // The alpha is kept in the step and grows by a share for each stamp: from 1 to 0.5
            // with s.steps 5 and count 4, each stamp takes off 0.025.
            s.alpha += float((c1.alphaF() - c0.alphaF()) / s.steps / count);
            s.alpha = std::clamp(s.alpha, 0.0f, 1.0f);
            QColor stampColor = c0;
            // The first stamp of a step gets half the alpha, while s.alpha itself keeps the full
            // value.
            stampColor.setAlphaF(j == 0 ? s.alpha / 2 : s.alpha);
            // Comes after the alpha update, so that a stamp out of view still moves alpha,
            // position and the random sequence on for those that follow.
            if (!exporting && !widget.contains(int(wx), int(wy))) {
                consumeStampNoise(startPen);
                wx += walkX;
                wy += walkY;
                continue;
            }
            // Rotation noise turns the step's angle, which the next step
            // starts from.
            if (startPen->noise > 0) {
                // Drawn even when the range is 0, because consumeStampNoise() takes one number
                // whenever noise is above 0. With range 10, a draw of 37 adds 7 to the angle.
                const int r = std::rand();
                if (noiseRange > 0)
                    s.angle += r % noiseRange;
            }
            const QPointF noise = stampPositionNoise(startPen, positionRange, v);
            const double ox = noise.x();
            const double oy = noise.y();
            const double stampAngle = CMathCommon::blendAngles(s.lastAngle, s.angle, f);
            QColor drawColor = stampColor;
            if (isPaintingBackground) {
                // The background colour takes over the stamp's alpha, so a fading pen fades in
                // this mode too.
                drawColor = backgroundPaintColor;
                drawColor.setAlphaF(stampColor.alphaF());
            }
            painter->continueEraserTexture(float(wx + ox), float(wy + oy), drawColor, float(stampWidth * v * c),
                                           float(stampAngle), isPaintingBackground);
            wx += walkX;
            wy += walkY;
        }
    };

    sampler.sample([](const CStrokeStep&) { return true; }, walk, [](C2DVertex*) {});
    painter->endTexture();
    // The sampler collects the outline while it walks, so the fill can be drawn only after
    // sample(). An active clip is then begun again from its polygon.
    if (eraser->isOpaque) {
        painter->drawEraserWindingPolygon(sampler.fill(), eraser->fillColor(), false);
        QPolygonF* clip = painter->getClipPolygon();
        if (painter->clipActive && clip && !clip->isEmpty())
            painter->beginWindingClip(*clip, QColor(0, 0, 0, 0), true);
    }
}

QPolygonF CEraserMeshRender::cutOutline(C2DMesh* eraser)
{
    // These tests follow renderBrush(), which fills nothing for a single vertex or without a
    // usable texture.
    if (!eraser || !renderArea || isPaintingBackground || !eraser->isOpaque || eraser->getCount() < 2
        || !usableTexture(eraser->get(0)->pen))
        return QPolygonF();
    // One pen with width is enough to refuse the eraser, as its stamps cannot be told by an
    // outline: widths 0, 0 and 0.5 give an empty polygon.
    for (const C2DVertex* v : eraser->vertices)
        if (!v->pen || v->pen->width > 0)
            return QPolygonF();
    beginRendering(eraser);
    // This test and the 20 below must match what renderBrush() uses for an opaque eraser, or the
    // outline would differ from the cut.
    const bool closed = eraser->isClosed && !eraser->hasEditableControlPoints;
    CStrokeSampler sampler(this, eraser, closed, documentToScreen(eraser->get(0)->x, eraser->get(0)->y), 20);
    // Without width no step is walked: no stamp, no random number.
    sampler.sample([](const CStrokeStep&) { return true; }, [](CStrokeStep&) {}, [](C2DVertex*) {});
    // Leaves the random generator where renderBrush() would, having laid no stamp.
    srand(120);
    return sampler.fill();
}

// ---------------------------------------------------------------------------
// Edit overlay and hints

void CEraserMeshRender::renderSelection(C2DMesh* mesh)
{
    if (!mesh || mesh->getCount() == 0 || !renderArea)
        return;
    C2DMeshRender::renderSelection(mesh);
    drawSelectedContours(mesh);
}

void CEraserMeshRender::queueSelection(C2DMesh* mesh, CEditHandles& handles)
{
    C2DMeshRender::queueSelection(mesh, handles);
    // The contours go over the object's points: those are drawn first.
    if (!mesh || !mesh->isSelected)
        return;
    // Draws all that was gathered so far, other objects' marks included, so each selected eraser
    // ends a batch.
    handles.draw();
    drawSelectedContours(mesh);
}

void CEraserMeshRender::drawSelectedContours(C2DMesh* mesh)
{
    CPainter* painter = renderArea->currentPainter;
    if (!renderArea->isEditMode || !painter || !renderArea->selectionStore)
        return;
    // Reads vertex 0, so the mesh must not be empty.
    CTexture* texture = usableTexture(mesh->get(0)->pen);
    const float v = getScale();
    srand(120);
    bool bound = false;
    for (C2DVertex* vertex : mesh->vertices) {
        if (!renderArea->selectionStore->contains(vertex) || !vertex->pen)
            continue;
        // The texture is begun at the first selected vertex that has a pen; with none, no texture
        // is begun and none is ended.
        if (!bound) {
            if (!texture)
                break;
            ensureUploaded(texture, true);
            painter->beginEraserContourTexture(texture->glEraserTexture, texture->width(), texture->height());
            bound = true;
        }
        const CPen* p = vertex->pen;
        const float c = mesh->hasBrushCorrection ? 64.0f / float(texture->width()) : 1.0f;
        double angle = p->angle;
        if (p->noise > 0) {
            const int r = std::rand();
            if (p->getNoiseRange() > 0)
                angle += r % p->getNoiseRange();
        }
        double ox = 0;
        double oy = 0;
        if (p->positionNoise > 0) {
            const int r1 = std::rand();
            const int r2 = std::rand();
            const int range = p->getPositionNoiseRange();
            if (range > 0) {
                // Centres the offset on the vertex: with positionNoise 9 half is 5, so a range of
                // 10 gives offsets from -5 to 4, times the view scale.
                const double half = (p->positionNoise + 1) / 2.0;
                ox = ((r1 % range) - half) * v;
                oy = ((r2 % range) - half) * v;
            }
        }
        const QPointF at = documentToScreen(vertex->x, vertex->y);
        painter->continueTexture(float(at.x() + ox), float(at.y() + oy), QColor(255, 255, 255, 255),
                                 p->width * v * c, float(angle), false, false);
    }
    if (bound)
        painter->endTexture();
}

void CEraserMeshRender::drawPaintingInstructions(int x, int y)
{
    CPainter* painter = renderArea ? renderArea->currentPainter : nullptr;
    if (!painter)
        return;
    if (!isSelectingColorWithColorDropper()) {
        if (CTexture* texture = usableTexture(pen)) {
            const float size = getScale() * pen->width;
            if (size <= 0)
                return;
            ensureUploaded(texture, false);
            // The preview applies the 64 pixel correction without a condition, while a mesh takes
            // it only with hasBrushCorrection: a texture 128 wide is shown at half size for width
            // 1 at scale 1.
            painter->drawEraserTexture(float(x), float(y), texture->glTexture, QColor(255, 255, 255, 255),
                                       64.0f / float(texture->width()) * size, pen->angle);
        }
    }
    drawLiveControlPoints();
}
