#include "renderers/CCubicMeshRender.h"

#include <QJsonObject>
#include <QPolygonF>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "canvas/CRenderArea.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"
#include "model/CFrame.h"
#include "model/CTexture.h"
#include "renderers/CEraserMeshRender.h"
#include "renderers/CPainter.h"
#include "renderers/CPainterRecording.h"
#include "renderers/CStrokeCurve.h"

namespace {

// Segments of an object's outline: one less than its points unless closed.
int segmentCount(const C2DMesh* mesh)
{
    const int n = int(mesh->getCount());
    return mesh->isClosed ? n : n - 1;
}

// True when a segment of the object has a pen wide enough to draw.
bool hasOutline(const C2DMesh* mesh, int segments)
{
    for (int i = 0; i < segments; ++i) {
        const CPen* p = mesh->get(i)->pen;
        if (p && p->width > 0)
            return true;
    }
    return false;
}

// Steps per segment of the fill and clip polygon.
constexpr int PolygonSteps = 20;

QRect integerBounds(const QRectF& box)
{
    return QRect(int(box.left()), int(box.top()), int(box.width()), int(box.height()));
}

bool meetsRect(const QRect& box, int right, int bottom)
{
    return box.left() <= right && box.left() + box.width() >= 0 && box.top() <= bottom
        && box.top() + box.height() >= 0;
}

// Plain lines join steps of a curve while no step point left out lies
// farther from the joined piece than moves the line's fading edge by
// MostEdgeLevels levels (of 255), and never farther than MostPieceDistance
// pixels: the pixels stay those of drawing every step, within rounding.
constexpr double MostEdgeLevels = 2;
constexpr double MostPieceDistance = 0.25;

// Whether p lies farther than `tolerance` from the chord from a to b.
bool beyondChord(const QPointF& p, const QPointF& a, const QPointF& b, double tolerance)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / length2 : 0;
    t = std::max(0.0, std::min(1.0, t));
    const double ex = p.x() - (a.x() + t * dx);
    const double ey = p.y() - (a.y() + t * dy);
    // The square decides unless it lies within rounding of the tolerance's
    // (or the numbers are too small for squares): then the distance does.
    const double distance2 = ex * ex + ey * ey;
    const double tolerance2 = tolerance * tolerance;
    if (tolerance > 1e-100 && tolerance < 1e100) {
        if (distance2 < tolerance2 * (1 - 1e-12) && distance2 > 1e-200)
            return false;
        if (distance2 > tolerance2 * (1 + 1e-12))
            return true;
    }
    return std::hypot(ex, ey) > tolerance;
}

// The direction class a line under three pixels wide takes its cross
// section from (CPainter::drawLine): along an axis, or one of four slopes.
int directionClass(const QPointF& a, const QPointF& b)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    if (std::fabs(dx) < 0.01)
        return 0;
    if (std::fabs(dy) < 0.01)
        return 1;
    const double m = dy / dx;
    if (m > -0.4142 && m <= 0.4142)
        return 2;
    if (m > 0.4142 && m <= 2.4142)
        return 3;
    if (m > 2.4142 || m <= -2.4142)
        return 4;
    return 5;
}

// Marks which step points of one curve segment a line is drawn to: from
// each point drawn to, the piece reaches the farthest point that leaves
// every point between within the tolerance of it. Point 0, where the
// segment meets the one before, is always drawn to. True when some piece
// joins several steps.
bool joinSteps(const std::vector<QPointF>& points, double tolerance, std::vector<char>& drawnTo)
{
    bool joined = false;
    const int last = int(points.size()) - 1;
    drawnTo.assign(points.size(), 0);
    drawnTo[0] = 1;
    int from = 0;
    while (from < last) {
        int to = from + 1;
        const int direction = directionClass(points[size_t(from)], points[size_t(from + 1)]);
        while (to < last) {
            // A joined piece keeps the cross section of the steps it joins.
            if (directionClass(points[size_t(to)], points[size_t(to + 1)]) != direction
                || directionClass(points[size_t(from)], points[size_t(to + 1)]) != direction)
                break;
            bool beyond = false;
            for (int m = from + 1; m <= to && !beyond; ++m)
                beyond = beyondChord(points[size_t(m)], points[size_t(from)], points[size_t(to + 1)], tolerance);
            if (beyond)
                break;
            joined = true;
            ++to;
        }
        drawnTo[size_t(to)] = 1;
        from = to;
    }
    return joined;
}

