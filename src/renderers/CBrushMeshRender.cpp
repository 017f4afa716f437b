/*
 * Turns pointer presses into brush strokes and draws those strokes as rows of texture stamps. A
 * press either starts an object with two vertices or fixes the growing vertex of the current one
 * and adds the next, each with the pen's values of that moment. Drawing goes from render() to
 * renderBrush(), where a CStrokeSampler cuts the curve into steps and BrushStampWalk lays the
 * stamps of each step. The random numbers behind the noise restart from one seed for each stroke
 * of two or more vertices, so the look of a stamp depends on how many numbers were drawn before
 * it.
 */
#include "renderers/CBrushMeshRender.h"

#include <QOpenGLContext>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CMathCommon.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "renderers/CLiveShapeManager.h"
#include "renderers/CPainter.h"
#include "renderers/CStrokeSampler.h"

namespace {

// True asks for the brush setting, which decides whether stamps and steps off the canvas are
// passed over; false asks for the view port quality, which sets the smallest stamp distance.
CVeluminaSettings::ERenderOptimizationQuality quality(bool brushOptimisation)
{
    const CVeluminaSettings* s = CVeluminaSettings::Instance;
    if (!s)
        return CVeluminaSettings::Balanced;
    return brushOptimisation ? s->getViewPortBrushOtimization() : s->getViewPortQuality();
}

// The smallest distance, in both axes, between two stamps of a stroke.
float minimumStampDistance(CVeluminaSettings::ERenderOptimizationQuality q)
{
    switch (q) {
    case CVeluminaSettings::Performance:
        return 2.0f;
    case CVeluminaSettings::FinalQuality:
        return 0.1f;
    default:
        return 0.5f;
    }
}

// Random numbers one stamp draws: position noise first, then rotation.
void consumeStampNoise(const CPen* pen)
{
    // The conditions and the number of calls must match those of a laid stamp, or the stamps after
    // a skipped one change their noise.
    if (pen->positionNoise > 0) {
        std::rand();
        std::rand();
    }
    if (pen->noise > 0)
        std::rand();
}

bool insideRect(const QRect& r, double x, double y)
{
    // int() cuts toward zero, so -0.9 becomes 0 and still counts as inside at the left or top
    // edge.
    return r.contains(int(x), int(y));
}

void ensureUploaded(CTexture* texture)
{
    // Without a current OpenGL context the texture stays as it is, and a later call tries again.
    if (texture->glTexture == 0 && QOpenGLContext::currentContext())
        texture->generateGLTexture();
}

} // namespace

CBrushMeshRender::CBrushMeshRender(CRenderArea* area)
    : C2DMeshRender(area)
{
    kind = Kind;
    isRenderingStandalone = false;
    pen->minWidth = 0.5f;
    pen->maxWidth = 1.5f;
    pen->widthInc = 0.1f;
    pen->width = 1.0f;
    // New strokes start unfilled, unlike the base class's default, because createMesh() copies
    // this flag to each object.
    shouldCreateObjectAsOpaque = false;
    reset();
    icon = new QImage(QStringLiteral(":images/brushRenderIcon.png"));
    generateMiniIcon();
    setFrozenIconImage(QImage(QStringLiteral(":images/brushRenderFreezedIcon.png")));
    createLiveShapeManagers();
    statusMessageID = 2;
}

QImage* CBrushMeshRender::getToolIcon()
{
    return loadToolIcon(":images/brushRenderHighIcon.png");
}

QString CBrushMeshRender::getDescription()
{
    return tr("Point click brush drawing tool");
}

// Any renderer of the brush kind will do, where the base class accepts this very instance alone. A
// null renderer is not compatible.
bool CBrushMeshRender::isCompatibleWith(C2DMeshRender* other)
{
    if (other && other->kind == KindBrush)
        return true;
    return C2DMeshRender::isCompatibleWith(other);
}

C2DMesh* CBrushMeshRender::createMesh()
{
    C2DMesh* mesh = C2DMeshRender::createMesh();
    // The flag is copied once, so a later change of the tool's setting leaves this object as it
    // is.
    mesh->isOpaque = shouldCreateObjectAsOpaque;
    return mesh;
}

void CBrushMeshRender::prepareMeshForDistruction(C2DMesh* mesh)
{
    detachStrokeFromFrame(mesh);
}

void CBrushMeshRender::reset()
{
    liveSimplifyCycle = 3;
    resetTexture();
    pen->color = QColor(0, 0, 0, 255);
    foregroundColor = QColor(0, 0, 0, 255);
}

