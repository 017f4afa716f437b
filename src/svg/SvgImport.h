#pragma once

#include <QColor>
#include <QHash>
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
// once.
class SvgClipPathIndex
{
public:
    explicit SvgClipPathIndex(SvgShape* shapes);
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
// Memory one imported vertex takes while it is imported and then in the
// document: the vertex with its pen and keyframe, and the handle object (two
// vertices of its own) that makes its curve editable, with a share of its
// object (measured: a 300,000-point import peaks about 530 MB higher).
constexpr long long BytesPerVertex = 1800;
// Coordinates and stroke widths beyond this many pixels from the origin
// are refused.
constexpr float MaxCoordinate = 1000000.0f;
} // namespace SvgImportLimits

// Places every clip shape inside defs by the transform of the first shape
// it clips (document order), as the import uses it.
void svgPlaceClipPaths(SvgImage* image, const SvgClipPathIndex& clips);

// The vertices an import may add (an object per path, outlines and clip
// copies included) when the document may take memoryBudget bytes.
long long svgVertexBudget(long long memoryBudget);

// True when the image fits the limits above and adds at most vertexBudget
// vertices; otherwise false with the reason in error.
bool svgIsImportable(SvgImage* image, const SvgClipPathIndex& clips, long long vertexBudget, QString* error);
