#pragma once

#include <QLineF>
#include <QRectF>
#include <vector>

class C2DMesh;
class C2DVertex;
class CListedVertices;
class CPainter;

// The editing overlay of many objects, gathered to be drawn with one draw of
// each kind: the points of the vertices (blue for pen strokes, red for the
// others), the icons of a tool on the selected vertices, and the dashed
// lines from each vertex to its control points. Only what falls on the
// painter's framebuffer is gathered: a drawing larger than the view costs
// what is seen of it.
class CEditHandles
{
public:
    // `selected` answers for the selection; `selectedShown`, when given,
    // gets the selected vertices that are seen (the selection tool draws
    // their handles).
    CEditHandles(CPainter* painter, CListedVertices& selected, std::vector<C2DVertex*>* selectedShown);

    // What add() gathers: everything, or of unselected objects drawn in two
    // passes (all the points, then all the handle lines over them, as one
    // draw lays them) either part.
    enum class Part { All, Points, Lines };
    void gatherOnly(Part part) { gathered = part; }

    // The overlay of one object at the view (scale, offset): its unlocked,
    // unselected vertices as points, its selected ones with `icon` (or
    // `frozenIcon` on a vertex whose texture is frozen; 0 for none), and the
    // handle lines of the vertices whose control points are editable. Marks
    // the object selected when it has a selected vertex.
    void add(C2DMesh* mesh, float scale, float offsetX, float offsetY, bool pen, unsigned int icon,
             unsigned int frozenIcon);

    // Draws what was gathered, in the order points, icons, handle lines, and
    // empties the overlay.
    void draw();

private:
    struct Point
    {
        float x, y;
        bool pen;
    };
    struct Icon
    {
        unsigned int id;
        std::vector<QPointF> at;
    };

    // Into icons[0] the tools' icons, into icons[1] those of frozen
    // textures, drawn after them.
    void addIcon(bool frozen, unsigned int id, QPointF at);
    void addHandleLines(C2DVertex* v, float scale, float offsetX, float offsetY, QPointF at);

    CPainter* painter;
    CListedVertices& selected;
    std::vector<C2DVertex*>* selectedShown;
    // The framebuffer, and around it what a point or an icon that reaches
    // into it may stand on.
    QRectF target;
    QRectF pointArea;
    QRectF iconArea;
    std::vector<Point> points;
    std::vector<Icon> icons[2];
    std::vector<QLineF> lines;
    Part gathered = Part::All;
};
