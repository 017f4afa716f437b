#pragma once

#include <functional>

// The parser's own records and functions, shared by its files
// (SvgParser.cpp: tokenizer, elements, view box; SvgParser_attributes.cpp:
// values, styles, colours, units and transforms; SvgParser_paths.cpp: path
// data, basic shapes and shape records; SvgParser_gradients.cpp) and by the
// tests. Nothing else needs them: callers use SvgImage.h.

#include <QString>
#include <string>
#include <unordered_map>

#include "svg/SvgImage.h"

constexpr int SvgMaxAttr = 128;        // attribute stack entries
constexpr int SvgMaxXmlAttribs = 127;  // name/value pairs kept per element
constexpr float SvgPi = 3.1415927f;
constexpr float SvgKappa90 = 0.5522847493f; // cubic length of a quarter circle

enum SvgUnits {
    SvgUnitsUser = 0,
    SvgUnitsPx,
    SvgUnitsPt,
    SvgUnitsPc,
    SvgUnitsMm,
    SvgUnitsCm,
    SvgUnitsIn,
    SvgUnitsPercent,
    SvgUnitsEm,
    SvgUnitsEx
};

enum SvgGradientUnits : char { SvgUserSpace = 0, SvgObjectSpace = 1 };

enum SvgAlign { SvgAlignMin = 0, SvgAlignMid = 1, SvgAlignMax = 2 };
enum SvgAlignType { SvgAlignNone = 0, SvgAlignMeet = 1, SvgAlignSlice = 2 };

struct SvgCoordinate
{
    float value;
    int units; // SvgUnits
};

struct SvgLinearData
{
    SvgCoordinate x1, y1, x2, y2;
};

struct SvgRadialData
{
    SvgCoordinate cx, cy, r, fx, fy;
};

// A gradient definition as written, kept until the whole file is read.
struct SvgGradientData
{
    char id[64];
    char ref[64];
    signed char type; // SvgPaintLinearGradient or SvgPaintRadialGradient
    union {
        SvgLinearData linear;
        SvgRadialData radial;
    };
    char spread;
    char units; // SvgGradientUnits
    float xform[6];
    int nstops;
    SvgGradientStop* stops;
    // The stops as the resolved gradients share them, made when a paint
    // first uses them.
    SvgGradientStops* shared;
    SvgGradientData* next;
};

// One level of the attribute stack; a pushed entry starts as a copy of the
// one below it.
struct SvgAttrib
{
    char clipRef[64];
    char id[64];
    float xform[6];
    unsigned int fillColor;
    unsigned int strokeColor;
    float opacity;
    float fillOpacity;
    float strokeOpacity;
    char fillGradient[64];
    char strokeGradient[64];
    float strokeWidth;
    float strokeDashOffset;
    float strokeDashArray[8];
    int strokeDashCount;
    char strokeLineJoin;
    char strokeLineCap;
    float miterLimit;
    char fillRule;
    float fontSize;
    unsigned int stopColor;
    float stopOpacity;
    float stopOffset;
    char hasFill;   // 0 none, 1 colour, 2 gradient reference
    char hasStroke;
    char visible;
};

// The state of one parse.
struct SvgParser
{
    SvgAttrib attr[SvgMaxAttr];
    int attrHead = 0;
    float* pts = nullptr; // x,y pairs of the path being built
    int npts = 0;
    int cpts = 0;
    SvgPath* plist = nullptr; // finished paths of the shape being built, newest first
    SvgImage* image = nullptr;
    SvgGradientData* gradients = nullptr; // newest first
    SvgShape* shapesTail = nullptr;
    float viewMinx = 0, viewMiny = 0, viewWidth = 0, viewHeight = 0;
    int alignX = 0, alignY = 0, alignType = 0;
    float dpi = 96;
    char defsFlag = 0;
    char clipFlag = 0;
    char clipId[64] = {};
    // g elements inside defs that pushed nothing; their end tags pop
    // nothing either, so the enclosing group keeps its attributes.
    int skippedGroups = 0;

    // Bounds of this parse and the first reason it was refused.
    int shapeCount = 0;
    long long pointCount = 0; // x,y pairs in finished paths
    int gradientCount = 0;
    long long stopCount = 0;
    bool failed = false;
    QString error;
    // What the parse may hold (-1: no bound of its own) and what it holds
    // by the weights of its records, counted before each is made.
    long long memoryBudget = -1;
    long long heldBytes = 0;
    // The newest definition of every gradient id.
    std::unordered_map<std::string, SvgGradientData*> gradientsById;

    // Refuses the rest of the drawing, keeping the first reason.
    void fail(const QString& why);
    // Counts `bytes` more held; refuses the drawing once they pass the
    // budget. False when the parse has failed.
    bool hold(long long bytes);
};

