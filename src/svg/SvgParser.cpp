// The document level of the SVG parser: reading the file, the minimal XML
// tokenizer, the element handlers with their attribute stack, defs, g and
// clipPath, the svg element's view box, and the scaling of the finished
// image to the view box.
#include "svg/SvgParser.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

// Turns SVG text into an SvgImage in three stages that must keep their order. The tokenizer cuts
// the text up in place and calls the element handlers, which keep inherited attributes on a stack
// and pass shapes and gradients to their parsers. Then gradient references are resolved, and last
// everything is scaled to the view box. All stages share one SvgParser, whose failed flag, set
// here, makes the handlers ignore further elements and the entry point return null.
void SvgParser::fail(const QString& why)
{
    // The first reason is kept; later failures must not replace it.
    if (failed)
        return;
    failed = true;
    error = why;
    qDebug("SVG parse refused: %s", qPrintable(why));
}

bool SvgParser::hold(long long bytes)
{
    // A running sum that is not reduced here, even when the bound is passed; parseText stores it
    // as the image's weighedBytes. A negative budget switches the check off.
    heldBytes += bytes;
    if (memoryBudget >= 0 && heldBytes > memoryBudget) {
        const long long mib = 1 << 20;
        fail(QCoreApplication::translate("SvgParser",
                                         "Reading the drawing would need more than %L1 MB of memory; this "
                                         "computer's memory holds %L2 MB more in this document.")
                 .arg(heldBytes / mib)
                 .arg(memoryBudget / mib));
    }
    // Also false when the parse failed earlier for another reason, so a caller needs only this one
    // test before it allocates.
    return !failed;
}

// ---------------------------------------------------------------------------
// Tokenizer

namespace {

void parseContent(char* s, void (*contentCb)(void* ud, const char* s), void* ud)
{
    while (*s && svgIsSpace(*s))
        s++;
    // White space between tags gives no call.
    if (!*s)
        return;
    if (contentCb)
        (*contentCb)(ud, s);
}

void parseElement(char* s, void (*startElement)(void* ud, const char* el, const char** attr),
                  void (*endElement)(void* ud, const char* el), void* ud)
{
    // Room for name and value of every kept attribute plus the two closing nulls. The strings
    // point into the text itself, but this array lives only until the handlers return.
    const char* attr[SvgMaxXmlAttribs * 2 + 2];
    int nattr = 0;
    int start = 0;
    int end = 0;

    while (*s && svgIsSpace(*s))
        s++;
    // A leading slash marks a closing tag: only the end handler is called and the attribute loop
    // is not entered.
    if (*s == '/') {
        s++;
        end = 1;
    } else {
        start = 1;
    }
    // Comments, CDATA, processing instructions and empty tags are skipped.
    if (!*s || *s == '?' || *s == '!')
        return;

    const char* name = s;
    while (*s && !svgIsSpace(*s))
        s++;
    // Cutting the name off in place needs no copy, but destroys the text for a second parse.
    if (*s)
        *s++ = '\0';

    // Attributes: later ones beyond the limit are read past and dropped.
    while (!end && *s) {
        while (*s && svgIsSpace(*s))
            s++;
        if (!*s)
            break;
        // A slash where a name is expected closes the element itself: "rect x="1" /" calls the
        // start handler and then the end handler.
        if (*s == '/') {
            end = 1;
            break;
        }
        char* attrName = s;
        while (*s && !svgIsSpace(*s) && *s != '=')
            s++;
        if (*s)
            *s++ = '\0';
        // A name without a quoted value of its own takes the next one.
        while (*s && *s != '"' && *s != '\'')
            s++;
        if (!*s)
            break;
        // Only the same quote ends the value, so a double-quoted value may contain an apostrophe.
        const char quote = *s;
        s++;
        char* attrValue = s;
        while (*s && *s != quote)
            s++;
        if (*s)
            *s++ = '\0';
        if (nattr < SvgMaxXmlAttribs * 2) {
            attr[nattr++] = attrName;
            attr[nattr++] = attrValue;
        }
    }
    // Handlers step through the array in twos and stop at the first null name.
    attr[nattr++] = nullptr;
    attr[nattr++] = nullptr;

    // Start comes before end, so that for a self-closed element whatever the start handler pushes
    // can be taken back by the end handler.
    if (start && startElement)
        (*startElement)(ud, name, attr);
    if (end && endElement)
        (*endElement)(ud, name);
}

} // namespace

