#pragma once

#include <QColor>
#include <QHash>
#include <QSet>
#include <QString>

#include "svg/SvgImage.h"

// Helpers of the SVG import (CRenderArea::importSvgFile) that need no
// canvas: clip-path look-up, paint colours and the checks that keep a
// drawing within what the document can hold.

// The shape a clip reference names: for "url(#id)" (case-sensitive) the
// first shape of the list, clip shape or not, whose id is the rest; null
// otherwise.
SvgShape* findClipPath(SvgShape* shapes, const QString& reference);

// findClipPath for every shape of one image, answered from an index made
// once. Made with ReferencedIds, it keeps only the ids some shape's clip
// reference names (most drawings name none, and an entry per id would stay
// with a whole import): the shapes' own references find what findClipPath
// finds, any other reference finds nothing.
class SvgClipPathIndex
{
public:
    enum Scope { EveryId, ReferencedIds };
    explicit SvgClipPathIndex(SvgShape* shapes, Scope scope = EveryId);
    SvgShape* find(const QString& reference) const;

private:
    QHash<QString, SvgShape*> byId;
};

// A paint's colour (red in the low byte, alpha in the high byte); a
// gradient gives its first stop and sets *gradient; none gives transparent
// black.
QColor svgPaintColor(const SvgPaint& paint, bool* gradient);

namespace SvgImportLimits {
// Vertices of one path.
constexpr int MaxVerticesPerPath = 20000;
// Memory one counted vertex (svgImportVertexCount) takes while it is
// imported and then in the document: the vertex with its pen and keyframe,
// the handle object (two vertices of its own) that makes its curve
// editable, and a share of its object, group and group row. Measured on
// generated drawings of closed curved paths, a quarter with a hole, an id
// on each: 40,000 paths count 450,000 vertices and peak about 920 bytes a
// vertex higher; the rest (about 5 %) is the margin.
constexpr long long BytesPerVertex = 970;
// Coordinates and stroke widths beyond this many pixels from the origin
// are refused.
constexpr float MaxCoordinate = 1000000.0f;
} // namespace SvgImportLimits

// The shapes that the clip reference of some shape of the image names.
QSet<const SvgShape*> svgClipTargets(SvgImage* image, const SvgClipPathIndex& clips);

// Places every clip shape inside defs by the transform of the first shape
// it clips (document order), as the import uses it.
void svgPlaceClipPaths(SvgImage* image, const SvgClipPathIndex& clips);

// The vertices an import may add (an object per path, outlines and clip
// copies included) when the document may take memoryBudget bytes.
long long svgVertexBudget(long long memoryBudget);

// The vertices svgIsImportable counts for the image against the budget.
long long svgImportVertexCount(SvgImage* image, const SvgClipPathIndex& clips);

// True when the image fits the limits above and adds at most vertexBudget
// vertices; otherwise false with the reason in error.
bool svgIsImportable(SvgImage* image, const SvgClipPathIndex& clips, long long vertexBudget, QString* error);