// Steps of the outline along the segment from start to end: 20, or 40
// where a control point of start lies far from it.
int outlineSteps(const C2DMesh* mesh, const C2DVertex* start, const C2DVertex* end)
{
    if (mesh->hasEditableControlPoints && (start->isControlPointsEditables || end->isControlPointsEditables)) {
        const float d1 = std::hypot(start->x - start->cp1x, start->y - start->cp1y);
        const float d2 = std::hypot(start->x - start->cp2x, start->y - start->cp2y);
        if (std::max(d1, d2) > 100)
            return 40;
    }
    return 20;
}

} // namespace

CCubicMeshRender::CCubicMeshRender(CRenderArea* area)
    : C2DMeshRender(area)
{
    kind = Kind;
    shouldCreateObjectAsOpaque = false;
    icon = new QImage(QStringLiteral(":images/cubicRenderIcon.png"));
    setFrozenIconImage(QImage(QStringLiteral(":images/cubicRenderFreezedIcon.png")));
    createLiveShapeManagers();
    reset();
}

QImage* CCubicMeshRender::getToolIcon()
{
    return loadToolIcon(":images/cubicRenderHighIcon.png");
}

QString CCubicMeshRender::getDescription()
{
    return tr("Point cick pen drawing tool");
}

C2DMesh* CCubicMeshRender::createMesh()
{
    C2DMesh* mesh = C2DMeshRender::createMesh();
    mesh->isOpaque = shouldCreateObjectAsOpaque;
    return mesh;
}

void CCubicMeshRender::reset()
{
    liveSimplifyCycle = 2;
    pen->texture = nullptr;
    foregroundColor = QColor(0, 0, 0, 255);
    fillColor = QColor(255, 255, 127, 255);
    pen->color = QColor(255, 255, 127, 255);
}

void CCubicMeshRender::keyDown(int key)
{
    C2DMeshRender::keyDown(key);
    if (key == Qt::Key_T && isCtrlDown())
        swapNewObjectsFilling();
}

void CCubicMeshRender::mouseMove(int x, int y, int button)
{
    C2DMeshRender::mouseMove(x, y, button);
    if (stage == 0)
        repaint();
}

void CCubicMeshRender::onExportPen(QJsonObject* object)
{
    if (object)
        object->insert(QStringLiteral("isOpaque"), shouldCreateObjectAsOpaque);
}

void CCubicMeshRender::onImportPen(QJsonObject* object)
{
    if (object)
        shouldCreateObjectAsOpaque = object->value(QStringLiteral("isOpaque")).toBool(true);
}

bool CCubicMeshRender::isCompatibleWith(C2DMeshRender* other)
{
    if (other && (other->kind == KindPen || other->kind == KindFreeHandPen))
        return true;
    return C2DMeshRender::isCompatibleWith(other);
}

// ---------------------------------------------------------------------------
// Rendering

void CCubicMeshRender::render(C2DMesh* mesh)
{
    if (!mesh || !renderArea)
        return;
    mesh->resetRenderedPolygon();
    const int n = int(mesh->getCount());
    if (n < 2)
        return;
    const bool exporting = renderArea->isExporting;
    if (!exporting && !verticesMeetCanvas(mesh, false))
        return;
    CPainter* painter = renderArea->currentPainter;
    if (!painter)
        return;
    // Exports and the texture-freeze repaint draw directly; so do pens with
    // brush strokes inside, which draw through other painters, and every
    // object during playback, where each frame moves it anew.
    if (!exporting && !renderArea->isRecordingFrozenTextures && mesh->brushes().empty()
        && CStrokeGeometryCache::isEnabled() && !renderArea->isPlayingBack() && painter->isValid()
        && renderFromCache(mesh, painter))
        return;
    renderDirect(mesh, painter);
}

