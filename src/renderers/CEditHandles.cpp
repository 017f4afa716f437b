/*
 * Gathers the edit overlay of one object after another, then draws it in batches. add() turns
 * vertices into screen positions, drops those out of reach of the framebuffer and sorts the rest
 * into points, icons and handle lines; draw() spends these lists and empties them. The list of
 * selected vertices belongs to the caller and is only appended to.
 */
#include "renderers/CEditHandles.h"

#include <QGLFramebufferObject>
#include <QOpenGLContext>
#include <algorithm>

#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CListedVertices.h"
#include "renderers/CPainter.h"

namespace {

// Half the size of the largest point drawn on a vertex (the selection's
// handle), with its soft edge.
constexpr float PointReach = 8;
// An icon stands 18 pixels above its vertex and is 28 pixels wide.
constexpr float IconReach = 34;
constexpr int IconSize = 28;
constexpr float IconRise = 18;

// A document coordinate on the screen, on whole pixels as the overlay has
// always drawn; far beyond any framebuffer it is held where a pixel number
// still holds it.
float onPixel(float documentValue, float scale, float offset)
{
    // The clamp comes before the cast because a float outside the range of int has no defined
    // conversion. The cast cuts toward zero: 10.5 * 2 + 0.7 = 21.7 gives 21.
    const float screen = documentValue * scale + offset;
    return float(int(std::max(-1.0e9f, std::min(1.0e9f, screen))));
}

} // namespace

CEditHandles::CEditHandles(CPainter* painter, CListedVertices& selected, std::vector<C2DVertex*>* selectedShown)
    : painter(painter), selected(selected), selectedShown(selectedShown)
{
    QGLFramebufferObject* framebuffer = painter ? painter->getDraw_fbo() : nullptr;
    if (framebuffer)
        target = QRectF(0, 0, framebuffer->width(), framebuffer->height());
    // For a framebuffer 800 wide, pointArea runs from -8 to 808 and iconArea from -34 to 834.
    pointArea = target.adjusted(-PointReach, -PointReach, PointReach, PointReach);
    iconArea = target.adjusted(-IconReach, -IconReach, IconReach, IconReach);
}

void CEditHandles::add(C2DMesh* mesh, float scale, float offsetX, float offsetY, bool pen, unsigned int icon,
                       unsigned int frozenIcon)
{
    mesh->isSelected = false;
    for (C2DVertex* v : mesh->vertices) {
        const QPointF at(onPixel(v->x, scale, offsetX), onPixel(v->y, scale, offsetY));
        const bool isSelected = !selected.empty() && selected.contains(v);
        if (!isSelected && v->isLocked)
            continue;
        // Gathered before the vertex's own position is tested, since a line can cross the view
        // while its vertex lies outside.
        if (v->isControlPointsEditables && gathered != Part::Points)
            addHandleLines(v, scale, offsetX, offsetY, at);
        if (!isSelected) {
            if (pointArea.contains(at) && gathered != Part::Lines)
                points.push_back({float(at.x()), float(at.y()), pen});
            continue;
        }
        // Set even when the vertex is out of view; CEraserMeshRender::queueSelection() tests this
        // mark.
        mesh->isSelected = true;
        const bool frozen = frozenIcon != 0 && v->isTextureFrozen;
        const unsigned int shownIcon = frozen ? frozenIcon : icon;
        if (shownIcon != 0 && iconArea.contains(at))
            addIcon(frozen, shownIcon, at);
        if (selectedShown && pointArea.contains(at))
            selectedShown->push_back(v);
    }
}

void CEditHandles::addIcon(bool frozen, unsigned int id, QPointF at)
{
    std::vector<Icon>& kind = icons[frozen ? 1 : 0];
    // One entry for each texture id, so that draw() begins a texture once for many vertices.
    auto same = std::find_if(kind.begin(), kind.end(), [id](const Icon& icon) { return icon.id == id; });
    if (same == kind.end())
        same = kind.insert(kind.end(), Icon{id, {}});
    same->at.push_back(at);
}

void CEditHandles::addHandleLines(C2DVertex* v, float scale, float offsetX, float offsetY, QPointF at)
{
    for (const QPointF control : {QPointF(onPixel(v->cp1x, scale, offsetX), onPixel(v->cp1y, scale, offsetY)),
                                  QPointF(onPixel(v->cp2x, scale, offsetX), onPixel(v->cp2y, scale, offsetY))}) {
        // A level line has a rectangle of height 0, which intersects() never reports as met; the
        // margin makes it 2 high.
        const QRectF reach = QRectF(control, at).normalized().adjusted(-1, -1, 1, 1);
        if (reach.intersects(target))
            lines.emplace_back(control, at);
    }
}

void CEditHandles::draw()
{
    if (painter && !points.empty()) {
        painter->beginDrawPoints(6, true);
        // Starts as the opposite of the first point's flag, so that the loop sets a colour before
        // the first vertex.
        bool pen = !points.front().pen;
        for (const Point& p : points) {
            if (p.pen != pen) {
                pen = p.pen;
                glColor4f(pen ? 0 : 1, 0, pen ? 1 : 0, 1);
            }
            glVertex2f(p.x, p.y);
        }
        glEnd();
    }
    if (painter) {
        for (const std::vector<Icon>& kind : icons)
            for (const Icon& icon : kind) {
                painter->beginTexture(icon.id, IconSize, IconSize);
                for (const QPointF& p : icon.at)
                    painter->continueTexture(float(p.x()), float(p.y() - IconRise), QColor(0, 0, 0, 255), 1.0f, 0,
                                             false, false);
                painter->endTexture();
            }
        painter->drawDashLines(lines, 1.0f, QColor(0, 0, 0, 255));
    }
    // Emptied even without a painter, so nothing carries over into the next gathering.
    points.clear();
    icons[0].clear();
    icons[1].clear();
    lines.clear();
}