// Switches between text and tag: '<' counts only in text and '>' only inside a tag. mark is where
// the current piece begins, and each delimiter is overwritten with NUL to end that piece. A tag
// still open at the end of the text is dropped, as is text after the last tag.
void svgParseXml(char* input, void (*startElement)(void* ud, const char* el, const char** attr),
                 void (*endElement)(void* ud, const char* el), void (*content)(void* ud, const char* s), void* ud,
                 const std::function<bool(size_t)>& keepGoing)
{
    enum { ContentState, TagState };
    // Text read between two questions to keepGoing.
    constexpr ptrdiff_t AskEvery = 64 * 1024;
    char* s = input;
    char* mark = s;
    char* asked = s;
    int state = ContentState;
    while (*s) {
        if (*s == '<' && state == ContentState) {
            *s++ = '\0';
            parseContent(mark, content, ud);
            mark = s;
            state = TagState;
        } else if (*s == '>' && state == TagState) {
            *s++ = '\0';
            parseElement(mark, startElement, endElement, ud);
            mark = s;
            state = ContentState;
            // Asked only after a finished tag and at least 64 KB after the last question, so
            // handlers are never interrupted and the call stays rare. An empty keepGoing means the
            // text is read to its end.
            if (keepGoing && s - asked >= AskEvery) {
                asked = s;
                if (!keepGoing(size_t(s - input)))
                    return;
            }
        } else {
            s++;
        }
    }
}

// ---------------------------------------------------------------------------
// Attribute stack

SvgAttrib* svgGetAttr(SvgParser* p)
{
    return &p->attr[p->attrHead];
}

void svgPushAttr(SvgParser* p)
{
    // The new level starts as a copy of its parent, which is how inheritance works: a child
    // overwrites what it sets, and the pop drops those changes.
    if (p->attrHead < SvgMaxAttr - 1) {
        p->attrHead++;
        std::memcpy(&p->attr[p->attrHead], &p->attr[p->attrHead - 1], sizeof(SvgAttrib));
    }
}

void svgPopAttr(SvgParser* p)
{
    // Level 0 holds the defaults from setRootAttributes and is never popped, so a stray closing g
    // cannot remove them.
    if (p->attrHead > 0)
        p->attrHead--;
}

// ---------------------------------------------------------------------------
// Elements

