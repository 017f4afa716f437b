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
// Coordinates and stroke widths beyond this many pixels from the origin
// are refused.
constexpr float MaxCoordinate = 1000000.0f;
} // namespace SvgImportLimits

// The shapes that the clip reference of some shape of the image names.
QSet<const SvgShape*> svgClipTargets(SvgImage* image, const SvgClipPathIndex& clips);

// Places every clip shape inside defs by the transform of the first shape
// it clips (document order), as the import uses it.
void svgPlaceClipPaths(SvgImage* image, const SvgClipPathIndex& clips);

// The vertices and objects an import makes (hole outlines and clip copies
// included), and the memory they take once made and drawn (their weights
// in CMemoryWeights).
struct SvgImportSize
{
    long long vertices = 0;
    long long objects = 0;

    long long bytes() const;
    SvgImportSize& operator+=(const SvgImportSize& other);
};

// The vertices the import makes of one path.
int svgPathVertexCount(const SvgPath* path);

// The vertices of long paths an import may add when the document may take
// memoryBudget bytes.
long long svgVertexBudget(long long memoryBudget);

// What svgIsImportable counts for the image against the budget. Both mark
// the holes of each shape on its paths (SvgPath::hole).
SvgImportSize svgImportSize(SvgImage* image, const SvgClipPathIndex& clips);

// True when the image fits the limits above and what it makes takes at
// most memoryBudget bytes; otherwise false with the reason in error.
bool svgIsImportable(SvgImage* image, const SvgClipPathIndex& clips, long long memoryBudget, QString* error);