void CBrushMeshRender::keyDown(int key)
{
    // A key used up here or by the rotation step must not reach the base class as well.
    if (key == Qt::Key_T && isCtrlDown()) {
        swapNewObjectsFilling();
        return;
    }
    if (handleRotationStepKey(key))
        return;
    C2DMeshRender::keyDown(key);
}

void CBrushMeshRender::mouseMove(int x, int y, int button)
{
    C2DMeshRender::mouseMove(x, y, button);
    // While idle, drawPaintingInstructions() shows the stamp at the pointer, so each move needs a
    // redraw; without a usable texture there is no stamp to move.
    if (stage == 0 && usableTexture(pen))
        repaint();
}

void CBrushMeshRender::mouseDown(int x, int y, int button)
{
    // A press taken by the colour dropper must not draw, nor leave an undo step.
    if (updateColorDropper(x, y))
        return;
    CFrame* frame = currentFrame();
    // A free-hand stroke is one undo step: the snapshot comes before the
    // press creates anything.
    const bool freeHand = drawingMode == 1;
    if (freeHand)
        commit();
    // This has to come before currentMesh is used below, as undo may have removed the object.
    forgetVanishedStroke(frame);

    if (button == RightButton) {
        cancel();
    } else if (button == LeftButton) {
        float dx = 0;
        float dy = 0;
        screenToDocument(float(x), float(y), dx, dy);
        if (freeHand)
            strokeVertices.clear();
        // The stroke's end vertex is still loose: the press fixes it at the pointer and adds
        // another at the same place as the new loose end. With A and B, a press at P moves B to P
        // and adds C at P.
        if (stage == 1) {
            // Closing is tried first, since a press that closes the shape must not add a vertex.
            if (verifyAutoCloseDrawingSituation(x, y, true))
                return;
            pen->texture = currentTexture;
            C2DMesh* mesh = currentMesh;
            // A stroke continued from its first vertex grows at the front of the list, so both the
            // loose vertex and the insertion change ends.
            const bool front = mesh->getOrientation() == C2DMesh::InsertAtFront;
            C2DVertex* growing = front ? mesh->vertices.front() : mesh->vertices.back();
            growing->x = dx;
            growing->y = dy;
            // The pen moves on between the two vertices, so that the new one gets the next values
            // of its dynamics.
            pen->update(mesh, false, true);
            if (front)
                mesh->insertPointAt(0, int(dx), int(dy), pen, false);
            else
                mesh->addPoint(dx, dy, pen, -1);
            repaint();
        } else if (stage == 0) {
            pen->reset();
            if (hasSupportForLiveShape())
                showShapeManagerDialog();
            stage = 1;
            if (isShiftDown()) {
                // With Shift held over a vertex that can be joined, the press lengthens that
                // object instead of creating one.
                if (C2DVertex* joined = verifyLiveJoinToTOtherMeshSituation(x, y)) {
                    continueObjectAt(joined, dx, dy);
                    return;
                }
            }
            C2DMesh* mesh = createMesh();
            currentMesh = mesh;
            pen->texture = currentTexture;
            CPen* tabletPen = takeTabletPen();
            // The first vertex is the fixed start and the second, at the same point, is the loose
            // end that the next press places.
            C2DVertex* first = mesh->addPoint(dx, dy, tabletPen ? tabletPen : pen, -1);
            delete tabletPen;
            pen->update(nullptr, false, true);
            // The pressure copy is taken anew because the pen was updated since the first one; a
            // single copy would give both vertices the same values.
            tabletPen = takeTabletPen();
            C2DVertex* second = mesh->addPoint(dx, dy, tabletPen ? tabletPen : pen, -1);
            delete tabletPen;
            if (freeHand) {
                strokeVertices.push_back(first);
                strokeVertices.push_back(second);
            }
            if (frame)
                frame->add(mesh);
            attachToSelectedObjects(mesh, KindBrush);
            repaint();
        } else if (stage >= 3 && hasSupportForLiveShape() && liveShapeManager) {
            liveShapeManager->onMouseDown(float(x), float(y), 1, stage, currentMesh);
        }
    }
    // In point-click mode each press that gets this far is an undo step of its own, taken after
    // the change.
    if (!freeHand)
        commit();
}

// ---------------------------------------------------------------------------
// Rendering