namespace {

void parseSvgElement(SvgParser* p, const char** attr)
{
    for (int i = 0; attr[i]; i += 2) {
        // Presentation attributes are tried first; only what svgParseAttr does not take is
        // compared with the names below.
        if (svgParseAttr(p, attr[i], attr[i + 1]))
            continue;
        if (std::strcmp(attr[i], "width") == 0) {
            p->image->width = svgParseCoordinate(p, attr[i + 1], 0.0f, 0.0f);
        } else if (std::strcmp(attr[i], "height") == 0) {
            p->image->height = svgParseCoordinate(p, attr[i + 1], 0.0f, 0.0f);
        } else if (std::strcmp(attr[i], "viewBox") == 0) {
            const char* s = attr[i + 1];
            char buf[64];
            float* targets[4] = {&p->viewMinx, &p->viewMiny, &p->viewWidth, &p->viewHeight};
            // svgParseNumber copies one number into buf and returns where to go on: "0 0 200 100"
            // fills the minimum with 0, 0, the width with 200 and the height with 100.
            for (int k = 0; k < 4; ++k) {
                s = svgParseNumber(s, buf, 64);
                *targets[k] = float(svgAtof(buf));
                // Leaving before the separators are skipped matters: the text normally ends after
                // the fourth number, and the short-box return below would then drop the attributes
                // that follow.
                if (k == 3)
                    break;
                while (*s && (svgIsSpace(*s) || *s == '%' || *s == ','))
                    s++;
                // A short view box ends the reading of this element.
                if (!*s)
                    return;
            }
        } else if (std::strcmp(attr[i], "preserveAspectRatio") == 0) {
            const char* v = attr[i + 1];
            // Found by substring and tested first, as "none" makes the alignment words
            // meaningless: both axes are then scaled independently.
            if (std::strstr(v, "none")) {
                p->alignType = SvgAlignNone;
            } else {
                if (std::strstr(v, "xMin"))
                    p->alignX = SvgAlignMin;
                else if (std::strstr(v, "xMid"))
                    p->alignX = SvgAlignMid;
                else if (std::strstr(v, "xMax"))
                    p->alignX = SvgAlignMax;
                // SVG spells the y half with a capital (xMidYMid).
                if (std::strstr(v, "YMin") || std::strstr(v, "yMin"))
                    p->alignY = SvgAlignMin;
                else if (std::strstr(v, "YMid") || std::strstr(v, "yMid"))
                    p->alignY = SvgAlignMid;
                else if (std::strstr(v, "YMax") || std::strstr(v, "yMax"))
                    p->alignY = SvgAlignMax;
                // Anything without "slice" counts as meet, so "xMidYMid" alone is meet with both
                // axes centred.
                p->alignType = std::strstr(v, "slice") ? SvgAlignSlice : SvgAlignMeet;
            }
        }
    }
}

void parseClipPath(SvgParser* p, const char** attr)
{
    // Stays set until the closing clipPath and lets svgStartElement read groups and paths inside
    // defs, which it otherwise skips.
    p->clipFlag = 1;
    for (int i = 0; attr[i]; i += 2)
        if (std::strcmp(attr[i], "id") == 0)
            svgCopyString(p->clipId, attr[i + 1], 64);
}

void parseShapeElement(SvgParser* p, const char* el, const char** attr)
{
    // The push and pop enclose the whole element, so its own attributes affect this shape alone
    // and not its siblings.
    svgPushAttr(p);
    if (std::strcmp(el, "rect") == 0)
        svgParseRect(p, attr);
    else if (std::strcmp(el, "circle") == 0)
        svgParseCircle(p, attr);
    else if (std::strcmp(el, "ellipse") == 0)
        svgParseEllipse(p, attr);
    else if (std::strcmp(el, "line") == 0)
        svgParseLine(p, attr);
    else if (std::strcmp(el, "polyline") == 0)
        svgParsePoly(p, attr, 0);
    else if (std::strcmp(el, "polygon") == 0)
        svgParsePoly(p, attr, 1);
    svgPopAttr(p);
}

bool isBasicShape(const char* el)
{
    // Must agree with the names in parseShapeElement: a name listed only here would push and pop
    // without making a shape.
    static const char* const names[] = {"rect", "circle", "ellipse", "line", "polyline", "polygon"};
    for (const char* name : names)
        if (std::strcmp(el, name) == 0)
            return true;
    return false;
}

} // namespace

