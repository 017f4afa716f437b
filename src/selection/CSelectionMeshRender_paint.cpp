// What the selection tool shows: the cursor of its mode, the handles of the
// selected vertices, the rubber band and the marks of a running rotation or
// scale (OpenGL, into the canvas's current painter), the axis guide, the
// follow-last-segment preview and the alignment guides (widget painter) and
// the hover feedback under the pointer.
#include "selection/CSelectionMeshRender.h"

#include <QPainter>
#include <cmath>
#include <unordered_set>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "panels/CRendererSettingsPanel.h"
#include "renderers/CPainter.h"
#include "selection/CBonesMeshRender.h"

namespace {

// Hover and handle colours.
const QColor HandleColour(30, 120, 255, 230);
const QColor CutMarkColour = QColor::fromRgbF(0.2, 0.3, 0.4, 1.0);
const QColor BrushDiscColour = QColor::fromRgbF(0.2, 0.3, 0.4, 0.2);
// At most this many alignment guides per axis.
constexpr int MaxGuidesPerAxis = 3;
// A vertex within this screen distance of the pointer's x (or y) gives a
// guide.
constexpr float GuideReach = 15.0f;

// Leaves the modelview matrix selected and set to identity, so that whatever is drawn next starts
// without a leftover transform.
void resetModelView()
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The vertices nearest to a document point, nearest first, at most
// MaxGuidesPerAxis of them.
struct GuideList
{
    struct Entry
    {
        C2DVertex* vertex;
        float distance;
    };
    std::vector<Entry> entries;

    // Keeps the entries sorted by inserting at the right place. With 2, 5, 9 held, an offer of 4
    // gives 2, 4, 5, 9 and the 9 is dropped, while an offer of 12 is turned away at once.
    void offer(C2DVertex* v, float distance)
    {
        // Entries at the same distance are passed over, so of two equally near vertices the one
        // offered first stays ahead.
        auto it = entries.begin();
        while (it != entries.end() && it->distance <= distance)
            ++it;
        if (it == entries.end() && int(entries.size()) >= MaxGuidesPerAxis)
            return;
        entries.insert(it, {v, distance});
        if (int(entries.size()) > MaxGuidesPerAxis)
            entries.pop_back();
    }
};

} // namespace

