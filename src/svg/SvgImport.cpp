// Clip-path look-up, paint colours and the limits of the SVG import.
#include "svg/SvgImport.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/CMemoryWeights.h"
#include "svg/SvgHoles.h"

namespace {

// A vertex an import makes, once drawn.
constexpr long long DrawnVertexBytes =
    CMemoryWeights::bytes(CMemoryWeights::SvgImportVertex) + CMemoryWeights::bytes(CMemoryWeights::SvgImportDrawnVertex);

// The id of a "url(#id)" reference; a null string for anything else.
QString clipPathId(const QString& reference)
{
    // Both ends must match, so a bare id or "none" gives the null string, which callers test with
    // isNull to stop before any look-up.
    if (!reference.startsWith("url(#") || !reference.endsWith(")"))
        return QString();
    QString id = reference;
    id.remove("url(#").remove(")");
    return id;
}

QString shapeId(const SvgShape* shape)
{
    return QString::fromUtf8(shape->id);
}

// What one shape adds: one object per path (the clip's paths again for a
// clipped shape). A hole adds an outline object with the hole's vertices
// when the shape has a path that is none; the holes are marked on their
// paths for the import.
SvgImportSize shapeImportSize(const SvgShape* shape, const SvgShape* clip)
{
    // Two closed paths of four segments, one inside the other, count 4 + 4 vertices and 2 objects,
    // then 4 vertices and 1 object more for the hole's outline: 12 and 3 in all.
    SvgImportSize size;
    std::vector<SvgPath*> paths;
    for (SvgPath* path = shape->paths; path; path = path->next) {
        size.vertices += svgPathVertexCount(path);
        size.objects++;
        // Kept in list order, because detectHoles answers by position and the flags go back to the
        // paths by the same index.
        paths.push_back(path);
    }
    // With a clip no hole detection runs, so the hole flags of a clipped shape's paths stay as
    // they were.
    if (clip) {
        for (const SvgPath* path = clip->paths; path; path = path->next) {
            size.vertices += svgPathVertexCount(path);
            size.objects++;
        }
    } else if (paths.size() > 1) {
        const std::vector<bool> holes = detectHoles(paths);
        for (size_t i = 0; i < paths.size(); ++i)
            paths[i]->hole = holes[i] ? 1 : 0;
        // The outline objects are added only when at least one path is not a hole.
        if (std::find(holes.begin(), holes.end(), false) != holes.end())
            for (size_t i = 0; i < paths.size(); ++i)
                if (holes[i]) {
                    size.vertices += svgPathVertexCount(paths[i]);
                    size.objects++;
                }
    }
    return size;
}

bool isSane(float value)
{
    // Accepts -1000000 to 1000000, both ends included; infinities and NaN fail the finite test.
    return std::isfinite(value) && std::fabs(value) <= SvgImportLimits::MaxCoordinate;
}

} // namespace

SvgShape* findClipPath(SvgShape* shapes, const QString& reference)
{
    const QString id = clipPathId(reference);
    if (id.isNull())
        return nullptr;
    // A linear walk that converts each id on the way; for many references SvgClipPathIndex does
    // this work once.
    for (SvgShape* shape = shapes; shape; shape = shape->next)
        if (shapeId(shape) == id)
            return shape;
    return nullptr;
}

SvgClipPathIndex::SvgClipPathIndex(SvgShape* shapes, Scope scope)
{
    // The first pass gathers the ids that are referenced, the second maps ids to shapes. The map
    // holds plain pointers into the list, so the index must not be used after those shapes are
    // freed.
    QSet<QString> referenced;
    if (scope == ReferencedIds) {
        for (SvgShape* shape = shapes; shape; shape = shape->next)
            if (shape->clipRef[0] != '\0') {
                const QString id = clipPathId(QString::fromUtf8(shape->clipRef));
                if (!id.isNull())
                    referenced.insert(id);
            }
        // Without any reference nothing could be kept, so the second pass is spared.
        if (referenced.isEmpty())
            return;
    }
    for (SvgShape* shape = shapes; shape; shape = shape->next) {
        const QString id = shapeId(shape);
        // The first shape with an id wins, as in findClipPath; inserting without the contains test
        // would let a later duplicate replace it.
        if ((scope == EveryId || referenced.contains(id)) && !byId.contains(id))
            byId.insert(id, shape);
    }
}

SvgShape* SvgClipPathIndex::find(const QString& reference) const
{
    const QString id = clipPathId(reference);
    return id.isNull() ? nullptr : byId.value(id, nullptr);
}

QColor svgPaintColor(const SvgPaint& paint, bool* gradient)
{
    // Stays 0, transparent black, for no paint and for a gradient not resolved yet.
    unsigned int c = 0;
    if (paint.type == SvgPaintColor) {
        c = paint.color;
    } else if ((paint.type == SvgPaintLinearGradient || paint.type == SvgPaintRadialGradient) && paint.gradient) {
        // Relies on a resolved gradient having at least one stop.
        c = paint.gradient->stops[0].color;
        // Only ever set to true, so the caller must initialise the flag.
        if (gradient)
            *gradient = true;
    }
    // 0x80FF0000 unpacks to red 0, green 0, blue 255, alpha 128.
    return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff), int((c >> 24) & 0xff));
}

QSet<const SvgShape*> svgClipTargets(SvgImage* image, const SvgClipPathIndex& clips)
{
    QSet<const SvgShape*> targets;
    // Clip shapes are not skipped, so a clip named only by another clip shape is a target too.
    for (SvgShape* shape = image->shapes; shape; shape = shape->next)
        if (const SvgShape* clip = clips.find(QString::fromUtf8(shape->clipRef)))
            targets.insert(clip);
    return targets;
}