void svgStartElement(void* ud, const char* el, const char** attr)
{
    auto* p = static_cast<SvgParser*>(ud);
    // After a failure the rest of the text may still be tokenized, but nothing more is built.
    if (p->failed)
        return;

    if (std::strcmp(el, "g") == 0) {
        // A group in defs outside a clipPath pushes nothing, so it is counted instead; its closing
        // tag then lowers the count and leaves the stack alone.
        if (p->defsFlag && !p->clipFlag) {
            p->skippedGroups++;
            return;
        }
        if (p->defsFlag)
            qDebug("clipath [%s] tem g", p->clipId);
        // Unlike a path, a group keeps its level until its closing tag, so that its children
        // inherit from it.
        svgPushAttr(p);
        svgParseAttribs(p, attr);
    } else if (std::strcmp(el, "path") == 0) {
        // Inside defs a path is read only as part of a clipPath.
        if (p->defsFlag && !p->clipFlag)
            return;
        svgPushAttr(p);
        svgParsePath(p, attr);
        svgPopAttr(p);
    } else if (isBasicShape(el)) {
        // Basic shapes inside defs are dropped even within a clipPath, unlike paths.
        if (p->defsFlag)
            return;
        parseShapeElement(p, el, attr);
    } else if (std::strcmp(el, "clipPath") == 0) {
        parseClipPath(p, attr);
    } else if (std::strcmp(el, "linearGradient") == 0) {
        svgParseGradient(p, attr, SvgPaintLinearGradient);
    } else if (std::strcmp(el, "radialGradient") == 0) {
        svgParseGradient(p, attr, SvgPaintRadialGradient);
    } else if (std::strcmp(el, "stop") == 0) {
        svgParseGradientStop(p, attr);
    } else if (std::strcmp(el, "defs") == 0) {
        if (!p->defsFlag)
            p->defsFlag = 1;
    } else if (std::strcmp(el, "svg") == 0) {
        if (!p->defsFlag)
            parseSvgElement(p, attr);
    }
}

void svgEndElement(void* ud, const char* el)
{
    auto* p = static_cast<SvgParser*>(ud);
    if (std::strcmp(el, "g") == 0) {
        // Counterpart of the skipped groups in svgStartElement: for a lone group in defs the count
        // goes 0, 1, 0 and the attribute stack is not touched.
        if (p->skippedGroups > 0)
            p->skippedGroups--;
        else
            svgPopAttr(p);
    }
    else if (std::strcmp(el, "defs") == 0)
        p->defsFlag = 0;
    else if (std::strcmp(el, "clipPath") == 0)
        p->clipFlag = 0;
}

void svgContent(void*, const char*)
{
    // Text, title and desc produce nothing.
}

// ---------------------------------------------------------------------------
// After the parse: gradients and the view box

