#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <memory>

// An SVG 1.1 drawing reduced to plain records: a flat list of shapes, each a
// list of paths made only of cubic Bezier segments in pixels, with paint,
// stroke and clip information. Records are allocated with the C allocator;
// the image and everything it holds belong to the caller until svgDelete.
//
// The parser is a set of plain functions (SvgParser*.cpp); the importer
// (CRenderArea::importSvgFile) turns the shapes into objects.

// Paint types.
enum SvgPaintType : signed char {
    SvgPaintUndefined = -1, // a gradient reference not resolved yet
    SvgPaintNone = 0,
    SvgPaintColor = 1,
    SvgPaintLinearGradient = 2,
    SvgPaintRadialGradient = 3
};

enum SvgSpread : char { SvgSpreadPad = 0, SvgSpreadReflect = 1, SvgSpreadRepeat = 2 };
enum SvgLineJoin : char { SvgJoinMiter = 0, SvgJoinRound = 1, SvgJoinBevel = 2 };
enum SvgLineCap : char { SvgCapButt = 0, SvgCapRound = 1, SvgCapSquare = 2 };
enum SvgFillRule : char { SvgFillRuleNonZero = 0, SvgFillRuleEvenOdd = 1 };
enum SvgFlags : unsigned char { SvgFlagsVisible = 0x01 };

// Colours are 0xAABBGGRR: red in the low byte, alpha in the high byte.
struct SvgGradientStop
{
    unsigned int color;
    float offset;
};

// The stops of one gradient definition, held once however many fills and
// strokes use them: each resolved gradient holds a reference.
struct SvgGradientStops;

// A resolved gradient, owned by the shape paint that points at it; its
// stops are its definition's, shared with every other paint of it.
struct SvgGradient
{
    float xform[6];
    char spread;
    float fx, fy; // radial focus, in units of the radius
    int nstops;
    const SvgGradientStop* stops;
    SvgGradientStops* shared;
};

struct SvgPaint
{
    signed char type; // SvgPaintType
    union {
        unsigned int color;
        SvgGradient* gradient;
    };
};

struct SvgPath
{
    float* pts; // x0,y0, then 6 floats per cubic segment (cp1, cp2, end)
    int npts;   // 1 + 3 * segments, at least 4
    char closed;
    char hole; // a hole of its shape, as the import's count found it
    float bounds[4]; // min x, min y, max x, max y
    SvgPath* next;   // the next path of the same shape
};

struct SvgShape
{
    char clipRef[64]; // raw clip-path value in force, e.g. url(#c1)
    char id[64];
    SvgPaint fill;
    SvgPaint stroke;
    float opacity;
    float strokeWidth;
    float strokeDashOffset;
    float strokeDashArray[8];
    signed char strokeDashCount;
    char strokeLineJoin;
    char strokeLineCap;
    float miterLimit;
    char fillRule;
    unsigned char flags;
    float bounds[4];
    char fillGradient[64];
    char strokeGradient[64];
    float xform[6];
    char isClip;   // made while a clipPath element was open
    SvgPath* paths; // newest first: the reverse of the document order
    char inDefs;   // a clip shape made inside defs
    SvgShape* next;
};

struct SvgImage
{
    float width;
    float height;
    SvgShape* shapes; // document order
    // What the parse weighed its records at (CMemoryWeights): at least
    // what it held at its peak, beside the text.
    long long weighedBytes;
};

// Resource bounds of one parse, whatever the machine: a file beyond them is
// refused with a reason rather than exhausting memory. What the document can
// take of a parsed drawing follows the machine's memory (svgIsImportable).
namespace SvgLimits {
constexpr long long MaxFileBytes = 256LL * 1024 * 1024;
constexpr int MaxShapes = 500000;
constexpr long long MaxPathPoints = 32LL * 1024 * 1024; // x,y pairs over all paths
constexpr int MaxGradients = 100000;
constexpr int MaxStopsPerGradient = 1024;
constexpr long long MaxStops = 1000000;
} // namespace SvgLimits

// Told now and then how much of the text is read (0 to 1); false stops the
// parse, which then gives null.
using SvgParseProgress = std::function<bool(double)>;

// The text of a file as svgParse takes it: NUL-terminated and writable,
// `length` bytes up to its first NUL, where the parse stops.
struct SvgFileText
{
    std::unique_ptr<char[]> text;
    std::size_t length = 0;
};

// Reads a whole file into `out`, a piece at a time, telling progress the
// fraction read after each piece. False when the file cannot be opened or
// read, is larger than the limit, memory runs out or progress stops it;
// `error` (when given) then says why.
bool svgReadFile(const char* path, SvgFileText& out, QString* error = nullptr,
                 const SvgParseProgress& progress = {});

// Reads a whole file and parses it. Null when the file cannot be opened or
// read, is larger than the limit, or the parse fails or is stopped; `error`
// (when given) then says why.
SvgImage* svgParseFromFile(const char* path, const char* units, float dpi, QString* error = nullptr,
                           const SvgParseProgress& progress = {});

// Parses a NUL-terminated, writable text in place. Any text that is not SVG
// gives an image without shapes. Null only when memory runs out, the
// drawing goes beyond SvgLimits or memoryBudget (the bytes its records may
// hold, weighed before each is made; -1 for no bound but SvgLimits) or
// progress stops it; `error` (when given) then says why.
SvgImage* svgParse(char* text, const char* units, float dpi, QString* error = nullptr,
                   const SvgParseProgress& progress = {}, long long memoryBudget = -1);
// The same for a file's text read by svgReadFile, parsed in place.
SvgImage* svgParse(SvgFileText& text, const char* units, float dpi, QString* error = nullptr,
                   const SvgParseProgress& progress = {}, long long memoryBudget = -1);

// Frees the image with every shape, path and gradient; null is ignored.
void svgDelete(SvgImage* image);

// Frees one shape with its paths and gradients, taken out of its image's
// list by the caller; null is ignored.
void svgDeleteShape(SvgShape* shape);

// A copy of one path (points, count, closed flag, bounds) without a next
// path; null for a null path or when memory runs out.
SvgPath* svgDuplicatePath(SvgPath* path);