void CBrushMeshRender::render(C2DMesh* mesh)
{
    // A stroke with surfaces is not drawn on its own here; renderBrush() has to be called for it
    // directly.
    if (!mesh || mesh->getCount() == 0 || !mesh->surfaces().empty() || !renderArea)
        return;
    // An export may show what the canvas does not, so it skips this test. Widening lets a single
    // dot, whose box has no size, pass.
    if (!renderArea->isExporting && !verticesMeetCanvas(mesh, true))
        return;
    // renderBrush() reads this flag for the depth test and the fill. It must be off again
    // afterwards for strokes drawn on other objects.
    isRenderingStandalone = true;
    renderBrush(mesh, nullptr, renderArea->currentPainter, mesh);
    isRenderingStandalone = false;
}

namespace {

// The stamps of one step of a brush stroke, laid along the step from where
// the last step ended: their spacing, size, colour, angle and position noise.
struct BrushStampWalk {
    C2DMesh* brush;
    CTexture* texture;
    CPainter* painter;
    bool exporting;
    bool recording;
    // c is 64 / texture width for a stroke with brush correction, else 1: a texture 256 wide gives
    // 0.25. v is the canvas's view scale.
    float c;
    float v;
    float minDistance;
    CVeluminaSettings::ERenderOptimizationQuality optimisation;
    QRect widget;
    QRectF clipBox;

    void operator()(CStrokeStep& s) const;
};

void BrushStampWalk::operator()(CStrokeStep& s) const
{
    C2DVertex* start = s.start;
    const CPen* startPen = s.startPen;
    const bool frozen = start->isTextureFrozen;
    const QVector<int>& counts = start->frozenStampCounts();
    const int k = s.step;
    const QColor c0 = startPen->color;
    const QColor c1 = s.endPen->color;
    const float w = s.width;

    // The floor of 0.1 keeps the divisions below from zero and the loop finite. At scale 1, a
    // width of 10 and a spacement of 0.2 give 2 pixels.
    float spacing = std::max(v * w * startPen->spacement, 0.1f);
    const double ddx = s.point.x() - s.previous.x();
    const double ddy = s.point.y() - s.previous.y();
    const double length = std::hypot(ddx, ddy);
    // A frozen step spreads its recorded number of stamps over its present length, so zooming does
    // not change how many there are: 50 pixels and 10 stamps give a spacing of 5.
    if (!recording && frozen && counts.size() > k && counts[k] > 0)
        spacing = float(length / counts[k]);

    // acos() covers 0 to 180 degrees only, so a step going down the screen takes 360 minus it.
    // Straight down gives 90, then 270, whose sine is -1; as walkY is subtracted, the walk goes
    // down.
    double theta = std::acos(ddx / length) * CMathCommon::RadiansToDegrees;
    if (s.point.y() > s.previous.y())
        theta = 360 - theta;
    // A step of no length divides zero by zero.
    if (std::isnan(theta))
        theta = 0;
    const double walkX = std::cos(theta * CMathCommon::DegreesToRadians) * spacing;
    const double walkY = std::sin(theta * CMathCommon::DegreesToRadians) * spacing;

    double count = length / spacing;
    // Steps beyond the recorded ones use the last count; with none recorded the computed count
    // stays.
    if (frozen) {
        if (counts.size() > k)
            count = counts[k];
        else if (!counts.isEmpty())
            count = counts.last();
    }

    int laid = 0;
    if (count > 0) {
        const int noiseRange = startPen->getNoiseRange();
        const int positionRange = startPen->getPositionNoiseRange();
        double wx = s.previous.x();
        double wy = s.previous.y();
        double lastX = 0;
        double lastY = 0;
        bool firstStamp = true;
        const double ratio = length / spacing;
        // count may be fractional: 2.5 runs j = 0, 1 and 2, giving three passes.
        for (int j = 0; j < count; ++j) {
            // Measured from the last stamp laid, not the last position. On a level line with a
            // spacing of 0.2 and a minimum of 0.5, offsets 0.2 and 0.4 are skipped and 0.6 is
            // laid.
            if (!firstStamp && std::fabs(wx - lastX) < minDistance && std::fabs(wy - lastY) < minDistance) {
                consumeStampNoise(startPen);
                wx += walkX;
                wy -= walkY;
                continue;
            }
            ++laid;
            // f stays below 1: four stamps give 0, 0.25, 0.5 and 0.75, and the next step takes
            // over from there.
            const double f = (j * 100.0 / count) / 100.0;
            const double stampWidth = s.startWidth + (w - s.startWidth) * f;
            if (stampWidth <= 0)
                break;
            const double size = stampWidth * v;
            // A stroke on surfaces is held against the box of the clip polygon, so stamps that
            // cannot show there are left out.
            if (!exporting && !recording && !brush->surfaces().empty() && !frozen) {
                const double hx = c * size * texture->width() * 0.5;
                const double hy = c * size * texture->height() * 0.5;
                const QRectF extent(wx - hx, wy - hy, 2 * hx, 2 * hy);
                if (!extent.intersects(clipBox)) {
                    wx += walkX;
                    wy -= walkY;
                    continue;
                }
            }
            // A frozen step can be this short and still have stamps to lay, because its count does
            // not come from its length.
            if (std::max(std::fabs(ddx), std::fabs(ddy)) < 0.01)
                continue;
            // Each stamp adds its share of the alpha difference: from 0.2 to 1.0 over 10 steps of
            // 4 stamps, that is 0.02 each.
            s.alpha += float((c1.alphaF() - c0.alphaF()) / s.steps / ratio);
            s.alpha = std::clamp(s.alpha, 0.0f, 1.0f);
            QColor stampColor = c0;
            stampColor.setAlphaF(j == 0 ? s.alpha / 2 : s.alpha);
            const QPointF noise = stampPositionNoise(
                startPen, positionRange, brush->positionNoiseWidthScaling() != 0 ? v * w : v);
            const double ox = noise.x();
            const double oy = noise.y();
            double stampAngle = CMathCommon::blendAngles(s.lastAngle, s.angle, f);
            if (startPen->noise > 0) {
                // Drawn even when the range is zero, as consumeStampNoise() does, while the test
                // below avoids a modulo by zero.
                const int r = std::rand();
                if (noiseRange > 0)
                    stampAngle += r % noiseRange;
            }
            // A stamp off the canvas has already drawn its random numbers by now; only the
            // painting is left out.
            const bool draw = optimisation == CVeluminaSettings::FinalQuality || exporting
                           || insideRect(widget, wx, wy);
            if (draw)
                painter->continueTexture(float(wx + ox), float(wy + oy), stampColor, float(size * c),
                                         float(stampAngle), startPen->isFlippedHorizontally,
                                         startPen->isFlippedVertically);
            lastX = wx;
            lastY = wy;
            firstStamp = false;
            wx += walkX;
            wy -= walkY;
        }
    }
    // One entry per step, zero included, so that counts[k] belongs to step k when the frozen
    // stroke is drawn.
    if (recording && start->isTextureFreezePending)
        start->editFrozenStampCounts().append(laid);
}

} // namespace

