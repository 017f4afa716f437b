#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

// Object records of a binary document written field by field as the
// format stores them (version 22), for documents no drawing makes: handle
// objects without vertices, brush indexes that name nothing.
class CraftedRecords
{
public:
    CraftedRecords() : stream(&bytes, QIODevice::WriteOnly) {}

    // An object of `kind` with `vertices` vertices without pens and these
    // brush indexes; a handle object (isHandle) names a parent object and
    // vertex.
    void object(int kind, bool isHandle, int vertices = 0, const std::vector<qint32>& brushes = {})
    {
        stream << true << qint32(count++) << qint32(kind) << false << true << false;
        for (int i = 0; i < 8; ++i)
            stream << qint32(i == 0 ? 10 : 255); // colours other than the defaults
        stream << qint32(1) << isHandle;
        if (isHandle)
            stream << qint32(count) << qint32(count % 7);
        stream << qint64(vertices);
        for (int v = 0; v < vertices; ++v) {
            stream << float(v) << 20.0f << false;
            for (int i = 0; i < 4; ++i)
                stream << qint32(255);
            stream << false << false << false << qint32(0) << qint64(0) << quint32(0xffffffffu);
        }
        stream << qint64(brushes.size());
        for (qint32 index : brushes)
            stream << index;
    }

    // The document `empty` (as our writer saves one that holds nothing)
    // with these objects.
    QByteArray in(const QByteArray& empty) const
    {
        QDataStream head(empty.mid(5));
        qint64 textures = -1, objects = -1;
        head >> textures;
        for (qint64 i = 0; i < textures; ++i) {
            QString name, picture;
            bool regular = false;
            head >> name >> picture >> regular;
        }
        const int objectsAt = 5 + int(head.device()->pos());
        head >> objects;
        EXPECT_EQ(objects, 0);
        QByteArray counted;
        QDataStream s(&counted, QIODevice::WriteOnly);
        s << qint64(count);
        return empty.left(objectsAt) + counted + bytes + empty.mid(objectsAt + 8);
    }

private:
    QByteArray bytes;
    QDataStream stream;
    int count = 0;
};
