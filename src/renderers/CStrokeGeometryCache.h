#pragma once

#include <QPointF>
#include <QSize>

#include <memory>
#include <unordered_map>
#include <vector>

#include "renderers/CPainterRecording.h"

class C2DMesh;
class C2DVertex;

// The tessellated geometry of pen objects (their fill polygon, the lines,
// joints and soft discs of their outline, their stamps) as the painter
// received it, kept per object with everything it was made from, so that a
// repaint of an unchanged object sends the same geometry again instead of
// evaluating its curve and its pens.
//
// An entry is made from a description of the object: every value its
// drawing reads (vertex positions, control points, colours, each vertex's
// pen and texture, the object's flags) and the rendering profile. When the
// description differs, the entry is made again, so any edit, frame change,
// undo or pen change is seen without being announced. The view is kept
// apart: an entry made at one zoom and pan serves the others, moved and
// scaled, as long as the pen draws the same pieces there (see
// `Entry::servesView`). Stamped outlines skip stamps that fall on the
// pixel of the one before, so their entries serve only the view (and the
// stamp before them) they were made for.
class CStrokeGeometryCache
{
public:
    struct View {
        float scale = 0;
        float offsetX = 0;
        float offsetY = 0;
        bool operator==(const View& o) const
        {
            return scale == o.scale && offsetX == o.offsetX && offsetY == o.offsetY;
        }
    };

    // What decides whether an entry serves another view.
    struct Traits {
        bool stamped = false;
        float narrowestPen = 0;
    };

    struct PolygonPoint {
        float x;
        float y;
        C2DVertex* source;
    };

    struct Entry {
        std::vector<quint32> description;
        CPainterRecording recording;
        std::vector<PolygonPoint> renderedPolygon;
        View view;
        Traits traits;
        QSize canvasSize;
        QSize backSize;
        QPointF stampBefore;
        QPointF stampAfter;
        bool seedsRandom = false;
        bool valid = false;

        // The mapping from the entry's view to `view`, or false when the
        // pen would draw other pieces there than it drew at the entry's.
        bool servesView(const View& view, const QSize& canvas, const QSize& back, const QPointF& stamp,
                        CPainterRecording::Mapping* mapping) const;
    };

    // Writes the description of `mesh` as the pen renderer draws it;
    // false when the object's drawing takes random numbers (pens with
    // noise) and so is never kept.
    static bool describe(const C2DMesh* mesh, bool highProfile, std::vector<quint32>& description,
                         Traits& traits);

    // Whether repaints use kept geometry (on by default); tests and
    // benchmarks turn it off to draw every object afresh.
    static bool isEnabled();
    static void setEnabled(bool on);

    Entry& entryFor(const C2DMesh* mesh);
    const Entry* find(const C2DMesh* mesh) const;
    void remove(const C2DMesh* mesh);
    // Drops the entries of every object not in `kept`.
    void retainOnly(const std::vector<C2DMesh*>& kept);
    void clear();
    size_t size() const { return entries.size(); }

    // Entries made so far (each first use and each remake counts).
    long long builds() const { return buildCount; }
    void countBuild() { ++buildCount; }

private:
    std::unordered_map<const C2DMesh*, std::unique_ptr<Entry>> entries;
    long long buildCount = 0;
};