void CBrushMeshRender::renderBrush(C2DMesh* brush, QImage*, CPainter* painter, C2DMesh*)
{
    if (!brush || !renderArea)
        return;
    beginRendering(brush);
    // Emptied before the tests below, so that a stroke which is not drawn keeps no outline from an
    // earlier frame.
    brush->resetRenderedPolygon();
    if (!painter || brush->isInvalid || brush->getCount() == 0)
        return;
    // The first vertex's texture serves the whole stroke. Without one the function ends here, so a
    // filled stroke gets no fill either.
    CTexture* texture = usableTexture(brush->get(0)->pen);
    if (!texture)
        return;
    ensureUploaded(texture);

    const bool exporting = renderArea->isExporting;
    const bool recording = renderArea->isRecordingFrozenTextures;
    const float c = brush->hasBrushCorrection ? 64.0f / float(texture->width()) : 1.0f;
    const float v = getScale();
    const float minDistance = exporting ? 0.1f : minimumStampDistance(quality(false));
    const CVeluminaSettings::ERenderOptimizationQuality optimisation = quality(true);
    const int n = int(brush->getCount());

    // A single vertex has no segment to walk, so it becomes one stamp, unless that would be less
    // than a pixel wide.
    if (n == 1) {
        C2DVertex* only = brush->get(0);
        const CPen* p = only->pen;
        const float size = p->width * v;
        if (size <= 0 || float(texture->width()) * size * c < 1)
            return;
        const QPointF at = documentToScreen(only->x, only->y);
        painter->drawTexture(float(at.x()), float(at.y()), texture->glTexture, texture->width(), texture->height(),
                             p->color, size * c, p->angle, p->isFlippedHorizontally, p->isFlippedVertically);
        glColor4f(0, 0, 0, 0);
        return;
    }

    // A closed stroke has one segment more than an open one: four vertices reserve 1 + 3 * 21 = 64
    // points when open and 85 when closed.
    brush->editRenderedPolygon().reserve(size_t(1 + (brush->isClosed ? n : n - 1) * 21));
    const QPointF origin = documentToScreen(brush->get(0)->x, brush->get(0)->y);
    CStrokeSampler sampler(this, brush, brush->isClosed, origin, 10);
    brush->addRenderedPolygonVertex(float(origin.x()), float(origin.y()), nullptr);

    if (painter->clipUsesDepth && !isRenderingStandalone)
        glEnable(GL_DEPTH_TEST);
    painter->beginTexture(texture->glTexture, texture->width(), texture->height());
    // Seeding alike at each drawing makes the noise repeat; otherwise the stamps would jump about
    // at every repaint.
    srand(120);
    const QRect widget = renderArea->rect();
    const QRectF clipBox = painter->getClipPolygon()->boundingRect();

    // Off the canvas a step lays no stamps, but draws their random numbers;
    // at the fastest quality it is passed over altogether.
    auto reach = [&](const CStrokeStep& s) {
        // Only the point where the step begins is tested. Recording never passes a step over,
        // which keeps one count per step.
        if (!exporting && !recording && !s.start->isTextureFrozen && !insideRect(widget, s.previous.x(), s.previous.y())) {
            consumeStampNoise(s.startPen);
            if (optimisation == CVeluminaSettings::Performance)
                return false;
        }
        brush->addRenderedPolygonVertex(float(s.point.x()), float(s.point.y()), s.start);
        return true;
    };

    const BrushStampWalk stamps{brush, texture, painter, exporting, recording, c, v, minDistance,
                                optimisation, widget, clipBox};
    auto walk = [&stamps](CStrokeStep& s) { stamps(s); };

    auto segmentDone = [&](C2DVertex* start) {
        // The vertex turns frozen only after its whole segment, because the pending flag is what
        // makes each step record its count.
        if (recording && start->isTextureFreezePending) {
            start->isTextureFrozen = true;
            start->isTextureFreezePending = false;
        }
    };

    sampler.sample(reach, walk, segmentDone);
    // The last vertex of an open stroke starts no segment, so it is frozen here with the counts of
    // the one before. A stroke of one vertex has returned above, so n - 2 is a valid index.
    if (recording && !brush->isClosed) {
        C2DVertex* last = brush->get(n - 1);
        if (last->isTextureFreezePending) {
            last->isTextureFrozen = true;
            last->isTextureFreezePending = false;
            last->editFrozenStampCounts() = brush->get(n - 2)->frozenStampCounts();
        }
    }
    painter->endTexture();
    // The fill outline is ready only once the sampler has run, and the stamp batch is ended before
    // the polygon is drawn.
    if (brush->isOpaque)
        painter->drawFilledWindingPolygon(sampler.fill(), brush->fillColor(), !isRenderingStandalone);
}