// ---- Document level (SvgParser.cpp) ---------------------------------------

// One pass over the text, tokenizing it in place; calls the handlers with
// the element names and the NUL-terminated name/value list (two nulls end
// it). keepGoing, when given, is asked after an element now and then with
// the offset reached; false ends the pass there.
void svgParseXml(char* input, void (*startElement)(void* ud, const char* el, const char** attr),
                 void (*endElement)(void* ud, const char* el), void (*content)(void* ud, const char* s),
                 void* ud, const std::function<bool(size_t)>& keepGoing = {});
void svgStartElement(void* ud, const char* el, const char** attr);
void svgEndElement(void* ud, const char* el);
void svgContent(void* ud, const char* s);

SvgAttrib* svgGetAttr(SvgParser* p);
void svgPushAttr(SvgParser* p);
void svgPopAttr(SvgParser* p);

// ---- Values (SvgParser_attributes.cpp) -------------------------------------

bool svgIsSpace(char c);
bool svgIsDigit(char c);
bool svgIsCoordinate(const char* s);
// Copies at most size - 1 characters of src and a NUL.
void svgCopyString(char* dst, const char* src, int size);

bool svgParseAttr(SvgParser* p, const char* name, const char* value);
void svgParseAttribs(SvgParser* p, const char** attr);
void svgParseStyle(SvgParser* p, const char* str);
bool svgParseNameValue(SvgParser* p, const char* start, const char* end);
unsigned int svgParseColor(const char* str);
const char* svgParseNumber(const char* s, char* it, int size);
double svgAtof(const char* s);
float svgParseOpacity(const char* str);
SvgCoordinate svgParseCoordinateRaw(const char* str);
SvgCoordinate svgCoord(float v, int units);
float svgConvertToPixels(SvgParser* p, SvgCoordinate c, float orig, float length);
float svgParseCoordinate(SvgParser* p, const char* str, float orig, float length);
float svgActualOrigX(SvgParser* p);
float svgActualOrigY(SvgParser* p);
float svgActualWidth(SvgParser* p);
float svgActualHeight(SvgParser* p);
float svgActualLength(SvgParser* p);
void svgParseUrl(char* id, const char* str);
void svgParseTransform(float* xform, const char* str);

void svgXformIdentity(float* t);
void svgXformSetTranslation(float* t, float tx, float ty);
void svgXformSetScale(float* t, float sx, float sy);
void svgXformMultiply(float* t, const float* s);   // t := t followed by s
void svgXformPremultiply(float* t, const float* s); // t := s followed by t
void svgXformInverse(float* inv, const float* t);
void svgXformPoint(float* dx, float* dy, float x, float y, const float* t);
void svgXformVec(float* dx, float* dy, float x, float y, const float* t);

// ---- Paths and shapes (SvgParser_paths.cpp) --------------------------------

int svgGetArgsPerElement(char cmd);
// The next item of a path's data into it (at most 64 bytes): a number, or a
// command letter; an empty item at the end.
const char* svgNextPathItem(const char* s, char* it);
// The next item of command `cmd` after `nargs` of its numbers: where an
// arc's flag is due, a single 0 or 1 when one stands next.
const char* svgNextPathItemOf(const char* s, char cmd, int nargs, char* it);
void svgResetPath(SvgParser* p);
void svgMoveTo(SvgParser* p, float x, float y);
void svgLineTo(SvgParser* p, float x, float y);
void svgCubicBezTo(SvgParser* p, float cpx1, float cpy1, float cpx2, float cpy2, float x, float y);
void svgAddPath(SvgParser* p, char closed);
void svgAddShape(SvgParser* p);
void svgCurveBounds(float* bounds, const float* curve);
// Widens bounds (min x, min y, max x, max y) to take in other.
void svgUnionBounds(float* bounds, const float* other);
void svgParsePath(SvgParser* p, const char** attr);
void svgParsePoly(SvgParser* p, const char** attr, int closed);
void svgParseRect(SvgParser* p, const char** attr);
void svgParseCircle(SvgParser* p, const char** attr);
void svgParseEllipse(SvgParser* p, const char** attr);
void svgParseLine(SvgParser* p, const char** attr);

// ---- Gradients (SvgParser_gradients.cpp) -----------------------------------

void svgParseGradient(SvgParser* p, const char** attr, signed char type);
void svgParseGradientStop(SvgParser* p, const char** attr);
SvgGradient* svgCreateGradient(SvgParser* p, const char* id, const float* localBounds, const float* xform,
                               signed char* paintType);
void svgGetLocalBounds(float* bounds, SvgShape* shape, const float* xform);
void svgDeleteGradientData(SvgGradientData* grad);
// Frees a resolved gradient and its share of the stops; null is ignored.
void svgDeleteGradient(SvgGradient* grad);
