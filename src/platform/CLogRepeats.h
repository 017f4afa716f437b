#pragma once

#include <QString>
#include <QStringList>

// Keeps repeated lines out of the log: of the lines of one kind (the same
// text but for its numbers and the values in square brackets) the first
// few are written, the rest only counted, and a line then says how many
// were left out ("…and 4,999,990 more"). A damaged file that names a
// missing brush five million times writes a handful of lines.
//
// Lines are counted only during the read of a file (the outermost
// CLogRepeats::Read of the readers), and counting starts anew when it
// ends, so every read writes its own first lines; the message handler asks
// admit() for every line.
class CLogRepeats
{
public:
    CLogRepeats() = delete;

    // Lines of one kind written before the rest are counted.
    static constexpr int WrittenOfAKind = 10;

    // Whether `line` is to be written (always, outside a read); when not,
    // it is counted.
    static bool admit(const QString& line);
    // A line for every kind of which lines were left out since counting
    // last started ("<the last such line> …and N more"), and counting
    // starts anew.
    static QStringList takeLeftOut();

    // The reading of one file (a document, an SVG drawing): when the
    // outermost ends, what its repeats left out is written as debug lines.
    class Read
    {
    public:
        Read();
        ~Read();
        Read(const Read&) = delete;
        Read& operator=(const Read&) = delete;
    };

    // The kind of a line: its text with every number (decimal, or
    // hexadecimal after "0x") and the text between square brackets left out.
    static QString KindOf(const QString& line);
};
