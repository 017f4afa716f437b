// Gradient definitions and their stops, kept while a document is read, and
// the resolution of a shape's url(#id) paint into a gradient the shape owns
// once the whole document is read.
#include "svg/SvgParser.h"

#include <QCoreApplication>
#include <QDebug>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/CMemoryWeights.h"

// Reading and painting are two phases. svgParseGradient puts each definition at the front of
// p->gradients and svgParseGradientStop adds stops to that front entry, so a gradient's stops must
// be read before the next gradient opens. After reading, svgCreateGradient looks a definition up
// by id, follows its references until it finds stops and works out a matrix for one shape. The
// stops are copied once into this counted block, held by the definition and by each paint made
// from it, and whichever of them is deleted last frees it.
struct SvgGradientStops
{
    // Starts at one for the definition that creates the block; svgCreateGradient adds one for each
    // paint it returns.
    std::atomic<int> references{1};
    std::vector<SvgGradientStop> stops;
};

namespace {

// Relaxed order is enough here: the caller reaches the block through a holder that already keeps
// it alive.
SvgGradientStops* shareStops(SvgGradientStops* shared)
{
    shared->references.fetch_add(1, std::memory_order_relaxed);
    return shared;
}

void releaseStops(SvgGradientStops* shared)
{
    // fetch_sub returns the count before the subtraction, so 1 means the last holder: with a
    // definition and two paints the calls see 3, 2 and 1, and the third deletes. Null is accepted
    // because a definition whose stops no paint used has no block.
    if (shared && shared->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete shared;
}

// A null or empty id finds nothing, which is also how the walk in svgCreateGradient ends at a
// definition without a reference.
SvgGradientData* findGradientData(SvgParser* p, const char* id)
{
    if (!id || !id[0])
        return nullptr;
    auto it = p->gradientsById.find(id);
    return it == p->gradientsById.end() ? nullptr : it->second;
}

} // namespace

void svgParseGradient(SvgParser* p, const char** attr, signed char type)
{
    if (p->failed)
        return;
    if (p->gradientCount >= SvgLimits::MaxGradients) {
        p->fail(QCoreApplication::translate("SvgParser",
                                            "The drawing has more than %1 gradients, more than Velumina imports.")
                    .arg(SvgLimits::MaxGradients));
        return;
    }
    // Asked before the allocation, so a refusal leaves nothing to free.
    if (!p->hold(CMemoryWeights::bytes(CMemoryWeights::SvgGradientDefinition)))
        return;
    // The zeroed memory is relied on later: an empty id and ref, no stops for realloc to start
    // from, and a null shared block that marks the stops as not yet copied.
    auto* grad = static_cast<SvgGradientData*>(std::calloc(1, sizeof(SvgGradientData)));
    if (!grad) {
        p->fail(QCoreApplication::translate("SvgParser", "There is not enough memory to read the file."));
        return;
    }
    p->gradientCount++;
    grad->units = SvgObjectSpace;
    grad->type = type;
    // Defaults that the attributes below may overwrite: a linear gradient runs from left to right
    // across the full width, a radial one has its centre and radius at 50 percent.
    if (type == SvgPaintLinearGradient) {
        grad->linear.x1 = svgCoord(0.0f, SvgUnitsPercent);
        grad->linear.y1 = svgCoord(0.0f, SvgUnitsPercent);
        grad->linear.x2 = svgCoord(100.0f, SvgUnitsPercent);
        grad->linear.y2 = svgCoord(0.0f, SvgUnitsPercent);
    } else if (type == SvgPaintRadialGradient) {
        grad->radial.cx = svgCoord(50.0f, SvgUnitsPercent);
        grad->radial.cy = svgCoord(50.0f, SvgUnitsPercent);
        grad->radial.r = svgCoord(50.0f, SvgUnitsPercent);
    }
    svgXformIdentity(grad->xform);

    for (int i = 0; attr[i]; i += 2) {
        const char* name = attr[i];
        const char* value = attr[i + 1];
        if (std::strcmp(name, "id") == 0) {
            svgCopyString(grad->id, value, 64);
        } else if (!svgParseAttr(p, name, value)) {
            // The linear and radial coordinates share their storage.
            if (std::strcmp(name, "gradientUnits") == 0) {
                // Every value other than objectBoundingBox selects user space, misspelt ones
                // included.
                grad->units = std::strcmp(value, "objectBoundingBox") == 0 ? SvgObjectSpace : SvgUserSpace;
            } else if (std::strcmp(name, "gradientTransform") == 0) {
                svgParseTransform(grad->xform, value);
            } else if (std::strcmp(name, "cx") == 0) {
                // Coordinates are stored with their unit, because a percentage can't become a
                // length until svgCreateGradient knows the box it refers to.
                grad->radial.cx = svgParseCoordinateRaw(value);
            } else if (std::strcmp(name, "cy") == 0) {
                grad->radial.cy = svgParseCoordinateRaw(value);
            } else if (std::strcmp(name, "r") == 0) {
                grad->radial.r = svgParseCoordinateRaw(value);
            } else if (std::strcmp(name, "fx") == 0) {
                grad->radial.fx = svgParseCoordinateRaw(value);
            } else if (std::strcmp(name, "fy") == 0) {
                grad->radial.fy = svgParseCoordinateRaw(value);
            } else if (std::strcmp(name, "x1") == 0) {
                grad->linear.x1 = svgParseCoordinateRaw(value);
            } else if (std::strcmp(name, "y1") == 0) {
                grad->linear.y1 = svgParseCoordinateRaw(value);
            } else if (std::strcmp(name, "x2") == 0) {
                grad->linear.x2 = svgParseCoordinateRaw(value);
            } else if (std::strcmp(name, "y2") == 0) {
                grad->linear.y2 = svgParseCoordinateRaw(value);
            } else if (std::strcmp(name, "spreadMethod") == 0) {
                // An unknown word leaves the spread as it was.
                if (std::strcmp(value, "pad") == 0)
                    grad->spread = SvgSpreadPad;
                else if (std::strcmp(value, "reflect") == 0)
                    grad->spread = SvgSpreadReflect;
                else if (std::strcmp(value, "repeat") == 0)
                    grad->spread = SvgSpreadRepeat;
            } else if (std::strcmp(name, "xlink:href") == 0) {
                // The target without its leading '#'.
                if (value[0])
                    svgCopyString(grad->ref, value + 1, 63);
            }
        }
    }

    // The list owns the definitions and the map only points into it, so a definition whose id is
    // taken over by a later one is still freed.
    grad->next = p->gradients;
    p->gradients = grad;
    // The definition written last wins.
    if (grad->id[0])
        p->gradientsById[grad->id] = grad;
}

void svgParseGradientStop(SvgParser* p, const char** attr)
{
    SvgAttrib* curAttr = svgGetAttr(p);
    // Reset first, so a stop that leaves out an attribute gets these defaults and not the values
    // of the stop before it.
    curAttr->stopOffset = 0;
    curAttr->stopColor = 0;
    curAttr->stopOpacity = 1.0f;
    for (int i = 0; attr[i]; i += 2)
        svgParseAttr(p, attr[i], attr[i + 1]);

    SvgGradientData* grad = p->gradients;
    if (!grad || p->failed)
        return;
    // Too many stops in one gradient only shorten that gradient, while passing the limit for the
    // whole drawing below fails the import.
    if (grad->nstops >= SvgLimits::MaxStopsPerGradient) {
        qDebug("SVG gradient [%s]: stops past %d dropped", grad->id, SvgLimits::MaxStopsPerGradient);
        return;
    }
    if (p->stopCount >= SvgLimits::MaxStops) {
        p->fail(QCoreApplication::translate("SvgParser",
                                            "The drawing has more than %1 gradient stops, more than Velumina "
                                            "imports.")
                    .arg(SvgLimits::MaxStops));
        return;
    }
    if (!p->hold(CMemoryWeights::bytes(CMemoryWeights::SvgGradientStop)))
        return;
    // The result goes into its own variable because a failed realloc leaves the old block
    // allocated, still owned by grad->stops.
    auto* stops = static_cast<SvgGradientStop*>(
        std::realloc(grad->stops, sizeof(SvgGradientStop) * size_t(grad->nstops + 1)));
    if (!stops) {
        p->fail(QCoreApplication::translate("SvgParser", "There is not enough memory to read the file."));
        return;
    }
    grad->stops = stops;
    grad->nstops++;
    p->stopCount++;

    // Sorted by offset; equal offsets keep the document order.
    int idx = grad->nstops - 1;
    // The strict comparison puts a new stop behind its equals: with offsets 0, 0.5 and 1 in place,
    // another 0.5 first compares lower at index 2, so the old stop 2 moves to 3 and the new one
    // takes 2.
    for (int i = 0; i < grad->nstops - 1; i++) {
        if (curAttr->stopOffset < grad->stops[i].offset) {
            idx = i;
            break;
        }
    }
    // Runs from the end downwards so that each stop is copied before its slot is overwritten.
    for (int i = grad->nstops - 2; i >= idx; i--)
        grad->stops[i + 1] = grad->stops[i];
    SvgGradientStop* stop = &grad->stops[idx];
    // Opacity goes into the top byte, truncated: 0.5 gives 127 and 1 gives 255.
    stop->color = curAttr->stopColor | (unsigned(curAttr->stopOpacity * 255) << 24);
    stop->offset = curAttr->stopOffset;
}

// Returns a paint that the caller frees with svgDeleteGradient, or null with paintType untouched
// when the id is unknown, no stops are found or memory runs out. Only the stops come from the
// reference chain; type, units, coordinates, transform and spread are those of the named
// definition.
SvgGradient* svgCreateGradient(SvgParser* p, const char* id, const float* localBounds, const float* xform,
                               signed char* paintType)
{
    SvgGradientData* data = findGradientData(p, id);
    if (!data)
        return nullptr;

    // The first definition along the reference chain that has stops
    // supplies them; a chain that loops or runs long ends the walk.
    SvgGradientData* withStops = nullptr;
    SvgGradientData* ref = data;
    int refIter = 0;
    while (ref) {
        if (ref->stops && ref->nstops > 0) {
            withStops = ref;
            break;
        }
        SvgGradientData* nextRef = findGradientData(p, ref->ref);
        if (nextRef == ref)
            break;
        ref = nextRef;
        // At most 33 definitions are looked at, the named one and 32 references, so two
        // definitions without stops that refer to each other still end the walk.
        if (++refIter > 32)
            break;
    }
    if (!withStops)
        return nullptr;
    // A paint is its own transform and a share of the definition's stops,
    // held once however many shapes use them (a gradient of a thousand
    // stops may fill a hundred thousand shapes).
    if (!p->hold(CMemoryWeights::bytes(CMemoryWeights::SvgGradientPaint)))
        return nullptr;
    // The first paint makes the copy and later ones reuse it, so stops added to the definition
    // after this point would not reach any paint.
    if (!withStops->shared) {
        if (!p->hold(CMemoryWeights::of(CMemoryWeights::SvgGradientStop, withStops->nstops)))
            return nullptr;
        withStops->shared = new (std::nothrow) SvgGradientStops;
        if (!withStops->shared)
            return nullptr;
        withStops->shared->stops.assign(withStops->stops, withStops->stops + withStops->nstops);
    }

    // Not zeroed, unlike the definitions, so every field of the paint that is read later has to be
    // set below.
    auto* grad = static_cast<SvgGradient*>(std::malloc(sizeof(SvgGradient)));
    if (!grad)
        return nullptr;

    float ox, oy, sw, sh;
    // Percentages refer to the shape's own box in object space and to the drawing's area in user
    // space.
    if (data->units == SvgObjectSpace) {
        ox = localBounds[0];
        oy = localBounds[1];
        sw = localBounds[2] - localBounds[0];
        sh = localBounds[3] - localBounds[1];
    } else {
        ox = svgActualOrigX(p);
        oy = svgActualOrigY(p);
        sw = svgActualWidth(p);
        sh = svgActualHeight(p);
    }
    // The diagonal divided by the root of two, the length a radius percentage refers to. A 100 by
    // 100 box gives 100, a 30 by 40 box about 35.4.
    const float sl = std::sqrt(sw * sw + sh * sh) / std::sqrt(2.0f);

    if (data->type == SvgPaintLinearGradient) {
        const float x1 = svgConvertToPixels(p, data->linear.x1, ox, sw);
        const float y1 = svgConvertToPixels(p, data->linear.y1, oy, sh);
        const float x2 = svgConvertToPixels(p, data->linear.x2, ox, sw);
        const float y2 = svgConvertToPixels(p, data->linear.y2, oy, sh);
        const float dx = x2 - x1;
        const float dy = y2 - y1;
        // Maps the point (0, 0) to the start and (0, 1) to the end, so the second axis runs along
        // the gradient. From (0, 0) to (100, 0) the matrix is 0, -100, 100, 0, 0, 0, which takes
        // (0, 1) to (100, 0).
        grad->xform[0] = dy;
        grad->xform[1] = -dx;
        grad->xform[2] = dx;
        grad->xform[3] = dy;
        grad->xform[4] = x1;
        grad->xform[5] = y1;
        grad->fx = grad->fy = 0.0f;
    } else {
        const float cx = svgConvertToPixels(p, data->radial.cx, ox, sw);
        const float cy = svgConvertToPixels(p, data->radial.cy, oy, sh);
        const float fx = svgConvertToPixels(p, data->radial.fx, ox, sw);
        const float fy = svgConvertToPixels(p, data->radial.fy, oy, sh);
        const float r = svgConvertToPixels(p, data->radial.r, 0, sl);
        grad->xform[0] = r;
        grad->xform[1] = 0;
        grad->xform[2] = 0;
        grad->xform[3] = r;
        grad->xform[4] = cx;
        grad->xform[5] = cy;
        grad->fx = r != 0.0f ? fx / r : 0.0f;
        grad->fy = r != 0.0f ? fy / r : 0.0f;
    }

    // Matrix products don't commute: the gradient's own transform has to be applied before the one
    // passed in for the shape.
    svgXformMultiply(grad->xform, data->xform);
    svgXformMultiply(grad->xform, xform);

    grad->spread = data->spread;
    grad->shared = shareStops(withStops->shared);
    // Points into the shared vector, so it is valid only while this paint keeps its share and
    // nobody resizes the vector.
    grad->stops = grad->shared->stops.data();
    grad->nstops = int(grad->shared->stops.size());
    *paintType = data->type;
    return grad;
}

// The points already went through the shape's transform in svgAddPath, so xform has to be the
// inverse of that one to give a box in the shape's own coordinates. Curves are measured after the
// mapping, because a mapped box would be looser under rotation. A shape without segments gives
// four zeros.
void svgGetLocalBounds(float* bounds, SvgShape* shape, const float* xform)
{
    // Keeps the zeros above out of the union, which would stretch a box from 10 to 20 back to 0.
    bool first = true;
    bounds[0] = bounds[1] = bounds[2] = bounds[3] = 0.0f;
    for (SvgPath* path = shape->paths; path; path = path->next) {
        float curve[8];
        svgXformPoint(&curve[0], &curve[1], path->pts[0], path->pts[1], xform);
        for (int i = 0; i < path->npts - 1; i += 3) {
            svgXformPoint(&curve[2], &curve[3], path->pts[(i + 1) * 2], path->pts[(i + 1) * 2 + 1], xform);
            svgXformPoint(&curve[4], &curve[5], path->pts[(i + 2) * 2], path->pts[(i + 2) * 2 + 1], xform);
            svgXformPoint(&curve[6], &curve[7], path->pts[(i + 3) * 2], path->pts[(i + 3) * 2 + 1], xform);
            float curveBounds[4];
            svgCurveBounds(curveBounds, curve);
            if (first)
                std::memcpy(bounds, curveBounds, sizeof(curveBounds));
            else
                svgUnionBounds(bounds, curveBounds);
            first = false;
            // A segment starts where the last one ended, so its first point needs no second
            // transform.
            curve[0] = curve[6];
            curve[1] = curve[7];
        }
    }
}

// Frees the whole list. Paints may outlive it, since each holds its own share of the stops.
void svgDeleteGradientData(SvgGradientData* grad)
{
    while (grad) {
        SvgGradientData* next = grad->next;
        std::free(grad->stops);
        releaseStops(grad->shared);
        std::free(grad);
        grad = next;
    }
}

// Accepts null and gives back only this paint's share of the stops.
void svgDeleteGradient(SvgGradient* grad)
{
    if (!grad)
        return;
    releaseStops(grad->shared);
    std::free(grad);
}
