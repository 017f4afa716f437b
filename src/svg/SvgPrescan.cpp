#include "svg/SvgPrescan.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "svg/SvgParser.h"

namespace {

// Reads one path's data as the parser does (svgParsePath, with the same
// items and the same command rules) and counts what the import makes of it,
// keeping only how many points the path being built holds. An arc counts as
// the one segment it makes at least (it makes up to eight), so the count
// never exceeds what the import makes.
class PathDataCounter
{
public:
    explicit PathDataCounter(SvgImportSize& size) : size(size) {}

    // data ends at its first zero byte.
    void count(const char* s)
    {
        char cmd = '\0';
        int nargs = 0;
        int rargs = 0;
        bool initPoint = false;
        char item[64];
        points = 0;
        while (*s) {
            s = svgNextPathItemOf(s, cmd, nargs, item);
            if (!*item)
                break;
            if (cmd != '\0' && svgIsCoordinate(item)) {
                if (nargs < 10)
                    nargs++;
                if (nargs >= rargs) {
                    runCommand(cmd, rargs, initPoint);
                    nargs = 0;
                }
                continue;
            }
            cmd = item[0];
            if (cmd == 'M' || cmd == 'm') {
                if (points > 0)
                    addPath(false);
                points = 0;
                nargs = 0;
            } else if (!initPoint) {
                cmd = '\0';
            }
            if (cmd == 'Z' || cmd == 'z') {
                if (points > 0)
                    addPath(true);
                // The next subpath starts where this one began.
                points = 1;
                nargs = 0;
            }
            rargs = svgGetArgsPerElement(cmd);
            if (rargs == -1) {
                cmd = '\0';
                rargs = 0;
            }
        }
        if (points > 0)
            addPath(false);
    }

private:
    void runCommand(char& cmd, int& rargs, bool& initPoint)
    {
        switch (cmd) {
        case 'M':
        case 'm':
            if (points == 0)
                points = 1;
            // Pairs after a moveto are lines.
            cmd = cmd == 'm' ? 'l' : 'L';
            rargs = svgGetArgsPerElement(cmd);
            initPoint = true;
            break;
        case 'L': case 'l': case 'H': case 'h': case 'V': case 'v':
        case 'C': case 'c': case 'S': case 's': case 'Q': case 'q':
        case 'T': case 't': case 'A': case 'a':
            // One cubic segment of three points, once the path has its start.
            if (points > 0)
                points += 3;
            break;
        default:
            // Numbers behind Z are read and dropped.
            break;
        }
    }

    // As svgAddPath and svgPathVertexCount: a path needs one segment, and a
    // closed one gets the segment back to its start, whose end is not made
    // again once the path has three vertices.
    void addPath(bool closed)
    {
        if (points < 4)
            return;
        if (closed)
            points += 3;
        const long long segments = (points - 1) / 3;
        size.vertices += closed && segments + 1 > 3 ? segments : segments + 1;
        size.objects++;
    }

    SvgImportSize& size;
    long long points = 0;
};

// The element between a tag's "<" and ">", read as the parser reads it
// (SvgParser.cpp): the name runs to the first space, attributes take the
// next quoted value, and only the first SvgMaxXmlAttribs are kept. Tells
// whether it starts and ends an element, and gives the last kept "d".
struct Element
{
    const char* name = nullptr;
    const char* nameEnd = nullptr;
    bool starts = false;
    bool ends = false;
    const char* data = nullptr;
    const char* dataEnd = nullptr;

    bool is(const char* word) const
    {
        return std::size_t(nameEnd - name) == std::strlen(word) &&
               std::memcmp(name, word, std::size_t(nameEnd - name)) == 0;
    }
};

Element readElement(const char* s, const char* end)
{
    Element e;
    while (s < end && svgIsSpace(*s))
        s++;
    if (s < end && *s == '/') {
        s++;
        e.ends = true;
    } else {
        e.starts = true;
    }
    if (s >= end || *s == '?' || *s == '!') {
        e.starts = e.ends = false;
        return e;
    }
    e.name = s;
    while (s < end && !svgIsSpace(*s))
        s++;
    e.nameEnd = s;
    if (s < end)
        s++;
    int kept = 0;
    while (!(e.ends && !e.starts) && s < end) {
        while (s < end && svgIsSpace(*s))
            s++;
        if (s >= end)
            break;
        if (*s == '/') {
            e.ends = true;
            break;
        }
        const char* attribute = s;
        while (s < end && !svgIsSpace(*s) && *s != '=')
            s++;
        const char* attributeEnd = s;
        if (s < end)
            s++;
        while (s < end && *s != '"' && *s != '\'')
            s++;
        if (s >= end)
            break;
        const char quote = *s++;
        const char* value = s;
        while (s < end && *s != quote)
            s++;
        const char* valueEnd = s;
        if (s < end)
            s++;
        if (kept++ < SvgMaxXmlAttribs && attributeEnd - attribute == 1 && *attribute == 'd') {
            e.data = value;
            e.dataEnd = valueEnd;
        }
    }
    return e;
}

} // namespace

namespace {

// Text read between two reports to the progress.
constexpr std::ptrdiff_t ReportEvery = 256 * 1024;

// svgPrescan of the text up to `end`, which holds no NUL; false when
// progress stopped it.
bool prescan(const char* text, const char* end, SvgImportSize& size, const SvgParseProgress& progress)
{
    PathDataCounter counter(size);
    const char* s = text;
    const char* reported = s;
    const double whole = double(std::max<std::ptrdiff_t>(1, end - text));
    // Paths in defs (outside clip paths) are skipped, those in clip paths
    // are clips: only the others are drawn.
    bool inDefs = false, inClip = false;
    std::string data;
    while (s < end) {
        if (progress && s - reported >= ReportEvery) {
            reported = s;
            if (!progress(double(s - text) / whole))
                return false;
        }
        const char* open = static_cast<const char*>(std::memchr(s, '<', std::size_t(end - s)));
        if (!open)
            break;
        // A tag ends at the first ">", quoted or not.
        const char* close = static_cast<const char*>(std::memchr(open + 1, '>', std::size_t(end - open - 1)));
        if (!close)
            break;
        const Element e = readElement(open + 1, close);
        if (e.starts) {
            if (e.is("defs"))
                inDefs = true;
            else if (e.is("clipPath"))
                inClip = true;
            else if (e.is("path") && !inDefs && !inClip && e.data) {
                // The parser reads the value up to its closing quote.
                data.assign(e.data, e.dataEnd);
                counter.count(data.c_str());
            }
        }
        if (e.ends) {
            if (e.is("defs"))
                inDefs = false;
            else if (e.is("clipPath"))
                inClip = false;
        }
        s = close + 1;
    }
    return true;
}

} // namespace

SvgImportSize svgPrescan(const char* text, std::size_t length)
{
    SvgImportSize size;
    // The parser reads the text up to its first zero byte.
    prescan(text, text + strnlen(text, length), size, {});
    return size;
}

bool svgPrescan(const SvgFileText& text, SvgImportSize* size, const SvgParseProgress& progress)
{
    SvgImportSize counted;
    const char* start = text.text ? text.text.get() : "";
    if (!prescan(start, start + (text.text ? text.length : 0), counted, progress))
        return false;
    if (size)
        *size = counted;
    return true;
}
