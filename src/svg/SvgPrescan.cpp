#include "svg/SvgPrescan.h"

#include <QFile>

#include <cstring>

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
            } else if (std::strchr("MmLlHhVvCcSsQqTtAaZz", c) && c != '\0') {
                endCommand();
                command = c;
                if (c == 'M' || c == 'm' || c == 'Z' || c == 'z')
                    endSubpath();
                inNumber = false;
            } else {
                inNumber = false;
            }
        }
        endCommand();
        endSubpath();
        command = '\0';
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
    long long numbers = 0;
    long long subpathSegments = 0;
};

bool isNameChar(char c)
{
    return c != '\0' && !std::strchr(" \t\r\n/>=", c);
}

} // namespace

SvgImportSize svgPrescan(const char* text, std::size_t length)
{
    SvgImportSize size;
    PathDataCounter counter(size);
    const char* s = text;
    const char* const end = text + length;
    auto startsWith = [&](const char* at, const char* word) {
        const std::size_t n = std::strlen(word);
        return std::size_t(end - at) >= n && std::memcmp(at, word, n) == 0;
    };
    auto skipPast = [&](const char* at, const char* word) {
        const std::size_t n = std::strlen(word);
        for (; at < end; ++at)
            if (startsWith(at, word))
                return at + n;
        return end;
    };
    auto isName = [](const char* from, const char* to, const char* name) {
        return std::size_t(to - from) == std::strlen(name) && std::memcmp(from, name, std::size_t(to - from)) == 0;
    };
    // How deep the scan is in defs and clip paths, whose paths are not drawn.
    int hidden = 0;
    while (s < end) {
        s = static_cast<const char*>(std::memchr(s, '<', std::size_t(end - s)));
        if (!s)
            break;
        if (startsWith(s, "<!--")) {
            s = skipPast(s, "-->");
            continue;
        }
        if (startsWith(s, "<![CDATA[")) {
            s = skipPast(s, "]]>");
            continue;
        }
        if (startsWith(s, "<!") || startsWith(s, "<?")) {
            s = skipPast(s, ">");
            continue;
        }
        ++s;
        const bool closing = s < end && *s == '/';
        if (closing)
            ++s;
        const char* name = s;
        while (s < end && isNameChar(*s))
            ++s;
        const char* nameEnd = s;
        const bool hides = isName(name, nameEnd, "defs") || isName(name, nameEnd, "clipPath");
        if (closing) {
            if (hides && hidden > 0)
                hidden--;
            s = skipPast(s, ">");
            continue;
        }
        const bool drawnPath = hidden == 0 && isName(name, nameEnd, "path");
        bool selfClosing = false;
        while (s < end && *s != '>') {
            if (*s == '/') {
                selfClosing = true;
                ++s;
                continue;
            }
            if (!isNameChar(*s)) {
                ++s;
                continue;
            }
            selfClosing = false;
            const char* attribute = s;
            while (s < end && isNameChar(*s))
                ++s;
            const char* attributeEnd = s;
            while (s < end && std::strchr(" \t\r\n", *s) && *s != '\0')
                ++s;
            if (s >= end || *s != '=')
                continue;
            ++s;
            while (s < end && std::strchr(" \t\r\n", *s) && *s != '\0')
                ++s;
            if (s >= end || (*s != '"' && *s != '\''))
                continue;
            const char quote = *s++;
            const char* value = s;
            const char* valueEnd = static_cast<const char*>(std::memchr(s, quote, std::size_t(end - s)));
            if (!valueEnd)
                valueEnd = end;
            if (drawnPath && isName(attribute, attributeEnd, "d"))
                counter.count(value, valueEnd);
            s = valueEnd < end ? valueEnd + 1 : end;
        }
        if (s < end)
            ++s;
        if (hides && !selfClosing)
            hidden++;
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