void CCubicMeshRender::prepareMeshForDistruction(C2DMesh* mesh)
{
    geometryCache.remove(mesh);
    C2DMeshRender::prepareMeshForDistruction(mesh);
}

CStrokeGeometryCache::Entry* CCubicMeshRender::keptEntry(C2DMesh* mesh, CPainter* painter, ApartStroke& stroke)
{
    CStrokeGeometryCache::Traits traits;
    if (!CStrokeGeometryCache::describe(mesh, painter->isHighProfile(), description, traits)) {
        geometryCache.remove(mesh);
        return nullptr;
    }
    if (geometryCache.size() >= pruneAt) {
        // Objects deleted without notice (undo, other frames) leave entries
        // behind; those of objects no longer shown go.
        if (CFrame* frame = currentFrame())
            geometryCache.retainOnly(frame->meshes);
        pruneAt = std::max<size_t>(4096, geometryCache.size() * 2);
    }
    CStrokeGeometryCache::Entry* kept = geometryCache.entryFor(mesh);
    if (!kept)
        return nullptr;
    CStrokeGeometryCache::Entry& entry = *kept;
    geometryCache.noteUse(entry);
    const CStrokeGeometryCache::View view{renderArea->scale, renderArea->offsetX, renderArea->offsetY};
    stroke.canvas = renderArea->geometry().size();
    stroke.back = renderArea->renderBackSize;
    stroke.rebuild = !(entry.description == description)
                     || !entry.servesView(view, stroke.canvas, stroke.back, CPen::lastStampPosition, &stroke.mapping);
    if (stroke.rebuild) {
        entry.description = description;
        entry.traits = traits;
        entry.view = view;
        entry.canvasSize = stroke.canvas;
        entry.backSize = stroke.back;
        entry.valid = false;
        stroke.mapping = CPainterRecording::Mapping();
        geometryCache.countBuild();
    }
    stroke.kept = &entry;
    return &entry;
}

bool CCubicMeshRender::renderFromCache(C2DMesh* mesh, CPainter* painter)
{
    ApartStroke stroke;
    CStrokeGeometryCache::Entry* entry = keptEntry(mesh, painter, stroke);
    if (!entry)
        return false;
    if (stroke.rebuild) {
        entry->stampBefore = CPen::lastStampPosition;
        buildGeometry(mesh, painter, *entry);
        entry->stampAfter = CPen::lastStampPosition;
        CPen::lastStampPosition = entry->stampBefore;
    }
    beginRendering(mesh);
    addKeptPolygon(mesh, *entry, stroke.mapping);
    replayKept(*entry, painter, stroke);
    if (entry->traits.stamped)
        CPen::lastStampPosition = entry->stampAfter;
    endRendering(mesh);
    if (stroke.rebuild)
        geometryCache.noteBuilt(mesh, *entry);
    return true;
}

void CCubicMeshRender::addKeptPolygon(C2DMesh* mesh, const CStrokeGeometryCache::Entry& entry,
                                      const CPainterRecording::Mapping& mapping)
{
    // What the pen renderer leaves behind when it draws directly.
    CRenderedPolygon& polygon = mesh->editRenderedPolygon();
    polygon = entry.renderedPolygon;
    if (!mapping.isIdentity())
        polygon.transform(mapping.scale, mapping.dx, mapping.dy);
    if (entry.seedsRandom)
        srand(120);
}