namespace {

void resolvePaint(SvgParser* p, SvgShape* shape, SvgPaint& paint, const char* gradientId)
{
    // Runs after the whole text is read, because a gradient may be defined later than the shape
    // that uses it. Plain colours and absent paints are already final.
    if (paint.type != SvgPaintUndefined)
        return;
    // Colour and pointer share a union, so the pointer is cleared before anything can read it as a
    // gradient.
    paint.gradient = nullptr;
    if (gradientId[0] != '\0') {
        float inv[6];
        float localBounds[4];
        // The bounds are measured in the shape's own coordinates, hence the inverse of its
        // transform.
        svgXformInverse(inv, shape->xform);
        svgGetLocalBounds(localBounds, shape, inv);
        paint.gradient = svgCreateGradient(p, gradientId, localBounds, shape->xform, &paint.type);
    }
    // The type is still undefined when no gradient came of the reference; the paint then becomes
    // none, so no unresolved type leaves the parse.
    if (paint.type == SvgPaintUndefined)
        paint.type = SvgPaintNone;
}

void imageBounds(SvgParser* p, float* bounds)
{
    SvgShape* shape = p->image->shapes;
    if (!shape) {
        bounds[0] = bounds[1] = bounds[2] = bounds[3] = 0.0f;
        return;
    }
    // Starts from the first shape rather than from zeros, which would always pull the origin into
    // the box.
    std::memcpy(bounds, shape->bounds, sizeof(shape->bounds));
    for (shape = shape->next; shape; shape = shape->next)
        svgUnionBounds(bounds, shape->bounds);
}

float alignOffset(float content, float container, int type)
{
    // Content 50 in a container of 100 moves by 25 when centred and by 50 at the maximum. With
    // slice the content can be larger, and the offset is then negative.
    if (type == SvgAlignMid)
        return (container - content) * 0.5f;
    if (type == SvgAlignMax)
        return container - content;
    return 0.0f;
}

int unitsOf(const char* units)
{
    if (!units)
        return SvgUnitsPx;
    static const struct { const char* name; int units; } table[] = {
        {"px", SvgUnitsPx}, {"pt", SvgUnitsPt}, {"pc", SvgUnitsPc}, {"mm", SvgUnitsMm},
        {"cm", SvgUnitsCm}, {"in", SvgUnitsIn}, {"%", SvgUnitsPercent}, {"em", SvgUnitsEm}, {"ex", SvgUnitsEx}};
    // Matched exactly, including case; a null or unknown unit counts as pixels.
    for (const auto& row : table)
        if (std::strcmp(units, row.name) == 0)
            return row.units;
    return SvgUnitsPx;
}

// Applies the same shift and scale to the gradient as to the points, then replaces its matrix by
// the inverse. It must run once per gradient, since a second run would start from the inverted
// matrix; each paint owns its SvgGradient, so the loop in scaleToViewbox meets each once.
void scaleGradient(SvgGradient* grad, float tx, float ty, float sx, float sy)
{
    float t[6];
    svgXformSetTranslation(t, tx, ty);
    svgXformMultiply(grad->xform, t);
    svgXformSetScale(t, sx, sy);
    svgXformMultiply(grad->xform, t);
    const double det = double(grad->xform[0]) * grad->xform[3] - double(grad->xform[2]) * grad->xform[1];
    // A matrix this close to singular has no usable inverse and stays as it is, not inverted.
    if (det > -1e-6 && det < 1e-6)
        return;
    float inv[6];
    svgXformInverse(inv, grad->xform);
    std::memcpy(grad->xform, inv, sizeof(inv));
}

void scaleToViewbox(SvgParser* p, const char* units)
{
    float bounds[4];
    imageBounds(p, bounds);

    // A missing view size comes from the image size, or else from the drawing's bounds; only then
    // is a missing image size taken from the view. With neither given and x bounds 10 to 60, the
    // minimum is 10 and both widths are 50, a scale of 1.
    if (p->viewWidth == 0) {
        if (p->image->width > 0) {
            p->viewWidth = p->image->width;
        } else {
            p->viewMinx = bounds[0];
            p->viewWidth = bounds[2] - bounds[0];
        }
    }
    if (p->viewHeight == 0) {
        if (p->image->height > 0) {
            p->viewHeight = p->image->height;
        } else {
            p->viewMiny = bounds[1];
            p->viewHeight = bounds[3] - bounds[1];
        }
    }
    if (p->image->width == 0)
        p->image->width = p->viewWidth;
    if (p->image->height == 0)
        p->image->height = p->viewHeight;

    float tx = -p->viewMinx;
    float ty = -p->viewMiny;
    // An empty view gives scale 0 instead of a division by zero.
    float sx = p->viewWidth > 0 ? p->image->width / p->viewWidth : 0;
    float sy = p->viewHeight > 0 ? p->image->height / p->viewHeight : 0;
    // Output units per pixel: if one unit is 96 pixels, this is 1/96.
    const float us = 1.0f / svgConvertToPixels(p, svgCoord(1.0f, unitsOf(units)), 0.0f, 1.0f);

    if (p->alignType == SvgAlignMeet || p->alignType == SvgAlignSlice) {
        // Meet takes the smaller scale so that everything fits, slice the larger so that the area
        // is filled.
        sx = sy = (p->alignType == SvgAlignMeet) ? std::min(sx, sy) : std::max(sx, sy);
        // The shift is added before scaling, so the offset is divided by the scale. View 200 x 100
        // in an image 400 x 100, meet and centred: the scale is 1, the offset 100, and x from 0 to
        // 200 lands on 100 to 300.
        tx += alignOffset(p->viewWidth * sx, p->image->width, p->alignX) / sx;
        ty += alignOffset(p->viewHeight * sy, p->image->height, p->alignY) / sy;
    }

    // Applied only after the alignment, whose offsets were worked out in pixels.
    sx *= us;
    sy *= us;
    // A stroke has one width for both directions, so it takes the mean scale: 2 and 1 give 1.5.
    // The two differ only without a kept aspect ratio.
    const float avgs = (sx + sy) / 2.0f;
    for (SvgShape* shape = p->image->shapes; shape; shape = shape->next) {
        // Bounds and points alike are x,y pairs.
        auto place = [&](float* xy, int pairs) {
            for (int i = 0; i < pairs; i++) {
                xy[i * 2] = (xy[i * 2] + tx) * sx;
                xy[i * 2 + 1] = (xy[i * 2 + 1] + ty) * sy;
            }
        };
        place(shape->bounds, 2);
        for (SvgPath* path = shape->paths; path; path = path->next) {
            place(path->bounds, 2);
            place(path->pts, path->npts);
        }
        if (shape->fill.type == SvgPaintLinearGradient || shape->fill.type == SvgPaintRadialGradient)
            scaleGradient(shape->fill.gradient, tx, ty, sx, sy);
        if (shape->stroke.type == SvgPaintLinearGradient || shape->stroke.type == SvgPaintRadialGradient)
            scaleGradient(shape->stroke.gradient, tx, ty, sx, sy);
        shape->strokeWidth *= avgs;
        shape->strokeDashOffset *= avgs;
        for (int i = 0; i < shape->strokeDashCount; i++)
            shape->strokeDashArray[i] *= avgs;
    }
}

void deletePaths(SvgPath* path)
{
    while (path) {
        // Read before the node is freed, as it cannot be read afterwards.
        SvgPath* next = path->next;
        std::free(path->pts);
        std::free(path);
        path = next;
    }
}

void deletePaint(SvgPaint* paint)
{
    // The type tells which union member is valid; without this test a colour would be freed as a
    // pointer.
    if (paint->type == SvgPaintLinearGradient || paint->type == SvgPaintRadialGradient)
        svgDeleteGradient(paint->gradient);
}

void setRootAttributes(SvgParser* p)
{
    SvgAttrib& root = p->attr[0];
    // Must come first, as it would wipe the values below. They are SVG's initial ones, such as an
    // opaque black fill; the colours are 0 because opacity is kept in fields of its own.
    std::memset(&root, 0, sizeof(root));
    svgXformIdentity(root.xform);
    root.fillColor = 0;
    root.strokeColor = 0;
    root.opacity = 1;
    root.fillOpacity = 1;
    root.strokeOpacity = 1;
    root.stopOpacity = 1;
    root.strokeWidth = 1;
    root.strokeLineJoin = SvgJoinMiter;
    root.strokeLineCap = SvgCapButt;
    root.miterLimit = 4;
    root.fillRule = SvgFillRuleNonZero;
    root.hasFill = 1;
    root.visible = 1;
}

void deleteParser(SvgParser* p)
{
    if (!p)
        return;
    // Frees whatever the parser still owns. On success parseText has already set p->image to null,
    // which svgDelete ignores, so the result survives.
    deletePaths(p->plist);
    svgDeleteGradientData(p->gradients);
    svgDelete(p->image);
    std::free(p->pts);
    delete p;
}

} // namespace

