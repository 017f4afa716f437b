#include "svg/SvgPrescan.h"

#include <QFile>

#include <cctype>
#include <cstring>

#include "svg/SvgParser.h"

namespace {

// Counts the segments of one path's data ("d"): per command, its numbers
// over the numbers one segment takes.
class PathDataCounter
{
public:
    explicit PathDataCounter(SvgImportSize& size) : size(size) {}

    void count(const char* s, const char* end)
    {
        bool inNumber = false, seenDot = false, seenExponent = false, afterExponent = false;
        auto startNumber = [&] {
            numbers++;
            inNumber = true;
            seenDot = seenExponent = afterExponent = false;
        };
        for (; s < end; ++s) {
            const char c = *s;
            if (c >= '0' && c <= '9') {
                if (!inNumber)
                    startNumber();
                afterExponent = false;
            } else if (c == '.') {
                // A second point starts the next number ("1.5.5").
                if (!inNumber || seenDot || seenExponent)
                    startNumber();
                seenDot = true;
            } else if (c == '+' || c == '-') {
                if (!(inNumber && afterExponent))
                    startNumber();
                afterExponent = false;
            } else if ((c == 'e' || c == 'E') && inNumber && !seenExponent) {
                seenExponent = afterExponent = true;
            } else if (c == ',' || std::isspace(static_cast<unsigned char>(c))) {
                inNumber = false;
            } else {
                // A command; an unknown one, or any but a moveto before the
                // first moveto, takes the numbers after it for nothing.
                endCommand();
                const bool move = c == 'M' || c == 'm';
                if (move || c == 'Z' || c == 'z')
                    endSubpath();
                const bool known = c != '\0' && std::strchr("MmLlHhVvCcSsQqTtAaZz", c) != nullptr;
                command = known && (move || moved) ? c : '\0';
                inNumber = false;
            }
        }
        endCommand();
        endSubpath();
        command = '\0';
        moved = false;
    }

private:
    void endCommand()
    {
        long long segments = 0;
        switch (command) {
        case 'M':
        case 'm':
            // Pairs after the first are lines.
            segments = numbers >= 2 ? numbers / 2 - 1 : 0;
            moved = moved || numbers >= 2;
            break;
        case 'L':
        case 'l':
        case 'T':
        case 't':
            segments = numbers / 2;
            break;
        case 'H':
        case 'h':
        case 'V':
        case 'v':
            segments = numbers;
            break;
        case 'C':
        case 'c':
            segments = numbers / 6;
            break;
        case 'S':
        case 's':
        case 'Q':
        case 'q':
            segments = numbers / 4;
            break;
        default:
            // An arc between equal points makes nothing.
            break;
        }
        subpathSegments += segments;
        numbers = 0;
    }

    void endSubpath()
    {
        if (subpathSegments > 0) {
            size.vertices += subpathSegments;
            size.objects++;
        }
        subpathSegments = 0;
    }

    SvgImportSize& size;
    char command = '\0';
    // Whether a moveto has set the first point.
    bool moved = false;
    long long numbers = 0;
    long long subpathSegments = 0;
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

SvgImportSize svgPrescan(const char* text, std::size_t length)
{
    SvgImportSize size;
    PathDataCounter counter(size);
    // The parser reads the text up to its first zero byte.
    const char* s = text;
    const char* const end = text + strnlen(text, length);
    // Paths in defs (outside clip paths) are skipped, those in clip paths
    // are clips: only the others are drawn.
    bool inDefs = false, inClip = false;
    while (s < end) {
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
            else if (e.is("path") && !inDefs && !inClip && e.data)
                counter.count(e.data, e.dataEnd);
        }
        if (e.ends) {
            if (e.is("defs"))
                inDefs = false;
            else if (e.is("clipPath"))
                inClip = false;
        }
        s = close + 1;
    }
    return size;
}

bool svgPrescanFile(const QString& path, SvgImportSize* size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > SvgLimits::MaxFileBytes)
        return false;
    const QByteArray text = file.readAll();
    if (size)
        *size = svgPrescan(text.constData(), std::size_t(text.size()));
    return true;
}