void CCubicMeshRender::replayKept(const CStrokeGeometryCache::Entry& entry, CPainter* painter,
                                  const ApartStroke& stroke)
{
    // The steps and fills the direct drawing leaves out at this view.
    const double w = stroke.canvas.width();
    const double h = stroke.canvas.height();
    const auto skipStep = [w, h](double x1, double y1, double x2, double y2) {
        return (x1 <= 0 && x2 <= 0) || (y1 <= 0 && y2 <= 0) || (x1 > w && x2 > w) || (y1 > h && y2 > h);
    };
    const int backRight = stroke.back.width() - 1;
    const int backBottom = stroke.back.height() - 1;
    const auto skipFill = [backRight, backBottom](const QPolygonF& polygon) {
        return !meetsRect(integerBounds(polygon.boundingRect()), backRight, backBottom);
    };
    entry.recording.replay(painter, stroke.mapping, skipStep, skipFill);
}

void CCubicMeshRender::buildGeometry(C2DMesh* mesh, CPainter* painter, CStrokeGeometryCache::Entry& entry)
{
    entry.recording.clear();
    entry.renderedPolygon.clear();

    // Recorded whole, whatever lies off the canvas now, so that other views
    // find their parts; the replay leaves out what the direct drawing
    // would. Stamped outlines serve only this view and are recorded as
    // drawn here. The random numbers are seeded by the replay's caller.
    painter->setRecording(&entry.recording, !entry.traits.stamped);
    entry.seedsRandom = drawStroke(mesh, painter, false);
    painter->setRecording(nullptr);

    entry.renderedPolygon = mesh->getRenderedPolygon();
    mesh->resetRenderedPolygon();
    entry.squeeze();
    entry.valid = true;
}

void CCubicMeshRender::renderDirect(C2DMesh* mesh, CPainter* painter)
{
    beginRendering(mesh);
    drawStroke(mesh, painter, true);
    endRendering(mesh);
}

bool CCubicMeshRender::blendsPlainly(const C2DMesh* mesh)
{
    for (const C2DMesh* brush : mesh->brushes())
        if (brush && brush->renderer && brush->renderer->kind != KindEraser && brush->renderer->kind != KindBrush)
            return false;
    // An outline whose colours are not all opaque or all clear is drawn as
    // a chain of soft discs, which take alpha from the layer below.
    bool opaque = false;
    bool clear = false;
    for (const C2DVertex* v : mesh->vertices) {
        const int alpha = v->color.alpha();
        opaque |= alpha > 0;
        clear |= alpha < 255;
    }
    return !(opaque && clear);
}

bool CCubicMeshRender::tessellatesApart(C2DMesh* mesh)
{
    if (!mesh || !renderArea || renderArea->isExporting || renderArea->isRecordingFrozenTextures)
        return false;
    // An object with brushes draws its fill and brushes in turn, its
    // outline apart: without an outline nothing of it goes apart.
    if (!mesh->brushes().empty() && (mesh->getCount() < 2 || !hasOutline(mesh, segmentCount(mesh))))
        return false;
    // Away from playback the strokes replay their kept geometry, made anew
    // where it is stale; without it they are drawn in turn.
    if (!renderArea->isPlayingBack()
        && (!CStrokeGeometryCache::isEnabled() || !renderArea->currentPainter
            || !renderArea->currentPainter->isValid()))
        return false;
    // Stamps and noise draw through shared state (textures made on first
    // use, the last stamp's place, the random numbers): those go in turn.
    for (const C2DVertex* v : mesh->vertices) {
        const CPen* pen = v->pen;
        if (pen && (usableTexture(pen) || pen->getNoiseRange() > 0 || pen->getPositionNoiseRange() > 0))
            return false;
    }
    return true;
}