// ---------------------------------------------------------------------------
// Entry points

namespace {

// svgParse of a text whose first NUL is at `length`.
SvgImage* parseText(char* text, std::size_t length, const char* units, float dpi, QString* error,
                    const SvgParseProgress& progress, long long memoryBudget)
{
    // Default-initialised: the attribute stack is filled as it is pushed
    // (setRootAttributes, then a copy of the parent), not zeroed whole.
    auto* p = new (std::nothrow) SvgParser;
    // Zeroed memory gives an empty shape list and sizes of 0, which scaleToViewbox reads as "not
    // given".
    auto* image = p ? static_cast<SvgImage*>(std::calloc(1, sizeof(SvgImage))) : nullptr;
    // One branch serves both failures, since delete and free accept null.
    if (!p || !image) {
        delete p;
        std::free(image);
        if (error)
            *error = QCoreApplication::translate("SvgParser", "There is not enough memory to read the file.");
        return nullptr;
    }
    p->image = image;
    setRootAttributes(p);
    p->dpi = dpi;
    p->memoryBudget = memoryBudget;

    std::function<bool(size_t)> keepGoing;
    if (progress) {
        // At least 1, so that an empty text cannot cause a division by zero.
        const double whole = double(std::max<size_t>(1, length));
        // A cancellation is recorded as a failure like any other. Because the answer is
        // !p->failed, a failure in a handler also ends the tokenizing at the next question.
        // progress is held by reference, which is enough as the callback is used only within this
        // call.
        keepGoing = [p, &progress, whole](size_t offset) {
            if (!progress(double(offset) / whole))
                p->fail(QCoreApplication::translate("SvgParser", "The import was cancelled."));
            return !p->failed;
        };
    }
    svgParseXml(text, svgStartElement, svgEndElement, svgContent, p, keepGoing);

    if (p->failed) {
        // Copied before deleteParser, which destroys the string together with the parser.
        if (error)
            *error = p->error;
        deleteParser(p);
        return nullptr;
    }

    // Has to precede scaleToViewbox: the local bounds need the unscaled shapes, and the gradients
    // must exist to be scaled with them. Making a gradient can itself fail, so the flag is checked
    // on each round and again below.
    for (SvgShape* shape = p->image->shapes; shape && !p->failed; shape = shape->next) {
        resolvePaint(p, shape, shape->fill, shape->fillGradient);
        resolvePaint(p, shape, shape->stroke, shape->strokeGradient);
    }
    if (p->failed) {
        if (error)
            *error = p->error;
        deleteParser(p);
        return nullptr;
    }
    scaleToViewbox(p, units);
    p->image->weighedBytes = p->heldBytes;

    // Taken out of the parser first, or deleteParser would free the image about to be returned.
    SvgImage* result = p->image;
    p->image = nullptr;
    deleteParser(p);
    return result;
}

// Pieces of a file read between two reports: a few milliseconds each.
constexpr std::size_t ReadPiece = std::size_t(1) << 20;

} // namespace

