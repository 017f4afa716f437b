#pragma once

#include <QByteArray>
#include <QtEndian>

#include <zlib.h>

// The PNG file of a fully transparent RGBA picture of width x height, of 8
// or 16 bits a channel, compressed row by row: an 8192 x 8192 picture of 8
// bits (256 MB once decoded) is a file of about 260 KB, made without
// holding the picture.
inline QByteArray zeroPng(int width, int height, int bitsPerChannel = 8)
{
    auto chunk = [](const char* type, const QByteArray& data) {
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), out.data());
        const QByteArray body = QByteArray(type, 4) + data;
        QByteArray crc(4, '\0');
        qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))),
                              crc.data());
        return out + body + crc;
    };
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = char(bitsPerChannel);
    header[9] = 6; // RGBA

    // Each row: a filter byte and four zero channels a pixel.
    const QByteArray row(1 + 4 * (bitsPerChannel / 8) * width, '\0');
    QByteArray packed;
    z_stream z{};
    deflateInit(&z, 9);
    QByteArray buffer(1 << 16, '\0');
    for (int y = 0; y <= height; ++y) {
        const bool last = y == height;
        z.next_in = last ? nullptr : reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
        z.avail_in = last ? 0 : uInt(row.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = uInt(buffer.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            packed.append(buffer.constData(), buffer.size() - int(z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", {});
}