bool CCubicMeshRender::prepareApart(C2DMesh* mesh, ApartStroke& stroke)
{
    stroke = ApartStroke();
    mesh->resetRenderedPolygon();
    // What render() checks before it draws, but for a stroke of a played
    // frame (whose tessellation checks it). The outline of an object with
    // brushes is tessellated afresh each time: kept, those of a large
    // imported drawing's holed shapes would hold megabytes for a small part
    // of its redraw. A stroke the cache has no room for is made afresh too.
    const bool brushes = !mesh->brushes().empty();
    const bool playing = renderArea->isPlayingBack();
    if ((!playing || brushes) && (mesh->getCount() < 2 || !verticesMeetCanvas(mesh, false)))
        return false;
    if (!playing && !brushes)
        keptEntry(mesh, renderArea->currentPainter, stroke);
    for (C2DVertex* v : mesh->vertices)
        if (v->pen)
            v->pen->renderArea = renderArea;
    mesh->isSelected = false;
    beginRendering(mesh);
    return true;
}

void CCubicMeshRender::tessellate(C2DMesh* mesh, CPainter* capturing, ApartStroke& stroke)
{
    if (stroke.kept) {
        if (stroke.rebuild)
            buildGeometry(mesh, capturing, *stroke.kept);
        replayKept(*stroke.kept, capturing, stroke);
        return;
    }
    // What render() does for a stroke drawn directly.
    if (mesh->getCount() < 2 || !verticesMeetCanvas(mesh, false))
        return;
    stroke.seeded = drawStroke(mesh, capturing, false, apartParts(mesh));
}

CCubicMeshRender::StrokeParts CCubicMeshRender::apartParts(const C2DMesh* mesh)
{
    return mesh->brushes().empty() ? StrokeParts::All : StrokeParts::Outline;
}

bool CCubicMeshRender::drawBeforeCapture(C2DMesh* mesh, CPainter* painter, ApartStroke& stroke)
{
    if (mesh->brushes().empty())
        return true;
    // The fill less its holes and the brushes inside it, with the
    // canvas's painter; the outline comes after, from the capture.
    stroke.hidden = !drawStroke(mesh, painter, false, StrokeParts::Inside);
    return !stroke.hidden;
}

void CCubicMeshRender::finishApart(C2DMesh* mesh, ApartStroke& stroke)
{
    if (stroke.hidden) {
        // What the drawing in turn leaves of an object off the picture: its
        // first point, and the random numbers untouched.
        mesh->resetRenderedPolygon();
        leaveFirstPoint(mesh);
        return;
    }
    if (!stroke.kept) {
        // The random numbers as drawing the stroke in turn leaves them.
        if (stroke.seeded)
            srand(120);
        return;
    }
    if (stroke.rebuild) {
        // Outlines without stamps leave the last stamp where it was.
        stroke.kept->stampBefore = CPen::lastStampPosition;
        stroke.kept->stampAfter = CPen::lastStampPosition;
    }
    addKeptPolygon(mesh, *stroke.kept, stroke.mapping);
    endRendering(mesh);
    if (stroke.rebuild)
        geometryCache.noteBuilt(mesh, *stroke.kept);
}

void CCubicMeshRender::releaseKeptGeometry()
{
    geometryCache.clear();
}

void CCubicMeshRender::leaveFirstPoint(C2DMesh* mesh)
{
    const QPointF first = documentToScreen(mesh->get(0)->x, mesh->get(0)->y);
    mesh->addRenderedPolygonVertex(float(first.x()), float(first.y()), nullptr);
}