SvgImage* svgParse(char* text, const char* units, float dpi, QString* error, const SvgParseProgress& progress,
                   long long memoryBudget)
{
    // The length only serves the progress.
    return parseText(text, progress ? std::strlen(text) : 0, units, dpi, error, progress, memoryBudget);
}

SvgImage* svgParse(SvgFileText& text, const char* units, float dpi, QString* error, const SvgParseProgress& progress,
                   long long memoryBudget)
{
    if (!text.text) {
        // The parser takes writable text, hence an array and not a literal. The tokenizer stops at
        // the NUL before it writes anything, so all calls can share it.
        static char empty[] = "";
        return parseText(empty, 0, units, dpi, error, progress, memoryBudget);
    }
    return parseText(text.text.get(), text.length, units, dpi, error, progress, memoryBudget);
}

bool svgReadFile(const char* path, SvgFileText& out, QString* error, const SvgParseProgress& progress)
{
    auto refuse = [error](const QString& why) {
        qDebug("SVG file refused: %s", qPrintable(why));
        if (error)
            *error = why;
        return false;
    };
    // Cleared at once and filled only at the very end, so each refusal leaves out empty.
    out = SvgFileText();
    FILE* fp = path ? std::fopen(path, "rb") : nullptr;
    if (!fp)
        return refuse(QCoreApplication::translate("SvgParser", "The file cannot be opened."));
    // Stays -1 when the seek fails, so that a failed seek and a failed tell meet in the same
    // check.
    long size = -1;
    if (std::fseek(fp, 0, SEEK_END) == 0)
        size = std::ftell(fp);
    if (size < 0 || std::fseek(fp, 0, SEEK_SET) != 0) {
        std::fclose(fp);
        return refuse(QCoreApplication::translate("SvgParser", "The file cannot be read."));
    }
    if (size > SvgLimits::MaxFileBytes) {
        std::fclose(fp);
        return refuse(QCoreApplication::translate("SvgParser", "The file is larger than %1 MB, more than Velumina imports as SVG.")
                          .arg(SvgLimits::MaxFileBytes / (1024 * 1024)));
    }
    // One byte more than the file, for the closing NUL.
    std::unique_ptr<char[]> data(new (std::nothrow) char[size_t(size) + 1]);
    if (!data) {
        std::fclose(fp);
        return refuse(QCoreApplication::translate("SvgParser", "There is not enough memory to read the file."));
    }
    // The text ends at its first NUL, looked for in each piece as it comes.
    size_t read = 0;
    size_t length = size_t(size);
    while (read < size_t(size)) {
        const size_t piece = std::min(ReadPiece, size_t(size) - read);
        // A short read is an error, even when the file merely shrank after it was measured.
        if (std::fread(data.get() + read, 1, piece, fp) != piece) {
            std::fclose(fp);
            return refuse(QCoreApplication::translate("SvgParser", "The file cannot be read."));
        }
        // Equal to size means no NUL was found yet, so only the first one counts. In a file of 10
        // bytes with a NUL at offset 4 the length is 4, though all 10 bytes are read.
        if (length == size_t(size))
            if (const void* nul = std::memchr(data.get() + read, '\0', piece))
                length = size_t(static_cast<const char*>(nul) - data.get());
        read += piece;
        // The loop is not entered for an empty file, so size is above zero here.
        if (progress && !progress(double(read) / double(size))) {
            std::fclose(fp);
            return refuse(QCoreApplication::translate("SvgParser", "The import was cancelled."));
        }
    }
    std::fclose(fp);
    data[size_t(size)] = '\0';
    out.text = std::move(data);
    out.length = length;
    return true;
}