void svgPlaceClipPaths(SvgImage* image, const SvgClipPathIndex& clips)
{
    // The points are overwritten, so each clip may be transformed once only. The set ensures this
    // within one call; a second call on the same image would move the clips again.
    QSet<SvgShape*> placed;
    for (SvgShape* shape = image->shapes; shape; shape = shape->next) {
        if (shape->isClip)
            continue;
        SvgShape* clip = clips.find(QString::fromUtf8(shape->clipRef));
        if (!clip || !clip->inDefs || placed.contains(clip))
            continue;
        placed.insert(clip);
        const float* t = shape->xform;
        for (SvgPath* path = clip->paths; path; path = path->next)
            for (int i = 0; i < path->npts; ++i) {
                float* pt = &path->pts[i * 2];
                // Both old values are needed for both results, so they are copied before pt[0] is
                // overwritten. With t = {2, 0, 0, 2, 10, 0} the point (3, 4) becomes (16, 8).
                const float x = pt[0];
                const float y = pt[1];
                pt[0] = x * t[0] + y * t[2] + t[4];
                pt[1] = x * t[1] + y * t[3] + t[5];
            }
    }
}

int svgPathVertexCount(const SvgPath* path)
{
    if (path->npts < 1)
        return 0;
    // 13 points are 4 segments: 4 vertices when closed, 5 when open.
    const int segments = (path->npts - 1) / 3;
    // A closed path's last segment ends where it starts: that end is not
    // made again (a closed path keeps at least three vertices).
    return path->closed && segments + 1 > 3 ? segments : segments + 1;
}

long long SvgImportSize::bytes() const
{
    return vertices * DrawnVertexBytes + CMemoryWeights::of(CMemoryWeights::SvgImportObject, objects);
}

SvgImportSize& SvgImportSize::operator+=(const SvgImportSize& other)
{
    vertices += other.vertices;
    objects += other.objects;
    return *this;
}

long long svgVertexBudget(long long memoryBudget)
{
    // Whole vertices only, rounded down; a negative budget gives 0. The weight of objects is not
    // taken into account.
    return std::max(0LL, memoryBudget / DrawnVertexBytes);
}

SvgImportSize svgImportSize(SvgImage* image, const SvgClipPathIndex& clips)
{
    // Clip shapes are not counted for themselves, only once for each shape they clip. No limit is
    // checked here, unlike in svgIsImportable.
    SvgImportSize total;
    for (SvgShape* shape = image->shapes; shape; shape = shape->next)
        if (!shape->isClip)
            total += shapeImportSize(shape, clips.find(QString::fromUtf8(shape->clipRef)));
    return total;
}

bool svgIsImportable(SvgImage* image, const SvgClipPathIndex& clips, long long memoryBudget, QString* error)
{
    // Every refusal goes through here, so error is written only on failure and may be null.
    auto refuse = [error](const QString& why) {
        qDebug("SVG import refused: %s", qPrintable(why));
        if (error)
            *error = why;
        return false;
    };
    SvgImportSize total;
    for (SvgShape* shape = image->shapes; shape; shape = shape->next) {
        if (shape->isClip)
            continue;
        if (!isSane(shape->strokeWidth))
            return refuse(QCoreApplication::translate("SvgImport", "A stroke of the drawing is wider than %1 pixels.")
                              .arg(qlonglong(SvgImportLimits::MaxCoordinate)));
        SvgShape* clip = clips.find(QString::fromUtf8(shape->clipRef));
        // The first pass checks the shape's own paths, the second those of its clip, since the
        // import makes objects of both.
        for (int pass = 0; pass < (clip ? 2 : 1); ++pass) {
            for (SvgPath* path = pass == 0 ? shape->paths : clip->paths; path; path = path->next) {
                // The cheap count comes before the walk over every coordinate.
                if (svgPathVertexCount(path) > SvgImportLimits::MaxVerticesPerPath)
                    return refuse(QCoreApplication::translate("SvgImport",
                                                              "A path of the drawing has more than %1 points, "
                                                              "more than Velumina imports in one object.")
                                      .arg(SvgImportLimits::MaxVerticesPerPath));
                for (int i = 0; i < path->npts * 2; ++i)
                    if (!isSane(path->pts[i]))
                        return refuse(QCoreApplication::translate("SvgImport",
                                                                  "The drawing places points farther than %1 pixels "
                                                                  "from the page or at no number at all.")
                                          .arg(qlonglong(SvgImportLimits::MaxCoordinate)));
            }
        }
        // Must follow the coordinate checks, so that hole detection works on finite numbers only.
        total += shapeImportSize(shape, clip);
        // Tested after each shape, so a huge drawing is refused early. The totals then cover only
        // the shapes so far, hence "at least" in the message, and later shapes have no holes
        // marked.
        if (total.bytes() > memoryBudget) {
            const long long mib = 1 << 20;
            return refuse(QCoreApplication::translate("SvgImport",
                                                      "The drawing would need more than %L1 MB for at least %L2 "
                                                      "points in %L3 objects; this computer's memory holds "
                                                      "%L4 MB more in this document.")
                              .arg(total.bytes() / mib)
                              .arg(total.vertices)
                              .arg(total.objects)
                              .arg(memoryBudget / mib));
        }
    }
    return true;
}
