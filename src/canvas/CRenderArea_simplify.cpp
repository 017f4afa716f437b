// The canvas's smoothing and simplification of the selected curves.

#include "canvas/CRenderArea.h"

#include <QApplication>
#include <QPointF>

#include <algorithm>
#include <cmath>

#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "renderers/C2DMeshRender.h"
#include "selection/CSelectionMeshRender.h"
#include "shell/CRenderWindow.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

#include <unordered_map>

namespace {

// Does nothing when no render window exists, so the simplification also runs without a status bar
// to report to.
void showStatus(const QString& text, bool repaint)
{
    if (CRenderWindow* window = CRenderWindow::instance)
        window->setStatusMessage(text, 0, repaint);
}

void thin(C2DMesh* list)
{
    // Without a settings object the method is 0, which falls to the default case below. Values
    // other than 1 and 2 end up in heronSimplify as well.
    const CVeluminaSettings::ESimplificationMethod method =
        CVeluminaSettings::Instance ? CVeluminaSettings::Instance->getSimplificationMethod()
                                    : CVeluminaSettings::ESimplificationMethod(0);
    switch (int(method)) {
    case 2:
        list->quilmarSimplify();
        break;
    case 1:
        list->rdpSimplify();
        break;
    default:
        list->heronSimplify(true);
        break;
    }
}

} // namespace

// Moves each vertex 2% of the way towards the average of itself and its neighbours. For x values
// 0, 30, 0 on an open curve the middle average is 10, so 30 becomes 29.6; an end has one
// neighbour, so its average is 15 and 0 becomes 0.3. Objects with fewer than three vertices are
// left alone.
void CRenderArea::smoothSelectedObjects(ESmoothFactorType)
{
    for (C2DMesh* object : getSelectedObjects(true, false)) {
        const int n = int(object->getCount());
        if (n < 3)
            continue;
        // Positions are copied first so that every average uses the unsmoothed neighbours. Reading
        // them from the mesh would mix in vertices this loop has already moved.
        std::vector<float> oldX(static_cast<size_t>(n));
        std::vector<float> oldY(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            oldX[size_t(i)] = object->get(i)->x;
            oldY[size_t(i)] = object->get(i)->y;
        }
        for (int i = 0; i < n; ++i) {
            C2DVertex* v = object->get(i);
            float sumX = oldX[size_t(i)];
            float sumY = oldY[size_t(i)];
            int terms = 1;
            const bool hasPrevious = object->isClosed || i > 0;
            const bool hasNext = object->isClosed || i < n - 1;
            if (hasPrevious) {
                // Adding n keeps the index from going negative: on a closed curve with n = 5,
                // vertex 0 gets (0 - 1 + 5) % 5 = 4 as its previous one.
                const size_t p = size_t((i - 1 + n) % n);
                sumX += oldX[p];
                sumY += oldY[p];
                ++terms;
            }
            if (hasNext) {
                const size_t q = size_t((i + 1) % n);
                sumX += oldX[q];
                sumY += oldY[q];
                ++terms;
            }
            const float ax = sumX / float(terms);
            const float ay = sumY / float(terms);
            const float ox = oldX[size_t(i)];
            const float oy = oldY[size_t(i)];
            const float nx = ox + (ax - ox) * 0.02f;
            const float ny = oy + (ay - oy) * 0.02f;
            // Carries a control point along with its vertex: its offset from the old position is
            // shortened by 1% and applied to the new one, so a handle 10 units long becomes 9.9.
            // An offset under 1e-6 has no usable direction and would divide by almost zero, so
            // that control lands practically on the vertex.
            auto rebuild = [&](float& cx, float& cy, float fallbackX) {
                const float dx = cx - ox;
                const float dy = cy - oy;
                const float length = std::hypot(dx, dy);
                if (length < 1e-6f) {
                    cx = nx + fallbackX * length * 0.99f;
                    cy = ny;
                    return;
                }
                cx = nx + dx / length * length * 0.99f;
                cy = ny + dy / length * length * 0.99f;
            };
            v->x = nx;
            v->y = ny;
            rebuild(v->cp1x, v->cp1y, -1.0f);
            rebuild(v->cp2x, v->cp2y, 1.0f);
            v->updateDummie();
        }
    }
    update();
}