// ---------------------------------------------------------------------------
// Hints at the pointer

void CBrushMeshRender::drawPaintingInstructions(int x, int y)
{
    CPainter* painter = renderArea ? renderArea->currentPainter : nullptr;
    if (!painter)
        return;
    if (stage >= 2 && hasSupportForLiveShape() && liveShapeManager)
        liveShapeManager->drawPaintingInstructions(x, y);
    auto drawIconAt = [&](CTexture* icon, C2DVertex* v) { drawIconAtVertex(painter, icon, v); };
    if (stage == 1) {
        drawCloseShapeHint(painter, x, y);
    } else if (stage == 0 && !isSelectingColorWithColorDropper()) {
        if (CTexture* texture = usableTexture(pen)) {
            const float size = getScale() * pen->width;
            if (size <= 0)
                return;
            ensureUploaded(texture);
            // The preview is always scaled to a base of 64 pixels: a texture 128 wide at a size of
            // 2 is drawn with a factor of 1.
            painter->drawTexture(float(x), float(y), texture->glTexture, texture->width(), texture->height(),
                                 pen->color, 64.0f / float(texture->width()) * size, pen->angle, false, false);
            // The same lookup as in mouseDown(), so the icon marks the vertex that a Shift press
            // here would continue from.
            if (isShiftDown())
                if (C2DVertex* joined = verifyLiveJoinToTOtherMeshSituation(x, y))
                    drawIconAt(renderArea->getContinueCreatingShapeTexture(), joined);
        }
    }
    drawLiveControlPoints();
}