void CSelectionMeshRender::updateCursor()
{
    if (!renderArea)
        return;
    CRendererSettingsPanel* panel = settingsPanel;
    // While a colour is being picked the dropper takes precedence over the mode's own cursor, with
    // a cross when the panel has no dropper cursor.
    if (panel && (panel->isSelectingForegroundColor || panel->isSelectingFillColor)) {
        renderArea->setCursor(panel->dropperCursor ? *panel->dropperCursor : QCursor(Qt::CrossCursor));
        return;
    }
    switch (mode) {
    case ModeSelection:
        renderArea->setCursor(arrowCursor);
        break;
    case ModeScissor:
        renderArea->setCursor(scissorCursor);
        break;
    case ModeEraser:
        renderArea->setCursor(eraserCursor);
        break;
    case ModeKeyFrameRange:
        renderArea->setCursor(keyFrameArrowCursor);
        break;
    // Other modes, the interpolated keyframe range among them, leave the cursor as it was.
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// OpenGL overlay

void CSelectionMeshRender::render(C2DMesh* selection)
{
    Q_UNUSED(selection)
    CPainter* painter = renderArea ? renderArea->currentPainter : nullptr;
    if (!painter || !painter->isValid())
        return;

    // Handles on the selected vertices the renderers drew this frame.
    if (!selectedVerticesDrawn.empty()) {
        // Draws one point per vertex in a single batch, which the glEnd below closes. It is called
        // twice, and the smaller white points over the larger blue ones leave a blue rim.
        auto points = [&](float size, const QColor& colour) {
            painter->beginDrawPoints(size, true);
            glColor4f(float(colour.redF()), float(colour.greenF()), float(colour.blueF()), float(colour.alphaF()));
            for (C2DVertex* v : selectedVerticesDrawn) {
                const QPointF p = documentToScreen(v->x, v->y);
                // The cast drops the fraction, so handles sit on whole pixels: 10.7 becomes 10.
                glVertex2f(float(int(p.x())), float(int(p.y())));
            }
            glEnd();
        };
        points(10, HandleColour);
        points(5, Qt::white);
    }

    const QColor blue(Qt::blue);
    if (isSelectingArea)
        painter->drawDashQuad(float(pressPos.x()), float(pressPos.y()), float(lastPos.x()), float(lastPos.y()), 2,
                              blue);

    // The helper's points are in screen coordinates, so they are drawn without conversion: 0 is
    // the rotation pivot, 1 the selection's centre and 2 the other scale pivot.
    C2DMesh* helper = renderArea->transformHelper;
    if (isScaling && !isRotating && helper->getCount() >= 3) {
        // The same choice as in applyKeyframesScalingOnSelectiedPoints, with the centre as the
        // default when there are no settings. The two must agree, or the cross would mark a
        // different point from the one the keyframes are scaled about.
        const bool aboutCentre = !CVeluminaSettings::Instance
                                 || CVeluminaSettings::Instance->getScalePivotSource()
                                        == CVeluminaSettings::ScalePivotAtSelectionCenter;
        const C2DVertex* c = helper->get(aboutCentre ? 1 : 2);
        painter->drawDashLine(c->x, c->y, float(mousePos.x()), float(mousePos.y()), 1, blue);
        painter->beginLines();
        // Two diagonals reaching 10 to each side of the pivot form the cross.
        painter->drawLine(c->x - 10, c->y - 10, c->x + 10, c->y + 10, 1, blue);
        painter->drawLine(c->x + 10, c->y - 10, c->x - 10, c->y + 10, 1, blue);
        painter->endLines(false);
    }
    // Rotation needs only the first helper point, so unlike the scale marks it does not wait for
    // three.
    if (isRotating && helper->getCount() >= 1) {
        const C2DVertex* pivot = helper->get(0);
        painter->drawEmptyCircle(pivot->x, pivot->y, 15, 2, blue, 16);
        // Resets the matrix after the circle, so that the dashed line to the pointer is placed in
        // plain screen coordinates.
        resetModelView();
        if (isRotationAngleSet)
            painter->drawDashLine(pivot->x, pivot->y, float(mousePos.x()), float(mousePos.y()), 1, blue);
    }
    resetModelView();
}

// ---------------------------------------------------------------------------
// Widget painter overlay

void CSelectionMeshRender::renderText(C2DMesh* mesh, QPainter* painter)
{
    Q_UNUSED(mesh)
    if (!renderArea || !painter || !renderArea->editMode)
        return;
    C2DMesh* helper = renderArea->transformHelper;

    // The two flags differ only when a single axis is being scaled, so a scale on both axes shows
    // no guide or letter.
    if (isScaling && scaleHorizontally != scaleVertically && helper->getCount() >= 2) {
        // The guide runs through the selection's centre whichever scale pivot the settings choose.
        const C2DVertex* c = helper->get(1);
        QFont font = painter->font();
        font.setPixelSize(25);
        painter->setFont(font);
        painter->fillRect(QRectF(c->x - 10, c->y - 10, 20, 20), Qt::black);
        QPen guide(Qt::darkGreen, 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
        painter->setPen(guide);
        const QSize back = renderArea->renderBackSize;
        // Scaling horizontally draws a level line through the centre, otherwise an upright one;
        // the letter below follows the same test.
        if (scaleHorizontally)
            painter->drawLine(QPointF(0, c->y), QPointF(back.width(), c->y));
        else
            painter->drawLine(QPointF(c->x, 0), QPointF(c->x, back.height()));
        painter->setPen(Qt::yellow);
        if (scaleHorizontally)
            painter->drawText(QPointF(renderArea->width() - 30, c->y - 10), QStringLiteral("X"));
        else
            painter->drawText(QPointF(c->x - 30, renderArea->height() - 30), QStringLiteral("Y"));
    }

    if (!isScaling && !isMoving && showFollowingSelections) {
        // This call also removes duplicates from the selection store, so it has to come before the
        // loop over that store below. An empty result draws nothing.
        const std::vector<C2DVertex*> segment = getLastVertexSegmentAtSelection();
        if (segment.size() == 2) {
            const C2DVertex k = renderArea->wtos(segment[0]);
            const C2DVertex l = renderArea->wtos(segment[1]);
            painter->setPen(QPen(Qt::darkGreen));
            painter->setBrush(Qt::NoBrush);
            painter->drawEllipse(QRectF(k.x - 10, k.y - 10, 20, 20));
            painter->drawEllipse(QRectF(l.x - 10, l.y - 10, 20, 20));
            painter->setPen(QPen(Qt::blue, 1, Qt::DotLine));
            // Every other selected vertex is joined to the earlier end of the segment, not to the
            // last vertex.
            for (C2DVertex* v : renderArea->selectionStore->vertices) {
                if (!v || v == segment[0] || v == segment[1])
                    continue;
                const C2DVertex p = renderArea->wtos(v);
                painter->drawLine(QPointF(p.x, p.y), QPointF(k.x, k.y));
            }
        }
    }

    CDrawn* drawn = renderArea->getDrawn();
    // The guides appear only during a move and only with the grid switched on.
    if (isMoving && drawn && drawn->isGridEnabled)
        renderPointsAlignment(painter);
}

void CSelectionMeshRender::renderPointsAlignment(QPainter* painter)
{
    CFrame* frame = renderArea ? renderArea->getKeyFrame() : nullptr;
    if (!frame || !painter)
        return;
    // The pointer is taken into document coordinates for ranking by distance, while the reach test
    // below compares screen positions. The reach therefore stays at 15 on screen at any zoom.
    const C2DVertex m = renderArea->stow(float(mousePos.x()), float(mousePos.y()));
    const std::unordered_set<C2DVertex*> selected(renderArea->selectionStore->vertices.begin(),
                                                  renderArea->selectionStore->vertices.end());
    GuideList xs;
    GuideList ys;
    forEachFreeVertex(selected, [&](C2DVertex* v) {
        const QPointF p = documentToScreen(v->x, v->y);
        const float distance = std::hypot(v->x - m.x, v->y - m.y);
        // A vertex gives one guide at most, and x is tested first. With the pointer at 100, 100, a
        // vertex at 110, 95 is near on both axes but only joins xs; one at 300, 112 joins ys.
        if (std::fabs(p.x() - mousePos.x()) <= GuideReach)
            xs.offer(v, distance);
        else if (std::fabs(p.y() - mousePos.y()) <= GuideReach)
            ys.offer(v, distance);
    });

    QFont font = painter->font();
    font.setPixelSize(11);
    painter->setFont(font);
    const QPen textPen(Qt::blue, 1, Qt::SolidLine);
    const QPen linePen(QColor::fromRgbF(0, 0, 1, 0.8), 1, Qt::DotLine);
    const QSize back = renderArea->renderBackSize;
    // Writes the vertex's document coordinates beside its screen position, such as 12.50x7.00. It
    // leaves the dotted pen set, which the drawLine after each call relies on.
    auto label = [&](C2DVertex* v, const C2DVertex& p) {
        painter->setPen(textPen);
        painter->drawText(QPoint(int(p.x) + 3, int(p.y) + 3), QString::asprintf("%3.2fx%3.2f", double(v->x),
                                                                                 double(v->y)));
        painter->setPen(linePen);
    };
    // Vertices close to the pointer in x give upright lines over the full height; the ys loop
    // after it gives level lines over the full width.
    for (const GuideList::Entry& e : xs.entries) {
        const C2DVertex p = renderArea->wtos(e.vertex);
        label(e.vertex, p);
        painter->drawLine(QPointF(p.x, 0), QPointF(p.x, back.height()));
    }
    for (const GuideList::Entry& e : ys.entries) {
        const C2DVertex p = renderArea->wtos(e.vertex);
        label(e.vertex, p);
        painter->drawLine(QPointF(0, p.y), QPointF(back.width(), p.y));
    }
}

// ---------------------------------------------------------------------------
// Hover feedback

const CSelectionMeshRender::PointerHint& CSelectionMeshRender::pointerHintAt(int x, int y)
{
    // The hint is held in a member and returned by reference, so a later call with another
    // position or state overwrites what the caller holds.
    PointerHint& hint = pointerHint;
    const bool highlight = CVeluminaSettings::Instance && CVeluminaSettings::Instance->getHighlightBonesSkin();
    std::vector<quint64> key = renderArea->hintKey();
    // The mesh and skin queries are repeated only when the position, the highlight setting or the
    // canvas's key has changed. Any new input to the hint must be part of this comparison, or a
    // stale hint would be shown.
    if (hint.valid && hint.x == x && hint.y == y && hint.highlight == highlight && hint.key == key)
        return hint;
    // Starting from a blank hint clears the old outline, which is only assigned on a hit, and the
    // old ring, which is only appended to.
    hint = PointerHint();
    hint.valid = true;
    hint.x = x;
    hint.y = y;
    hint.highlight = highlight;
    hint.key = std::move(key);
    // A miss leaves the outline empty and is remembered too, so a resting pointer over empty
    // canvas does not query again.
    const MeshQueryResult hit = queryForMeshAtMouseCoord(x, y, -1, false);
    if (hit.found)
        hint.outline = hit.polygon;
    CBonesMeshRender* bones = renderArea->getBonesSelector();
    // Without a skin in the document no vertex has one to show.
    if (bones && highlight && bones->hasSkins()) {
        C2DVertex* bone = renderArea->getNearestPointFrom(float(x), float(y), true, nullptr, -1);
        // The nearest vertex is asked for its skin only if it really is a bone.
        C2DMesh* skin = bones->isBone(bone) ? bones->getSkinFromThisBone(bone) : nullptr;
        hint.skin = skin != nullptr;
        if (skin)
            for (C2DVertex* v : skin->vertices) {
                if (!v || (v->owner && v->owner->isInvalid))
                    continue;
                const C2DVertex p = renderArea->wtos(v);
                // The ring is stored in screen points, so it is right only for the view it was
                // computed in.
                hint.ring.emplace_back(p.x, p.y);
            }
    }
    return hint;
}

void CSelectionMeshRender::drawPaintingInstructions(int x, int y)
{
    // Hover feedback is suppressed during a gesture and while a rubber band is drawn.
    if (!renderArea || !renderArea->editMode || isMoving || isRotating || isScaling || isSelectingArea)
        return;
    if (mode == ModeInterpolatedKeyFrameRange)
        return;
    CPainter* painter = renderArea->currentPainter;
    if (!painter || !painter->isValid())
        return;

    if (mode == ModeSelection || mode == ModeKeyFrameRange) {
        // The pointer shows what lies under it, while the brush modes show only the brush's own
        // extent.
        if (selectionMode == SelectionModePointer) {
            const PointerHint& hint = pointerHintAt(x, y);
            const QPolygonF& outline = hint.outline;
            if (outline.size() > 1) {
                painter->beginLines();
                // Joins each point to the one before it, so the outline is closed only if its last
                // point repeats the first.
                for (int i = 1; i < outline.size(); ++i)
                    painter->drawLine(float(outline[i - 1].x()), float(outline[i - 1].y()), float(outline[i].x()),
                                      float(outline[i].y()), 2, Qt::green);
                painter->endLines(false);
            }
            if (hint.skin) {
                const QColor ring = QColor::fromRgbF(1, 1, 0, 0.5);
                for (const QPointF& p : hint.ring)
                    painter->drawEmptyCircle(float(p.x()), float(p.y()), 6, 2, ring, 16);
                resetModelView();
            }
        } else {
            drawDisc(painter, float(x), float(y), circularRadius, BrushDiscColour);
            painter->drawEmptyCircle(float(x), float(y), circularRadius / 2.0f, 2, Qt::yellow, 32);
            resetModelView();
        }
        return;
    }
    if (mode == ModeScissor) {
        // The cut point already comes in screen coordinates, unlike the eraser's vertex below,
        // which has to be converted first.
        const CutQueryResult cut = queryForMeshLineIntersectionAtMouseCoord(x, y);
        if (cut.found)
            drawDisc(painter, cut.cutPoint.x, cut.cutPoint.y, 10, CutMarkColour);
        return;
    }
    if (mode == ModeEraser) {
        // A null target means there is nothing to erase at this position, and no mark is drawn.
        if (C2DVertex* v = eraserTarget(x, y)) {
            const C2DVertex p = renderArea->wtos(v);
            drawDisc(painter, p.x, p.y, 10, CutMarkColour);
        }
    }
}