bool CCubicMeshRender::drawStroke(C2DMesh* mesh, CPainter* painter, bool seedNoise, StrokeParts parts)
{
    const int segments = segmentCount(mesh);
    CStrokeCurve curve(this, mesh, mesh->isClosed);
    const bool outline = hasOutline(mesh, segments);

    if (parts != StrokeParts::Inside) {
        // Room for the polygon the drawing leaves, no more: a large drawing
        // keeps one per object.
        size_t points = 1;
        for (int i = 0; i < segments; ++i)
            points += size_t(outline ? outlineSteps(mesh, mesh->get(i), mesh->get(curve.getEndIndex(i)))
                                     : PolygonSteps)
                      + 1;
        CRenderedPolygon& left = mesh->editRenderedPolygon();
        if (left.capacity() > 2 * points)
            left.release();
        left.reserve(points);
        leaveFirstPoint(mesh);
    }
    if (parts != StrokeParts::Outline && !drawInside(mesh, curve, segments, outline, painter, parts))
        return false;
    if (parts == StrokeParts::Inside)
        return true;
    if (outline)
        strokeOutline(mesh, curve, segments, painter, seedNoise);
    return outline;
}

bool CCubicMeshRender::drawInside(C2DMesh* mesh, const CStrokeCurve& curve, int segments, bool outline,
                                  CPainter* painter, StrokeParts parts)
{
    // Without an outline the fill's polygon is the one the drawing leaves.
    const bool leavePolygon = !outline && parts == StrokeParts::All;
    auto buildPolygon = [&](QPolygonF& polygon) {
        polygon.reserve(segments * (PolygonSteps + 1));
        for (int i = 0; i < segments; ++i) {
            C2DVertex* source = mesh->get(i);
            for (int j = 0; j <= PolygonSteps; ++j) {
                const QPointF p = curve.getPoint(i, float(j) / PolygonSteps);
                polygon << p;
                if (leavePolygon)
                    mesh->addRenderedPolygonVertex(float(p.x()), float(p.y()), source);
            }
        }
    };
    const int backRight = renderArea->renderBackSize.width() - 1;
    const int backBottom = renderArea->renderBackSize.height() - 1;

    if (!mesh->brushes().empty()) {
        QPolygonF polygon;
        buildPolygon(polygon);
        const QRectF box = polygon.boundingRect();
        if (!renderArea->isExporting && !meetsRect(integerBounds(box), backRight, backBottom))
            return false;
        if (!drawCutsInPlace(mesh, polygon, painter))
            drawBrushesInside(mesh, polygon, box, painter);
    } else if (mesh->isOpaque) {
        QPolygonF polygon;
        buildPolygon(polygon);
        // A recording keeps the fill whatever the view; its replay checks.
        if (painter->getRecording() || meetsRect(integerBounds(polygon.boundingRect()), backRight, backBottom))
            painter->drawFilledWindingPolygon(polygon, mesh->fillColor(), false);
    }
    return true;
}

void CCubicMeshRender::drawBrushesInside(C2DMesh* mesh, const QPolygonF& polygon, const QRectF& box,
                                         CPainter* painter)
{
    const bool exporting = renderArea->isExporting;
    CPainter* target = painter;
    CPainter* secondary = mesh->containEraser() ? renderArea->getSecondaryPainter() : nullptr;
    const bool switched = secondary && secondary->isValid() && secondary != painter;
    QRect region;
    if (switched) {
        const int boundW = exporting ? INT_MAX : renderArea->renderBackSize.width();
        const int boundH = exporting ? INT_MAX : renderArea->renderBackSize.height();
        const int x0 = int(std::max(0.0, box.left()));
        const int y0 = int(std::max(0.0, box.top()));
        const int w = int(std::min(box.right(), double(boundW - x0)));
        const int h = int(std::min(box.bottom(), double(boundH - y0)));
        region = QRect(QPoint(x0 - 5, y0 - 5), QPoint(x0 + w + 9, y0 + h + 9));
        painter->end(false, QRect());
        // The composite below reads the region and the pixel beyond it.
        secondary->beginClearedInside(region.adjusted(-4, -4, 4, 4));
        target = secondary;
    }
    target->beginWindingClip(polygon, mesh->isOpaque ? mesh->fillColor() : QColor(0, 0, 0, 0),
                             mesh->containOpaqueBrush());
    for (C2DMesh* child : mesh->brushes())
        if (child && child->renderer)
            C2DMeshRender::of(child)->renderBrush(child, nullptr, target, mesh);
    target->endClip();

    if (switched) {
        secondary->end(true, region);
        painter->begin(false, false);
        if (!exporting) {
            region.setLeft(std::max(region.left(), 0));
            region.setTop(std::max(region.top(), 0));
            region.setRight(std::min(region.right(), renderArea->width()));
            region.setBottom(std::min(region.bottom(), renderArea->height()));
        }
        secondary->drawTo(region, false, painter->isLayerOfItsOwn());
    }
}

