#include "document/CTextureText.h"

#include <QBuffer>
#include <QImageReader>
#include <QtDebug>
#include <QtEndian>

#include <climits>

#include "model/CTexture.h"

namespace {

// The signature and the header chunk up to the height: 24 bytes.
constexpr int HeadBytes = 24;

// The value of a hexadecimal digit; -1 for any other character.
int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The bytes the text spells.
QByteArray textBytes(const QString& text)
{
    // Counted first: the bytes are allocated once, at the size the digits
    // give, whatever else the text holds.
    CTextureText counted;
    counted.add(text);
    QByteArray bytes(int((counted.digits() + 1) / 2), Qt::Uninitialized);
    // From the end, as QByteArray::fromHex pairs them.
    int at = bytes.size();
    bool low = true;
    for (int i = text.size() - 1; i >= 0; --i) {
        const int value = hexDigit(text[i]);
        if (value < 0)
            continue;
        if (low)
            bytes[--at] = char(value);
        else
            bytes[at] = char(bytes[at] | value << 4);
        low = !low;
    }
    return bytes;
}

} // namespace

void CTextureText::add(const QChar* characters, qint64 count)
{
    for (const QChar* c = characters; c < characters + count; ++c) {
        const int value = hexDigit(*c);
        if (value < 0)
            continue;
        if (head.size() < 2 * HeadBytes)
            head.append(char(value));
        ++digitCount;
    }
}

QSize CTextureText::size() const
{
    // An odd count makes the first digit a byte of its own, which is never
    // the first byte of the signature.
    if (digitCount % 2 != 0 || head.size() < 2 * HeadBytes)
        return QSize();
    QByteArray png(HeadBytes, '\0');
    for (int i = 0; i < HeadBytes; ++i)
        png[i] = char(head[2 * i] << 4 | head[2 * i + 1]);
    if (!png.startsWith("\x89PNG\r\n\x1a\n") || png.mid(12, 4) != "IHDR")
        return QSize();
    auto number = [&png](int at) {
        return qint64(qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(png.constData() + at)));
    };
    const qint64 width = number(16), height = number(20);
    if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX || width * height > CTexture::MaxTexturePixels)
        return QSize();
    return QSize(int(width), int(height));
}

QSize CTextureText::Size(const QString& text)
{
    CTextureText weighed;
    weighed.add(text);
    return weighed.size();
}

QImage CTextureText::Picture(const QString& text)
{
    QByteArray bytes = textBytes(text);
    if (bytes.isEmpty())
        return QImage();
    // A header claiming a size no brush or picture has would make the
    // decoder allocate it before finding the data short.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > CTexture::MaxTexturePixels) {
        qDebug("CTextureText: texture picture refused [%dx%d]", size.width(), size.height());
        return QImage();
    }
    return reader.read();
}
