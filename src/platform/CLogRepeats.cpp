/*
 * Holds back log lines that differ only in numbers or bracketed text while files are being read.
 * Each line is reduced to its kind and counted in one process-wide table behind a mutex. Read
 * objects, nested or on several threads, share one counter; when it falls to zero, the table is
 * emptied and what was held back is logged.
 */
#include "platform/CLogRepeats.h"

#include <QHash>
#include <QLocale>

#include <mutex>

namespace {

struct Repeats
{
    long long count = 0;
    QString last;
};

struct State
{
    std::mutex mutex;
    QHash<QString, Repeats> kinds;
    int reads = 0;
};

State& state()
{
    static State* const kept = new State; // used by the message handler until the very end
    return *kept;
}

// Kinds beyond this many are not told apart any more: a log of that many
// different lines is not one of repeats.
constexpr int MaxKinds = 4096;

bool isHexDigit(QChar c)
{
    return c.isDigit() || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

// "Brush 17 [a[b]] at 0x1F" becomes "Brush # [] at #". A bracket that is not closed drops the rest
// of the line.
QString CLogRepeats::KindOf(const QString& line)
{
    QString kind;
    kind.reserve(line.size());
    int depth = 0;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == '[') {
            if (depth++ == 0)
                kind += c;
            continue;
        }
        if (c == ']' && depth > 0) {
            if (--depth == 0)
                kind += c;
            continue;
        }
        if (depth > 0)
            continue;
        if (c.isDigit()) {
            const bool hex = c == '0' && i + 1 < line.size() && (line[i + 1] == 'x' || line[i + 1] == 'X');
            i += hex ? 2 : 1;
            while (i < line.size() && (hex ? isHexDigit(line[i]) : line[i].isDigit()))
                ++i;
            // The loop's own ++i then lands on the first character after the number.
            --i;
            kind += '#';
            continue;
        }
        kind += c;
    }
    return kind;
}

bool CLogRepeats::admit(const QString& line)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Outside a read every line is written; the log's cap holds the rest.
    if (s.reads == 0)
        return true;
    const QString kind = KindOf(line);
    auto at = s.kinds.find(kind);
    if (at == s.kinds.end()) {
        if (s.kinds.size() < MaxKinds)
            s.kinds.insert(kind, Repeats{1, QString()});
        return true;
    }
    // The insert counted the first line, so the tenth is still written and the eleventh is held
    // back.
    if (++at->count <= WrittenOfAKind)
        return true;
    at->last = line;
    return false;
}

QStringList CLogRepeats::takeLeftOut()
{
    QHash<QString, Repeats> kinds;
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        // Swapping empties the table in one step and keeps the formatting below outside the lock.
        kinds.swap(s.kinds);
    }
    QStringList lines;
    for (const Repeats& r : qAsConst(kinds))
        if (r.count > WrittenOfAKind)
            lines << QString("%1 \u2026and %2 more").arg(r.last, QLocale(QLocale::English).toString(r.count - WrittenOfAKind));
    return lines;
}

CLogRepeats::Read::Read()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.reads++;
}

CLogRepeats::Read::~Read()
{
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (--s.reads > 0)
            return;
    }
    // The lock must be released by now: takeLeftOut takes the same non-recursive mutex, and so
    // does admit when the message handler asks about these lines.
    for (const QString& line : takeLeftOut())
        qDebug("%s", qPrintable(line));
}