bool CCubicMeshRender::drawCutsInPlace(C2DMesh* mesh, const QPolygonF& polygon, CPainter* painter)
{
    // Erasers that only cut whole outlines, all before the other brushes:
    // the fill less the cuts is drawn here at once, then the other brushes
    // inside the object's outline, as on the secondary layer. Cuts that
    // leave some of the colour go one to an object: where two overlap, the
    // secondary layer would take it away twice. Drawn on the secondary
    // layer, each such object changes framebuffer twice, which costs the
    // software rasteriser a pass each.
    // The cuts need no secondary layer: it is not made for them. Drawing
    // on that layer itself, the brushes go as they always did.
    if (!mesh->isOpaque || painter->getRecording() || painter == renderArea->secondaryPainter)
        return false;
    std::vector<QPolygonF> cuts;
    std::vector<C2DMesh*> others;
    qreal erased = -1;
    bool mixedAlphas = false;
    for (C2DMesh* child : mesh->brushes()) {
        if (!child || !child->renderer)
            continue;
        if (child->renderer->kind != KindEraser) {
            others.push_back(child);
            continue;
        }
        if (!others.empty())
            return false;
        QPolygonF cut = static_cast<CEraserMeshRender*>(C2DMeshRender::of(child))->cutOutline(child);
        if (cut.isEmpty())
            return false;
        const qreal alpha = child->fillColor().alphaF();
        mixedAlphas |= erased >= 0 && alpha != erased;
        erased = alpha;
        cuts.push_back(std::move(cut));
    }
    if (cuts.empty() || (mixedAlphas || (cuts.size() > 1 && erased < 1)))
        return false;
    painter->drawCutWindingPolygon(polygon, cuts, mesh->fillColor(), 1 - erased);
    if (others.empty())
        return true;
    // After a cut the eraser puts the outline's clip back with depth. The
    // other brushes (a hole's outline, say) mostly lie inside the outline:
    // its stencil is drawn only where they reach past it.
    painter->beginWindingClipWhereReached(polygon, true);
    for (C2DMesh* child : others)
        C2DMeshRender::of(child)->renderBrush(child, nullptr, painter, mesh);
    painter->endClip();
    return true;
}