// Thins the selected objects `repeat` times, smoothing before each pass on request, then shifts
// keyframes if needed and selects what is left. The early return comes before the cursor override,
// so that every override is matched by the restore at the end.
void CRenderArea::simplify(bool smoothFirst, int repeat)
{
    if (repeat <= 0)
        return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    showStatus(QStringLiteral("Simplifying..."), true);

    std::vector<C2DMesh*> lists;
    for (C2DMesh* object : getSelectedObjects(true, true))
        lists.push_back(object);
    // When no object was returned but all selected vertices share one owner, a temporary mesh
    // borrows those vertices so that the same thinning can work on them. They are sorted by index
    // because the selection may hold them in another order, and thinning needs neighbours along
    // the curve.
    C2DMesh* temporary = nullptr;
    if (lists.empty() && selectionStore && selectionStore->getCount() > 0) {
        C2DMesh* owner = selectionStore->get(0)->owner;
        const bool oneOwner = owner && std::all_of(selectionStore->vertices.begin(), selectionStore->vertices.end(),
                                                   [&](C2DVertex* v) { return v->owner == owner; });
        if (oneOwner) {
            temporary = new C2DMesh(owner->renderer);
            temporary->ignoreRemoveFromGroups = true;
            temporary->vertices = selectionStore->vertices;
            std::sort(temporary->vertices.begin(), temporary->vertices.end(),
                      [](C2DVertex* a, C2DVertex* b) { return a->getIndex() < b->getIndex(); });
            lists.push_back(temporary);
        }
    }

    commitDrawn();

    // In the keyframe-range mode of the selection tool the thinning also
    // moves the vertices' keyframes over the selected frames.
    CSelectionMeshRender* selector = getSelector();
    const bool keyframeRange = selector && selector->getMode() == CSelectionMeshRender::ModeKeyFrameRange;
    // Taken before the first pass, so that the offsets computed later cover all smoothing and
    // thinning passes together.
    std::unordered_map<C2DVertex*, QPointF> recorded;
    if (keyframeRange && selectionStore)
        for (C2DVertex* v : selectionStore->vertices)
            recorded[v] = QPointF(v->x, v->y);

    for (int pass = 0; pass < repeat; ++pass) {
        if (smoothFirst)
            smoothSelectedObjects(SmoothFactorSimplify);
        for (C2DMesh* list : lists) {
            if (list->getCount() < 4)
                continue;
            thin(list);
            const int n = int(list->getCount());
            // The count is read again after thinning. On a closed curve, a last vertex crowding
            // the one before it is dropped: with a previous gap of 20, a last gap of 4 is under 5
            // and goes, while 5 stays. At least four vertices remain.
            if (list->isClosed && n >= 5) {
                C2DVertex* last = list->get(n - 1);
                C2DVertex* secondLast = list->get(n - 2);
                C2DVertex* thirdLast = list->get(n - 3);
                const float tail = std::hypot(last->x - secondLast->x, last->y - secondLast->y);
                const float before = std::hypot(secondLast->x - thirdLast->x, secondLast->y - thirdLast->y);
                if (tail < before / 4) {
                    // The vertex is unlinked before it is freed, because later passes and the
                    // loops below walk these lists again.
                    removeVertexFromMeshesAndGroups(last);
                    list->remove(last);
                    delete last;
                }
            }
        }
        // With repeat = 3 this commits after passes 0 and 1. Together with the commit above the
        // loop, there is one ahead of each pass.
        if (pass < repeat - 1)
            commitDrawn();
    }

    if (keyframeRange && drawn) {
        CTimelinePanel* panel = renderWindow ? renderWindow->getTimelinePanel() : nullptr;
        CTimelineWidget* ruler = panel ? panel->getTimeline() : nullptr;
        const std::pair<long long, long long> range =
            ruler ? ruler->getFixedSelection() : std::make_pair(drawn->frameStart, drawn->frameEnd);
        // Thinning unlinks every vertex it deletes from the selection, so the
        // selection now holds exactly the recorded vertices that are left
        // (a new vertex may reuse a deleted one's address, never its place
        // in the selection).
        for (C2DMesh* list : lists) {
            for (C2DVertex* v : list->vertices) {
                const auto it = recorded.find(v);
                if (it == recorded.end() || it->second.isNull() || !selectionStore || !selectionStore->contains(v))
                    continue;
                const float dx = v->x - float(it->second.x());
                const float dy = v->y - float(it->second.y());
                // Both ends of the range are included; a negative start is raised to 0 and the
                // vertex's own keyframe count limits the end. A vertex moved from x = 100 to 103
                // turns a keyframe at x = 50 into 53.
                for (long long f = std::max(0LL, range.first); f <= range.second && f < v->keyframes.size(); ++f) {
                    if (f == drawn->currentFrame || v->keyframes[int(f)].invalid)
                        continue;
                    v->keyframes[int(f)].x += dx;
                    v->keyframes[int(f)].y += dy;
                }
            }
        }
    }

    if (selectionStore) {
        selectionStore->removeAll();
        for (C2DMesh* list : lists)
            for (C2DVertex* v : list->vertices)
                selectionStore->vertices.push_back(v);
    }
    // Its vertices are only borrowed, so the list is emptied before the delete. This has to follow
    // the selection refill above, which still reads them.
    if (temporary) {
        temporary->removeAll();
        delete temporary;
    }
    update();
    QApplication::restoreOverrideCursor();
    showStatus(QStringLiteral("Simplified!"), false);
}