SvgImage* svgParseFromFile(const char* path, const char* units, float dpi, QString* error,
                           const SvgParseProgress& progress)
{
    SvgFileText text;
    // Reading is done without progress, so the caller sees the fraction run from 0 to 1 once, for
    // the parse alone.
    if (!svgReadFile(path, text, error))
        return nullptr;
    return svgParse(text, units, dpi, error, progress);
}

void svgDelete(SvgImage* image)
{
    if (!image)
        return;
    SvgShape* shape = image->shapes;
    while (shape) {
        // Fetched first, because svgDeleteShape frees the record that holds the link.
        SvgShape* next = shape->next;
        svgDeleteShape(shape);
        shape = next;
    }
    std::free(image);
}

void svgDeleteShape(SvgShape* shape)
{
    if (!shape)
        return;
    // Paths and gradients go before the shape, whose fields point at them. Nothing is unlinked
    // here, so a neighbour in the list would keep a dangling pointer.
    deletePaths(shape->paths);
    deletePaint(&shape->fill);
    deletePaint(&shape->stroke);
    std::free(shape);
}

SvgPath* svgDuplicatePath(SvgPath* path)
{
    if (!path)
        return nullptr;
    auto* copy = static_cast<SvgPath*>(std::calloc(1, sizeof(SvgPath)));
    if (!copy)
        return nullptr;
    // Two floats per point. If this fails the half-made record is freed, so the caller gets a full
    // copy or null.
    copy->pts = static_cast<float*>(std::malloc(size_t(path->npts) * 2 * sizeof(float)));
    if (!copy->pts) {
        std::free(copy);
        return nullptr;
    }
    std::memcpy(copy->pts, path->pts, size_t(path->npts) * 2 * sizeof(float));
    copy->npts = path->npts;
    copy->closed = path->closed;
    // The hole mark goes along too, so a copy made after the import's count keeps its result.
    copy->hole = path->hole;
    std::memcpy(copy->bounds, path->bounds, sizeof(path->bounds));
    copy->next = nullptr;
    return copy;
}