void CCubicMeshRender::strokeOutline(C2DMesh* mesh, CStrokeCurve& curve, int segments, CPainter* painter,
                                     bool seedNoise)
{
    const bool recording = renderArea->isRecordingFrozenTextures;
    bool transparent = false;
    for (C2DVertex* v : mesh->vertices)
        if (v->color.alphaF() < 1.0) {
            transparent = true;
            break;
        }
    const bool lines = !usableTexture(mesh->get(0)->pen);
    // The steps' lines, joints, discs and stamps go to the painter as one
    // batch, drawn in a few calls.
    painter->beginBatch();
    if (lines)
        painter->beginLines();
    if (seedNoise)
        srand(120);

    const float zoom = renderArea->scale;
    std::vector<QPointF> points;
    std::vector<char> drawnTo;
    QPointF previous = documentToScreen(mesh->get(0)->x, mesh->get(0)->y);
    for (int i = 0; i < segments; ++i) {
        C2DVertex* start = mesh->get(i);
        C2DVertex* end = mesh->get(curve.getEndIndex(i));
        const int steps = outlineSteps(mesh, start, end);
        points.resize(size_t(steps + 1));
        for (int k = 0; k <= steps; ++k)
            points[size_t(k)] = curve.getPoint(i, float(k) / steps);
        // An opaque line of one width without joints looks the same drawn
        // through fewer of the steps, as long as it stays on the curve.
        const CPen* pen = start->pen;
        const bool plainLine = pen && !usableTexture(pen) && !transparent && start->color.alphaF() >= 1
                               && (!end->pen || end->pen->width == pen->width) && pen->width * zoom < 3;
        if (plainLine) {
            const float slope = CPainter::lineEdgeSlope(pen->width * zoom, float(start->color.alphaF()),
                                                        painter->isHighProfile());
            const double tolerance = slope > 0 ? std::min(MostPieceDistance, MostEdgeLevels / 255.0 / slope)
                                               : MostPieceDistance;
            if (joinSteps(points, tolerance, drawnTo))
                if (CPainterRecording* recordingTo = painter->getRecording())
                    recordingTo->noteJoinedPieces();
        } else {
            drawnTo.assign(points.size(), 1);
        }
        const bool recordThis = recording && start->isTextureFreezePending;
        for (int k = 0; k <= steps; ++k) {
            const QPointF p = points[size_t(k)];
            mesh->addRenderedPolygonVertex(float(p.x()), float(p.y()), start);
            if (!drawnTo[size_t(k)])
                continue;
            if (start->pen) {
                const int frozen = (start->isTextureFrozen && start->frozenStampCounts().size() > k)
                                       ? start->frozenStampCounts()[k]
                                       : 0;
                // Steps the pen may leave out off the canvas are marked for
                // a replay at another view.
                CPainterRecording* recordingTo = frozen <= 0 ? painter->getRecording() : nullptr;
                if (recordingTo)
                    recordingTo->beginStep(previous.x(), previous.y(), p.x(), p.y());
                const int laid = start->pen->drawLineTo(renderArea, painter, previous.x(), previous.y(), p.x(), p.y(),
                                                        start->color, end->color, start->pen, end->pen,
                                                        float(k) / steps, float(k + 1) / steps, mesh->fillColor(), 0.0f,
                                                        transparent, lineTextureId, frozen);
                if (recordingTo)
                    recordingTo->endStep();
                if (recordThis)
                    start->editFrozenStampCounts().append(laid);
            }
            previous = p;
        }
        if (recordThis) {
            start->isTextureFrozen = true;
            start->isTextureFreezePending = false;
        }
    }
    if (lines)
        painter->endLines(mesh->isClosed);
    painter->endBatch();
}

// ---------------------------------------------------------------------------
// Hints at the pointer

void CCubicMeshRender::drawPaintingInstructions(int x, int y)
{
    CPainter* painter = renderArea ? renderArea->currentPainter : nullptr;
    if (!painter)
        return;
    auto drawIconAt = [&](CTexture* icon, C2DVertex* v) { drawIconAtVertex(painter, icon, v); };

    if (stage == 1) {
        drawCloseShapeHint(painter, x, y);
    } else if (stage == 0 && !isSelectingColorWithColorDropper()) {
        if (CTexture* texture = usableTexture(pen)) {
            const float size = getScale() * pen->width;
            if (size <= 0)
                return;
            painter->drawTexture(float(x), float(y), texture->glTexture, texture->width(), texture->height(),
                                 foregroundColor, 1.5f / float(texture->width()) * size, pen->angle, false, false);
        } else if (pen->width > 0) {
            drawDisc(painter, float(x), float(y), pen->width * getScale(), foregroundColor);
        }
        if (isShiftDown())
            if (C2DVertex* joined = verifyLiveJoinToTOtherMeshSituation(x, y))
                drawIconAt(renderArea->getContinueCreatingShapeTexture(), joined);
    }
    drawLiveControlPoints();
    C2DMeshRender::drawPaintingInstructions(x, y);
}
