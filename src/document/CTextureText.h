#pragma once

#include <QByteArray>
#include <QChar>
#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>

// A texture's picture as the document files store it: the hexadecimal text
// of its PNG file. The text is read as QByteArray::fromHex reads it (and as
// pen presets and every earlier version of the program read it): whatever is
// not a hexadecimal digit, such as the line breaks, spaces and tabs of a
// text written by hand or by another writer, is skipped, and the digits pair
// from the text's end, so that with an odd count the first digit is a byte
// of its own.
//
// The readers weigh a picture before they decode it. The weigh-in reads what
// the decoder will read, the digits, fed to add() whole or piece by piece as
// a stream hands the text: their count, and the picture's size from the
// header they spell.
class CTextureText
{
public:
    // The next piece of the text.
    void add(const QChar* characters, qint64 count);
    void add(const QString& text) { add(text.constData(), text.size()); }

    // The hexadecimal digits fed so far.
    qint64 digits() const { return digitCount; }
    // The size the picture's header declares, read from the digits the
    // decoder pairs; empty where the decoder finds no picture (no PNG
    // signature, or a size no texture may have).
    QSize size() const;

    // The picture; null where the text holds none, or one larger than a
    // texture may be.
    static QImage Picture(const QString& text);
    // The size Picture() would give, from the header alone.
    static QSize Size(const QString& text);

private:
    qint64 digitCount = 0;
    // The values of the first digits, as many as the signature and the
    // header take.
    QByteArray head;
};
