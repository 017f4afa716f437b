// The binary document format: "VEL22" followed by a Qt 5.15 data stream.
// The reader takes versions 1 to 22 and trusts nothing in the file: every
// count is bounded by the bytes that remain, every record is checked, and
// references that point nowhere are dropped.
#include "document/CDrawn.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTextStream>
#include <QVector>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <limits>
#include <memory>

#include "audio/CAudioSample.h"
#include "audio/CAudioSampleViewer.h"
#include "canvas/CRenderArea.h"
#include "document/CChunkedReader.h"
#include "document/CDocumentReading.h"
#include "document/CKeyFrameBlockReader.h"
#include "document/CReadProgressDevice.h"
#include "document/CKeyFrameBlockWriter.h"
#include "document/CKeyFrameRecord.h"
#include "document/CSaveFileSet.h"
#include "document/CMemoryBudget.h"
#include "document/CTextureText.h"
#include "document/CWriteBehind.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CFrameArray.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "platform/CHeapPrefault.h"
#include "platform/CLogRepeats.h"
#include "platform/CMemoryWeights.h"
#include "renderers/C2DMeshRender.h"


namespace {

constexpr int MaxTreeDepth = 256;
// Files from this size on hold models worth growing the heap for in large
// steps.
constexpr qint64 LargeFileBytes = 8 << 20;

void writeRgba(QDataStream& s, const QColor& c)
{
    s << qint32(c.red()) << qint32(c.green()) << qint32(c.blue()) << qint32(c.alpha());
}

QColor readRgba(QDataStream& s)
{
    qint32 r = 0, g = 0, b = 0, a = 0;
    s >> r >> g >> b >> a;
    if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255 || a < 0 || a > 255)
        return QColor(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255), qBound(0, a, 255));
    return QColor::fromRgb(r, g, b, a);
}

int keyFrameRecordSize(int version)
{
    int size = 6 * 8;
    if (version >= 3)
        size += 1;
    if (version >= 5)
        size += 8;
    if (version >= 9)
        size += 16;
    return size;
}

// Reads the stream of one document with its version; every failure leaves
// a reason in `error` and makes the read stop.
class BinaryReader
{
public:
    BinaryReader(CDrawn& drawn, QIODevice& source, int version)
        : heap(source.size() >= LargeFileBytes), drawn(drawn),
          watched(dynamic_cast<CReadProgressDevice*>(&source)),
          chunked(source.isSequential() ? nullptr : std::make_unique<CChunkedReader>(source)),
          device(chunked ? *chunked : source), stream(&device), version(version),
          deviceSize(device.isSequential() ? -1 : device.size())
    {
    }

    bool read();
    QString error;

private:
    bool ok()
    {
        if (stream.status() == QDataStream::Ok)
            return true;
        if (error.isEmpty())
            error = QObject::tr("The file is truncated or damaged.");
        return false;
    }
    bool fail(const QString& reason)
    {
        if (error.isEmpty())
            error = reason;
        return false;
    }
    // Between the stages that work on what was read: the reader's progress
    // is told, the work done so far beside the bytes read, and its events
    // handled; false once it was told to stop.
    bool tell() { return !watched || watched->tellWork(stepsDone * StepBytes); }
    // The same once every few thousand steps of a stage's work (an object,
    // a handle, a group member, a vertex of the shown frame): a step costs
    // far less than a report.
    bool tellSometimes(unsigned steps = 1)
    {
        stepsDone += steps;
        stepsSinceTold += steps;
        if (stepsSinceTold < 4096)
            return true;
        stepsSinceTold = 0;
        return tell();
    }
    // A step of that work takes about as long as reading this many bytes of
    // the file (measured on a document of many small grouped objects).
    static constexpr qint64 StepBytes = 2;
    // A group costs as much as this many members: its object, its name and
    // its entries in the index.
    static constexpr unsigned GroupSteps = 16;
    // A count read from the file is accepted only when that many records of
    // at least minBytes each can still follow.
    bool countFits(qint64 count, qint64 minBytes)
    {
        if (count < 0 || minBytes <= 0 || count > bytesLeft() / minBytes)
            return fail(QObject::tr("The file is truncated or damaged."));
        return true;
    }

    // What remains of the file; its size is taken once (asking a file for
    // it asks the system every time).
    qint64 bytesLeft() const { return deviceSize >= 0 ? deviceSize - device.pos() : device.bytesAvailable(); }

    // What the file declares, counted without unpacking any of it.
    struct Declared : CDocumentReading::Declared
    {
        // The characters of the longest picture text.
        qint64 longestPictureText = 0;
        // What follows the groups: the groups tree, the page, the markers
        // and tracks. They are not walked; they are weighed by their bytes.
        qint64 tailBytes = 0;

        qint64 bytes() const;
    };
    // Walks the file for what it declares, then goes back to where it
    // started; keyFrames is -1 when the device cannot go back.
    Declared declared();
    // The steps of the work on what was read, for what the file declares.
    static qint64 workSteps(const Declared& content);
    bool readTextures();
    bool readObjects();
    bool readVertex(C2DMesh* object);
    bool readKeyFrames(C2DVertex* v, qint64 count, QDataStream& in);
    bool linkBrushes();
    bool linkHandles();
    bool readGroups();
    bool readHeader();
    // Every object takes the keyframe of the frame shown.
    bool loadShownFrame();
    bool readCompressedKeyFrames(C2DVertex* v, qint64 count, int recordSize);
    bool decompressKeyFrames();

    // The model of a large file is allocated on a heap that grows in large
    // steps backed at once.
    CHeapPrefault heap;
    // Compressed keyframe blocks are decoded on worker threads while the
    // rest of the file is read.
    CKeyFrameBlockReader blocks;

    CDrawn& drawn;
    CReadProgressDevice* watched;
    unsigned stepsSinceTold = 0;
    qint64 stepsDone = 0;
    // A file is read through large chunks, not field by field.
    std::unique_ptr<CChunkedReader> chunked;
    QIODevice& device;
    QDataStream stream;
    int version;
    const qint64 deviceSize;
    qint64 keyFramesRead = 0;
    const qint64 keyFrameBudget = CDrawn::KeyFrameBudget();
    // The document's textures by name: the pens of a document of many
    // textures find theirs without walking the list.
    QHash<QString, CTexture*> texturesByName;
    // The handles' stored links, until the handles are tied.
    std::vector<CDrawn::HandleJoin> handleJoins;
};

bool BinaryReader::read()
{
    drawn.snapDivisor = 1.0f;
    drawn.isGridEnabled = false;
    drawn.isSnapToGridEnabled = false;
    drawn.gridColor = QColor(0, 0, 100, 70);
    drawn.gridLineThickness = 1.0;
    drawn.gridTileSize = QSize(50, 50);

    // A file is measured against the budget before anything of it is
    // unpacked, so a refused file costs little more than its own size.
    if (watched)
        watched->setFirstLook(true);
    const Declared content = declared();
    if (watched) {
        watched->setFirstLook(false);
        watched->expectWork(workSteps(content) * StepBytes);
    }
    CDocumentReading::SetLastWeighIn(content.bytes());
    if (content.keyFrames > keyFrameBudget)
        return fail(CDrawn::KeyFrameBudgetMessage(keyFrameBudget));
    if (!drawn.readBudget.fits(content.bytes()))
        return fail(drawn.readBudget.refusal(QObject::tr("The document"), content.bytes()));
    handleJoins.reserve(size_t(content.handleJoins));
    if (!readTextures() || !readObjects() || !tell() || !decompressKeyFrames() || !tell())
        return false;
    if (!linkBrushes() || !tell() || !linkHandles() || !tell() || !readGroups() || !readHeader())
        return false;
    return loadShownFrame();
}

namespace {

// Skips a string as a data stream stores it: its byte count (all ones for a
// null string), then the characters, two bytes each, which are added to
// `characters`.
bool skipString(QDataStream& s, qint64& characters)
{
    quint32 length = 0;
    s >> length;
    if (s.status() != QDataStream::Ok)
        return false;
    if (length == 0xffffffffu)
        return true;
    characters += length / 2;
    return s.skipRawData(int(std::min<quint32>(length, INT_MAX))) == int(length);
}

bool skipBytes(QDataStream& s, qint64 count)
{
    return count >= 0 && count <= INT_MAX && s.skipRawData(int(count)) == int(count);
}

// Reads through a texture's picture as the stream stores it (a string of
// the PNG file's bytes in hexadecimal) and gives the size its header
// declares, as the decoder will find it in the text's digits wherever they
// stand (an empty size when the decoder will take no picture), and the
// text's number of characters.
bool skipTexturePicture(QDataStream& s, QSize& size, qint64& characters)
{
    size = QSize();
    characters = 0;
    quint32 length = 0;
    s >> length;
    if (s.status() != QDataStream::Ok)
        return false;
    if (length == 0xffffffffu)
        return true;
    // The reader refuses a string of an odd number of bytes.
    if (length % 2 != 0)
        return skipBytes(s, length);
    characters = length / 2;
    const bool bigEndian = s.byteOrder() == QDataStream::BigEndian;
    CTextureText text;
    constexpr int PieceCharacters = 32768;
    QByteArray piece(2 * PieceCharacters, '\0');
    QVector<QChar> characterPiece(PieceCharacters);
    for (qint64 left = characters; left > 0;) {
        const int count = int(std::min<qint64>(left, PieceCharacters));
        if (s.readRawData(piece.data(), 2 * count) != 2 * count)
            return false;
        for (int i = 0; i < count; ++i) {
            const ushort first = uchar(piece[2 * i]), second = uchar(piece[2 * i + 1]);
            characterPiece[i] = QChar(bigEndian ? ushort(first << 8 | second) : ushort(second << 8 | first));
        }
        text.add(characterPiece.constData(), count);
        left -= count;
    }
    size = text.size();
    return true;
}

} // namespace

qint64 BinaryReader::workSteps(const Declared& content)
{
    // Linking the brushes visits every object, tying the handles every
    // join; the groups add each member and the group itself; the shown
    // frame loads every vertex.
    return content.objects + content.handleJoins + content.members + GroupSteps * content.groups + content.vertices;
}

qint64 BinaryReader::Declared::bytes() const
{
    return CDocumentReading::Declared::bytes() + CDocumentReading::TextureTextBytes(longestPictureText) +
           CMemoryWeights::of(CMemoryWeights::TailFileByte, tailBytes);
}

// Walks the textures, objects and groups as readTextures(), readObjects()
// and readGroups() do, reading only names, counts and picture headers and
// skipping everything else; where the file is damaged it stops with what it
// counted so far, which bounds what the read allocates before it fails
// there.
BinaryReader::Declared BinaryReader::declared()
{
    Declared declared;
    const qint64 start = device.pos();
    if (device.isSequential()) {
        declared.keyFrames = -1;
        return declared;
    }
    QDataStream s(&device);
    s.setVersion(stream.version());
    s.setFloatingPointPrecision(stream.floatingPointPrecision());
    const qint64 valueBytes = s.floatingPointPrecision() == QDataStream::DoublePrecision ? 8 : 4;
    qint64& total = declared.keyFrames;
    auto fits = [&](qint64 count, qint64 minBytes) {
        return s.status() == QDataStream::Ok && count >= 0 && count <= (deviceSize - device.pos()) / minBytes;
    };

    qint64 textures = 0;
    s >> textures;
    bool ok = fits(textures, 9);
    // A name met before is skipped by the read, its picture never decoded.
    QSet<QString> names;
    for (qint64 i = 0; ok && i < textures; ++i) {
        QString name;
        QSize size;
        qint64 characters = 0;
        s >> name;
        declared.nameCharacters += qint64(name.size());
        ok = s.status() == QDataStream::Ok && skipTexturePicture(s, size, characters) && skipBytes(s, 1);
        declared.longestPictureText = std::max(declared.longestPictureText, characters);
        if (ok && !names.contains(name)) {
            names.insert(name);
            declared.textures++;
            declared.textureBytes += CMemoryBudget::TextureBytes(size.width(), size.height());
        }
    }

    qint64 objects = 0;
    if (ok)
        s >> objects;
    ok = ok && fits(objects, 1);
    const int recordSize = keyFrameRecordSize(version);
    const int minVertexBytes = 43 + (version >= 12 ? 5 : 0) + (version >= 14 ? 4 : 0);
    for (qint64 i = 0; ok && i < objects; ++i) {
        bool present = false, isHandle = false;
        s >> present;
        ok = s.status() == QDataStream::Ok;
        if (!ok || !present)
            continue;
        declared.objects++;
        ok = skipBytes(s, 4 + 4 + 3 + 32 + (version >= 10 ? 4 : 0));
        s >> isHandle;
        if (isHandle) {
            qint32 parentObject = -1, parentVertex = -1;
            s >> parentObject >> parentVertex;
            // Weighed whatever its kind: the read may find it is a handle.
            if (parentObject >= 0 && parentVertex >= 0)
                declared.handleJoins++;
        }
        qint64 vertices = 0;
        s >> vertices;
        ok = ok && fits(vertices, minVertexBytes);
        for (qint64 v = 0; ok && v < vertices; ++v) {
            bool editable = false, hasPen = false;
            ok = skipBytes(s, 2 * valueBytes + 1 + 16);
            s >> editable;
            if (editable)
                ok = ok && skipBytes(s, 4 * valueBytes);
            s >> hasPen;
            (hasPen ? declared.vertices : declared.bareVertices)++;
            // A pen: width, colour, texture name, angle, colour switch,
            // spacing, noise, position noise, and from format 8 the flips.
            if (ok && hasPen)
                ok = skipBytes(s, valueBytes + 16) && skipString(s, declared.nameCharacters) &&
                     skipBytes(s, 4 * valueBytes + 1 + (version >= 8 ? 2 : 0));
            if (ok && version >= 12) {
                qint32 stamps = 0;
                ok = skipBytes(s, 1);
                s >> stamps;
                ok = ok && fits(stamps, 4) && skipBytes(s, 4 * qint64(stamps));
                if (ok)
                    declared.frozenStampCounts += stamps;
            }
            qint64 keyFrames = 0;
            s >> keyFrames;
            ok = ok && s.status() == QDataStream::Ok && keyFrames >= 0 && keyFrames <= C2DVertex::MaxFrameCount;
            if (!ok)
                break;
            total += keyFrames;
            if (version >= 14) {
                quint32 length = 0;
                s >> length;
                ok = s.status() == QDataStream::Ok && (length == 0xffffffffu || skipBytes(s, length));
            } else {
                ok = fits(keyFrames, recordSize) && skipBytes(s, keyFrames * recordSize);
            }
        }
        qint64 brushes = 0;
        if (ok)
            s >> brushes;
        ok = ok && fits(brushes, 4);
        for (qint64 b = 0; ok && b < brushes; ++b) {
            qint32 index = -1;
            s >> index;
            ok = s.status() == QDataStream::Ok;
            declared.brushIndexes++;
            if (index >= 0)
                declared.brushLinks++;
        }
    }

    // Each group: its name, its lock, its members as vertex and object
    // indexes.
    qint64 groups = 0;
    if (ok)
        s >> groups;
    ok = ok && fits(groups, 13);
    for (qint64 i = 0; ok && i < groups; ++i) {
        qint64 members = 0;
        ok = skipString(s, declared.nameCharacters) && skipBytes(s, 1);
        s >> members;
        ok = ok && fits(members, 8) && skipBytes(s, 8 * members);
        if (ok) {
            declared.groups++;
            declared.members += members;
        }
    }
    if (ok)
        declared.tailBytes = deviceSize - device.pos();
    device.seek(start);
    return declared;
}

bool BinaryReader::readTextures()
{
    while (!drawn.textures.empty())
        drawn.deleteTexture(drawn.textures.front());

    qint64 count = 0;
    stream >> count;
    if (!ok() || !countFits(count, 9))
        return false;
    for (qint64 i = 0; i < count; ++i) {
        QString name, image;
        bool regularColor = false;
        stream >> name >> image >> regularColor;
        if (!ok())
            return false;
        if (texturesByName.contains(name))
            continue;
        auto* texture = new CTexture(name);
        texture->setImage(CTextureText::Picture(image));
        if (texture->isNull() && !image.isEmpty())
            drawn.unreadTexturePictures << name;
        texture->setPreviewRegularColor(regularColor);
        CDocumentReading::AddNewTexture(drawn, texture);
        texturesByName.insert(name, texture);
    }
    return true;
}

bool BinaryReader::readObjects()
{
    CFrame* frame = drawn.getFrame();
    qint64 count = 0;
    stream >> count;
    if (!ok() || !countFits(count, 1))
        return false;
    for (qint64 i = 0; i < count; ++i) {
        bool present = false;
        stream >> present;
        if (!ok())
            return false;
        if (!present)
            continue;

        qint32 index = 0, kind = 0, noiseScaling = 0;
        bool closed = false, opaque = false, brushCorrection = false, isHandle = false;
        stream >> index >> kind >> closed >> opaque >> brushCorrection;
        QColor fill = readRgba(stream);
        QColor foreground = readRgba(stream);
        if (version >= 10)
            stream >> noiseScaling;
        stream >> isHandle;
        qint32 parentObject = -1, parentVertex = -1;
        if (isHandle)
            stream >> parentObject >> parentVertex;
        if (!ok())
            return false;
        if (version < 11 && kind == C2DMeshRender::KindBrush)
            opaque = false;

        C2DMeshRender* renderer = drawn.renderArea ? drawn.renderArea->getMeshRenderByKind(kind) : nullptr;
        if (!renderer)
            return fail(QObject::tr("The file holds an object of an unknown kind (%1).").arg(kind));
        C2DMesh* object = renderer->createMesh();
        object->isClosed = closed;
        object->isOpaque = opaque;
        object->hasBrushCorrection = brushCorrection;
        object->setPositionNoiseWidthScaling(noiseScaling);
        frame->add(object);
        object->setFillColor(fill);
        object->setForegroundColor(foreground);
        if (renderer->hasDummyNature() && parentObject >= 0 && parentVertex >= 0)
            handleJoins.push_back({object, parentObject, parentVertex});

        qint64 vertexCount = 0;
        stream >> vertexCount;
        int minVertexBytes = 43 + (version >= 12 ? 5 : 0) + (version >= 14 ? 4 : 0);
        if (!ok() || !countFits(vertexCount, minVertexBytes))
            return false;
        for (qint64 v = 0; v < vertexCount; ++v)
            if (!readVertex(object))
                return false;

        qint64 brushCount = 0;
        stream >> brushCount;
        if (!ok() || !countFits(brushCount, 4))
            return false;
        object->clearPendingBrushIndexes();
        for (qint64 b = 0; b < brushCount; ++b) {
            qint32 brushIndex = -1;
            stream >> brushIndex;
            object->addPendingBrushIndex(brushIndex);
        }
        if (!ok())
            return false;
    }
    return true;
}

bool BinaryReader::readVertex(C2DMesh* object)
{
    auto* v = new C2DVertex(object);
    object->addPoint(v);
    float x = 0, y = 0;
    bool line = false, editable = false, hasPen = false;
    stream >> x >> y >> line;
    QColor color = readRgba(stream);
    stream >> editable;
    if (editable) {
        float discarded = 0;
        stream >> discarded >> discarded >> discarded >> discarded;
    }
    stream >> hasPen;
    if (!ok())
        return false;
    v->x = x;
    v->y = y;
    v->isLine = line;
    v->color = color;
    // Vertices stored without a pen (the two of a handle object) stay
    // without one, so that saving the document again writes them alike.
    if (hasPen) {
        v->pen = new CPen();
        if (!v->pen->loadFromDataStream(stream, version) || !ok())
            return fail(QObject::tr("The file is truncated or damaged."));
        v->pen->texture = texturesByName.value(v->pen->textureName);
        if (v->pen->texture)
            v->pen->applyColorToTexture(v->pen->color);
    }
    v->isControlPointsEditables = false;
    object->hasEditableControlPoints = false;

    if (version >= 12) {
        qint32 stampCount = 0;
        stream >> v->isTextureFrozen >> stampCount;
        if (!ok() || !countFits(stampCount, 4))
            return false;
        if (stampCount > 0) {
            QVector<int>& counts = v->editFrozenStampCounts();
            counts.resize(stampCount);
            for (qint32 i = 0; i < stampCount; ++i)
                stream >> counts[i];
        }
        if (!ok())
            return false;
    }

    qint64 keyFrameCount = 0;
    stream >> keyFrameCount;
    if (!ok())
        return false;
    if (keyFrameCount < 0 || keyFrameCount > C2DVertex::MaxFrameCount)
        return fail(QObject::tr("The file holds a vertex with an impossible number of frames."));
    if (keyFramesRead + keyFrameCount > keyFrameBudget)
        return fail(CDrawn::KeyFrameBudgetMessage(keyFrameBudget));
    keyFramesRead += keyFrameCount;

    int recordSize = keyFrameRecordSize(version);
    v->keyframes.clear();
    if (version >= 14)
        return readCompressedKeyFrames(v, keyFrameCount, recordSize);
    if (!countFits(keyFrameCount, recordSize))
        return false;
    return readKeyFrames(v, keyFrameCount, stream);
}

// A block as a data stream writes a byte array (a 32-bit length, all ones
// for a null array, then the bytes) holding what qCompress makes of the
// records: their byte count (32-bit) and the zlib stream.
bool BinaryReader::readCompressedKeyFrames(C2DVertex* v, qint64 count, int recordSize)
{
    quint32 length = 0;
    stream >> length;
    if (!ok())
        return false;
    const qint64 size = length == 0xffffffffu ? 0 : qint64(length);
    if (!countFits(size, 1) || size > INT_MAX)
        return fail(QObject::tr("The file is truncated or damaged."));
    const qint64 expected = count * recordSize;
    if (expected == 0)
        return stream.skipRawData(int(size)) == int(size) || fail(QObject::tr("The file is truncated or damaged."));
    // The stored length is checked against the records the block must hold
    // before anything is allocated for it.
    if (size < 4)
        return fail(QObject::tr("The file is truncated or damaged."));
    uchar header[4];
    if (stream.readRawData(reinterpret_cast<char*>(header), 4) != 4)
        return fail(QObject::tr("The file is truncated or damaged."));
    const quint32 stored =
        (quint32(header[0]) << 24) | (quint32(header[1]) << 16) | (quint32(header[2]) << 8) | quint32(header[3]);
    if (qint64(stored) != expected || expected > size * 1100)
        return fail(QObject::tr("The file is truncated or damaged."));
    if (recordSize != CKeyFrameRecord::Size)
        return fail(QObject::tr("The file is truncated or damaged."));
    std::vector<char>& packed = blocks.nextBuffer();
    packed.resize(size_t(size - 4));
    if (stream.readRawData(packed.data(), int(size - 4)) != int(size - 4))
        return fail(QObject::tr("The file is truncated or damaged."));
    // The keyframes are allocated here, on the reading thread's heap, which
    // grows in large steps backed at once; a worker inflates into them.
    CDocumentReading::SizeKeyFrames(v, int(count));
    heap.grew();
    blocks.submit(v->keyframes.data(), int(count));
    return true;
}

bool BinaryReader::readKeyFrames(C2DVertex* v, qint64 count, QDataStream& in)
{
    // Older files keep no pen state per frame: it comes from the vertex pen
    // (a new pen's values for a vertex without one).
    CPen defaultPen;
    const CPen& pen = v->pen ? *v->pen : defaultPen;
    CDocumentReading::SizeKeyFrames(v, int(count));
    C2DVertexKeyFrame* records = v->keyframes.data();
    for (qint64 i = 0; i < count; ++i) {
        C2DVertexKeyFrame& k = records[i];
        in >> k.x >> k.y >> k.cp1x >> k.cp1y >> k.cp2x >> k.cp2y;
        bool invalid = false;
        if (version >= 3)
            in >> invalid;
        k.invalid = version >= 4 ? invalid : false;
        if (version >= 5)
            in >> k.penWidth;
        else
            k.penWidth = pen.width;
        if (version >= 9) {
            in >> k.penAngle >> k.alpha;
        } else {
            k.penAngle = pen.angle;
            k.alpha = float(pen.color.alphaF());
        }
        if (in.status() != QDataStream::Ok)
            return fail(QObject::tr("The file is truncated or damaged."));
    }
    return true;
}

bool BinaryReader::decompressKeyFrames()
{
    if (!blocks.finish())
        return fail(QObject::tr("The file is truncated or damaged."));
    return true;
}

bool BinaryReader::linkBrushes()
{
    CFrame* frame = drawn.getFrame();
    for (C2DMesh* object : frame->meshes) {
        drawn.linkBrushIndexes(object, object->takePendingBrushIndexes());
        if (!tellSometimes())
            return false;
    }
    return true;
}

bool BinaryReader::loadShownFrame()
{
    for (C2DMesh* object : drawn.getFrame()->meshes) {
        object->loadKeyFrame(drawn.currentFrame, false);
        if (!tellSometimes(unsigned(object->getCount())))
            return false;
    }
    return true;
}

bool BinaryReader::linkHandles()
{
    const bool tied = drawn.tieHandleObjects(handleJoins, 0, [this] { return tellSometimes(); });
    std::vector<CDrawn::HandleJoin>().swap(handleJoins);
    return tied;
}

bool BinaryReader::readGroups()
{
    CFrame* frame = drawn.getFrame();
    qint64 count = 0;
    stream >> count;
    if (!ok() || !countFits(count, 13))
        return false;
    // The index of which groups hold an object is made large enough for
    // every object at once rather than grown, and moved, under the read.
    if (count > 0)
        drawn.expectGroupedObjects(size_t(frame->getCount()));
    for (qint64 i = 0; i < count; ++i) {
        QString name;
        bool locked = false;
        qint64 memberCount = 0;
        stream >> name >> locked >> memberCount;
        if (!ok() || !countFits(memberCount, 8))
            return false;
        auto* group = new C2DMesh(nullptr);
        group->setName(name);
        for (qint64 m = 0; m < memberCount; ++m) {
            qint32 vertexIndex = -1, objectIndex = -1;
            stream >> vertexIndex >> objectIndex;
            if (vertexIndex < 0 || objectIndex < 0 || objectIndex >= frame->getCount())
                continue;
            C2DMesh* object = frame->get(objectIndex);
            if (vertexIndex >= object->getCount())
                continue;
            group->addPoint(object->get(vertexIndex));
            if (!tellSometimes())
                return false;
        }
        group->isLocked = locked;
        group->removeDuplicatedPoints();
        drawn.addGroup(group);
        if (!ok() || !tellSometimes(GroupSteps))
            return false;
    }
    drawn.refreshGroupMembersLockState();

    if (version >= 13) {
        QVector<CGroupTreeListItem> tree = drawn.readGroupTree(&stream, 0);
        if (!ok())
            return false;
        drawn.groupsTree = tree;
    } else {
        drawn.groupsTree.clear();
        for (size_t g = 0; g < drawn.groups.size(); ++g)
            drawn.groupsTree.append(CGroupTreeListItem(qint32(g), false));
    }
    return true;
}

bool BinaryReader::readHeader()
{
    drawn.postEffects = CDrawnPostEffects();
    CDrawnPostEffects& effects = drawn.postEffects;

    stream >> drawn.width >> drawn.height;
    drawn.backgroundColor = readRgba(stream);
    stream >> drawn.targetPath >> drawn.isTargetOnlySelection;
    if (version >= 21)
        stream >> drawn.isGridEnabled;
    if (version >= 22)
        stream >> drawn.snapDivisor;
    if (version >= 21)
        stream >> drawn.gridColor >> drawn.gridLineThickness >> drawn.gridTileSize;

    bool flag = false;
    double value = 0, gamma = 0;
    stream >> flag >> value;
    effects.setIsSaturate(flag);
    effects.setSaturation(float(value));
    stream >> flag >> value >> gamma;
    effects.setIsExposure(flag);
    effects.setExposureValue(float(value));
    effects.setExposureGamma(float(gamma));

    stream >> drawn.frameStart >> drawn.frameEnd >> drawn.frameRate;
    if (version >= 2) {
        stream >> drawn.pngSequenceName >> drawn.pngSequenceFolder;
    } else {
        drawn.pngSequenceName = QString("");
        drawn.pngSequenceFolder = QString("");
        drawn.spriteSheetPath = QString("");
    }
    if (version >= 6) {
        stream >> drawn.spriteSheetPath >> drawn.spriteSheetColumnCount >> drawn.lastAnimationExportKind;
    } else {
        drawn.spriteSheetPath = QString("");
        drawn.spriteSheetColumnCount = 2;
        drawn.lastAnimationExportKind = 0;
    }
    if (!ok())
        return false;
    // A page without area is what a zero-filled file gives: damage.
    if (drawn.width <= 0 || drawn.height <= 0)
        return fail(QObject::tr("The file is truncated or damaged."));
    // The frame range sizes the keyframe arrays; keep it within what a
    // vertex can hold.
    drawn.frameStart = qBound<qint64>(0, drawn.frameStart, C2DVertex::MaxFrameCount - 1);
    drawn.frameEnd = qBound<qint64>(drawn.frameStart, drawn.frameEnd, C2DVertex::MaxFrameCount - 1);
    if (drawn.frameRate < 1)
        drawn.frameRate = 1;

    if (version >= 7) {
        qint32 count = 0;
        stream >> count;
        if (!ok() || !countFits(count, version >= 17 ? 12 : 8))
            return false;
        drawn.keyFrames.clear();
        for (qint32 i = 0; i < count; ++i) {
            CKeyFrame marker;
            stream >> marker.frame;
            if (version >= 17)
                stream >> marker.interpolationType;
            drawn.keyFrames.append(marker);
        }
        if (!ok())
            return false;
    }

    if (version >= 15) {
        qint32 hasAudio = 0;
        stream >> hasAudio;
        if (!ok())
            return false;
        if (hasAudio != 0 && hasAudio != 1)
            return fail(QObject::tr("The file is truncated or damaged."));
        if (hasAudio == 1) {
            QString name;
            float start = 0;
            stream >> name >> start;
            if (!ok())
                return false;
            QString resolved = name;
            if (!name.isEmpty() && name == QFileInfo(name).fileName())
                resolved = QFileInfo(drawn.filePath).absolutePath() + "/" + name;
            drawn.audioFileNameDuringError = resolved;
            drawn.sampleStartPositionDuringFileError = start;
            drawn.hasPendingAudio = true;
        }
    }

    if (version >= 16) {
        stream >> drawn.videoPath >> drawn.videoCodec >> drawn.videoQuality >> drawn.videoAudioRate >>
            drawn.videoAudioBits >> drawn.isVideoSSAA;
        if (!ok())
            return false;
    }

    if (version >= 19) {
        qint32 count = 0;
        stream >> count;
        if (!ok() || !countFits(count, 12))
            return false;
        for (qint32 i = 0; i < count; ++i) {
            QString name;
            qint32 markerCount = 0, groupIndex = -1;
            stream >> name >> markerCount >> groupIndex;
            if (!ok() || !countFits(markerCount, 12))
                return false;
            QVector<CKeyFrame> markers;
            markers.reserve(markerCount);
            for (qint32 m = 0; m < markerCount; ++m) {
                CKeyFrame marker;
                stream >> marker.frame >> marker.interpolationType;
                markers.append(marker);
            }
            if (!ok())
                return false;
            CKeyFrameTrack track(name, markers);
            if (groupIndex >= 0 && size_t(groupIndex) < drawn.groups.size())
                track.group = drawn.groups[size_t(groupIndex)];
            drawn.tracks.append(track);
        }
    }

    if (version >= 20) {
        bool glare = false;
        double bright = 0, blur = 0, mix = 0;
        stream >> glare >> bright >> blur >> mix;
        if (!ok())
            return false;
        effects.setIsGlare(glare);
        effects.setGlareBrightLevel(float(bright));
        effects.setGlareBlurSize(float(blur));
        effects.setGlareMixFactor(float(mix));
    }
    return true;
}

void writeTreeItems(const QVector<CGroupTreeListItem>& items, QDataStream& s)
{
    s << qint64(items.size());
    for (const CGroupTreeListItem& item : items) {
        s << item.index << item.expanded;
        writeTreeItems(item.children, s);
    }
}

QVector<CGroupTreeListItem> readTreeItems(QDataStream& s, unsigned int offset, int depth)
{
    QVector<CGroupTreeListItem> items;
    qint64 count = 0;
    s >> count;
    if (s.status() != QDataStream::Ok)
        return items;
    QIODevice* device = s.device();
    if (count < 0 || depth > MaxTreeDepth || (device && count > device->bytesAvailable() / 13)) {
        s.setStatus(QDataStream::ReadCorruptData);
        return items;
    }
    for (qint64 i = 0; i < count; ++i) {
        CGroupTreeListItem item;
        s >> item.index >> item.expanded;
        if (s.status() != QDataStream::Ok)
            return items;
        // A stored index that names no group stays invalid after the
        // offset, however large the offset.
        const qint64 shifted = qint64(item.index) + qint64(offset);
        item.index = item.index < 0 || shifted > std::numeric_limits<qint32>::max() ? -1 : qint32(shifted);
        item.children = readTreeItems(s, offset, depth + 1);
        if (s.status() != QDataStream::Ok)
            return items;
        items.append(item);
    }
    return items;
}

} // namespace

void CDrawn::writeGroupTree(QVector<CGroupTreeListItem> items, QDataStream* stream)
{
    if (stream)
        writeTreeItems(items, *stream);
}

QVector<CGroupTreeListItem> CDrawn::readGroupTree(QDataStream* stream, unsigned int offset)
{
    if (!stream)
        return {};
    return readTreeItems(*stream, offset, 0);
}

namespace {

// Writes the stream of one document in the newest format, in the sections
// the reader reads: textures, objects with their vertices, groups, then the
// page, the frame range, the markers, the audio, the video and the tracks.
class BinaryWriter
{
public:
    BinaryWriter(CDrawn& drawn, QIODevice& device) : drawn(drawn), device(device), stream(&device) {}

    bool write();

private:
    bool writeTextures();
    bool writeObjects();
    bool writeObject(size_t i, C2DMesh* object, CKeyFrameBlockWriter& blocks);
    bool writeVertex(C2DVertex* v, CKeyFrameBlockWriter& blocks);
    bool writeGroups();
    bool writeHeader();
    void writeAudio();
    void writeTracks();
    bool ok() const { return stream.status() == QDataStream::Ok; }

    // Stored object indices are positions among the objects written, which
    // is how the reader numbers them.
    qint32 writtenIndex(const C2DMesh* object) const { return qint32(written.value(object, -1)); }

    CDrawn& drawn;
    QIODevice& device;
    QDataStream stream;
    std::vector<C2DMesh*> objects;
    QHash<const C2DMesh*, int> written;
};

bool BinaryWriter::write()
{
    if (device.write("VEL22", 5) != 5)
        return false;
    return writeTextures() && writeObjects() && writeGroups() && writeHeader();
}

bool BinaryWriter::writeTextures()
{
    stream << qint64(drawn.textures.size());
    for (CTexture* texture : drawn.textures)
        stream << texture->name << CTexture::SerializeQImageToQString(texture)
               << texture->getPreviewRegularColor();
    return ok();
}

bool BinaryWriter::writeObjects()
{
    if (CFrame* frame = drawn.getFrame())
        objects = frame->meshes;
    for (C2DMesh* object : objects)
        if (object && object->renderer && C2DMeshRender::of(object)->isSerializable() && !written.contains(object))
            written.insert(object, written.size());

    // The keyframe blocks of every vertex written, compressed on worker
    // threads ahead of the writing.
    std::vector<const C2DVertexKeyFrameArray*> animated;
    for (C2DMesh* object : objects)
        if (object && written.contains(object))
            for (C2DVertex* v : object->vertices)
                animated.push_back(&v->keyframes);
    CKeyFrameBlockWriter blocks(std::move(animated));
    CWriteBehind writeBehind(device);

    stream << qint64(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        C2DMesh* object = objects[i];
        const bool present = object && written.contains(object);
        stream << present;
        if (!present)
            continue;
        if (!writeObject(i, object, blocks))
            return false;
        writeBehind.written();
    }
    return ok();
}

bool BinaryWriter::writeObject(size_t i, C2DMesh* object, CKeyFrameBlockWriter& blocks)
{
    stream << qint32(i) << qint32(object->kind) << object->isClosed << object->isOpaque
           << object->hasBrushCorrection;
    writeRgba(stream, object->fillColor());
    writeRgba(stream, object->foregroundColor());
    stream << qint32(object->positionNoiseWidthScaling());
    const bool isHandle = object->renderer->hasDummyNature();
    stream << isHandle;
    if (isHandle) {
        C2DVertex* driven = object->wichVertexIsFollowingMe();
        const qint32 parentIndex = driven && driven->owner ? writtenIndex(driven->owner) : -1;
        stream << parentIndex << qint32(parentIndex >= 0 ? driven->getIndex() : -1);
    }

    stream << qint64(object->vertices.size());
    for (C2DVertex* v : object->vertices)
        if (!writeVertex(v, blocks))
            return false;

    stream << qint64(object->brushes().size());
    for (C2DMesh* brush : object->brushes())
        stream << writtenIndex(brush);
    return true;
}

bool BinaryWriter::writeVertex(C2DVertex* v, CKeyFrameBlockWriter& blocks)
{
    stream << v->x << v->y << v->isLine;
    writeRgba(stream, v->color);
    stream << v->isControlPointsEditables;
    if (v->isControlPointsEditables)
        stream << v->cp1x << v->cp1y << v->cp2x << v->cp2y;
    stream << bool(v->pen != nullptr);
    if (v->pen)
        v->pen->saveToDataStream(stream, CDrawn::FormatVersion);
    stream << v->isTextureFrozen << qint32(v->frozenStampCounts().size());
    for (int stamps : v->frozenStampCounts())
        stream << qint32(stamps);
    stream << qint64(v->keyframes.size());
    return blocks.writeNext(stream);
}

bool BinaryWriter::writeGroups()
{
    stream << qint64(drawn.groups.size());
    for (C2DMesh* group : drawn.groups) {
        stream << group->name() << group->isLocked << qint64(group->vertices.size());
        for (C2DVertex* v : group->vertices) {
            const qint32 objectIndex = v && v->owner ? writtenIndex(v->owner) : -1;
            stream << qint32(objectIndex >= 0 ? v->getIndex() : -1) << objectIndex;
        }
    }
    drawn.writeGroupTree(drawn.currentGroupsTree(), &stream);
    return ok();
}

bool BinaryWriter::writeHeader()
{
    const CDrawnPostEffects& effects = drawn.postEffects;
    stream << drawn.width << drawn.height;
    writeRgba(stream, drawn.backgroundColor);
    stream << drawn.targetPath << drawn.isTargetOnlySelection << drawn.isGridEnabled << drawn.snapDivisor
           << drawn.gridColor << drawn.gridLineThickness << drawn.gridTileSize;
    stream << effects.getIsSaturate() << double(effects.getSaturation());
    stream << effects.getIsExposure() << double(effects.getExposureValue()) << double(effects.getExposureGamma());
    stream << drawn.frameStart << drawn.frameEnd << drawn.frameRate;
    stream << drawn.pngSequenceName << drawn.pngSequenceFolder << drawn.spriteSheetPath
           << drawn.spriteSheetColumnCount << drawn.lastAnimationExportKind;

    stream << qint32(drawn.keyFrames.size());
    for (const CKeyFrame& marker : drawn.keyFrames)
        stream << marker.frame << marker.interpolationType;

    writeAudio();
    stream << drawn.videoPath << drawn.videoCodec << drawn.videoQuality << drawn.videoAudioRate
           << drawn.videoAudioBits << drawn.isVideoSSAA;
    writeTracks();

    stream << effects.getIsGlare() << double(effects.getGlareBrightLevel()) << double(effects.getGlareBlurSize())
           << double(effects.getGlareMixFactor());
    return ok();
}

// The audio file is stored by its name alone when it sits beside the
// document, by its full path otherwise.
void BinaryWriter::writeAudio()
{
    if (!drawn.audioSample) {
        stream << qint32(0);
        return;
    }
    const QFileInfo audio(drawn.audioSample->getFilename());
    const QFileInfo document(drawn.filePath);
    const QString stored = audio.absoluteDir() == document.absoluteDir() ? audio.fileName() : audio.absoluteFilePath();
    float start = 0;
    if (CAudioSampleViewer* viewer = drawn.getAudioViewer())
        start = viewer->getSampleStartPosition();
    stream << qint32(1) << stored << start;
}

void BinaryWriter::writeTracks()
{
    const std::vector<C2DMesh*>& groups = drawn.groups;
    stream << qint32(drawn.tracks.size());
    for (const CKeyFrameTrack& track : drawn.tracks) {
        auto at = std::find(groups.begin(), groups.end(), track.group);
        const qint32 groupIndex = track.group && at != groups.end() ? qint32(at - groups.begin()) : -1;
        stream << track.name << qint32(track.keyframes.size()) << groupIndex;
        for (const CKeyFrame& marker : track.keyframes)
            stream << marker.frame << marker.interpolationType;
    }
}

} // namespace

bool CDrawn::writeBinary(QIODevice& device)
{
    return BinaryWriter(*this, device).write();
}

bool CDrawn::saveBinary()
{
    CSaveFileSet file;
    file.add(filePath, [this](QIODevice& device) { return writeBinary(device); });
    if (file.save())
        return true;
    lastError = file.errorString();
    return false;
}

namespace {

// True when the text may hold a document: its first character after a
// byte-order mark and white space opens an object.
bool opensAnObject(QIODevice& device)
{
    QByteArray head = device.peek(4096);
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    for (const char c : head)
        if (!std::isspace(static_cast<unsigned char>(c)))
            return c == '{';
    return true;
}

// Reads the device to its end counting what the parse of its text would
// hold.
qint64 textParseBytes(QIODevice& device)
{
    CDocumentReading::TextParseWeight weight;
    QByteArray chunk;
    while (!(chunk = device.read(1 << 20)).isEmpty())
        weight.add(chunk.constData(), chunk.size());
    return weight.bytes();
}

} // namespace

bool CDrawn::readDocumentContent(QIODevice& device, const QString& path)
{
    // A damaged file's repeated complaints are counted, not written.
    const CLogRepeats::Read logged;
    lastError.clear();
    CDocumentReading::SetLastWeighIn(0);
    filePath = path;
    isAudioError = false;
    hasPendingAudio = false;
    lastReadWasText = false;

    QByteArray head = device.read(5);
    int zero = head.indexOf('\0');
    QString marker = QString::fromLatin1(zero >= 0 ? head.left(zero) : head);

    if (!marker.startsWith("VEL")) {
        lastReadWasText = true;
        if (!device.seek(0) || device.size() > MaxTextDocumentBytes) {
            lastError = tr("The file is not a Velumina document.");
            return false;
        }
        // A text that opens no object is refused before it is read in full.
        if (!opensAnObject(device)) {
            noteTextWithoutObject(device);
            lastError = tr("The file is not a Velumina document.");
            return false;
        }
        // The text is weighed before it is parsed: the parse holds every
        // value of it at once.
        const qint64 parse = textParseBytes(device);
        if (!readBudget.fits(parse)) {
            lastError = readBudget.refusal(tr("Reading this text document"), parse);
            return false;
        }
        if (!device.seek(0)) {
            lastError = tr("The file is truncated or damaged.");
            return false;
        }
        QTextStream text(&device);
        text.setCodec("UTF-8");
        bool ok = setContentAsText(text.readAll(), true, parse);
        if (!ok && lastError.isEmpty())
            lastError = tr("The file is not a Velumina document.");
        if (ok && tracks.isEmpty())
            tracks.append(CKeyFrameTrack("Default", keyFrames));
        return ok;
    }

    bool isNumber = false;
    int version = QString(marker).remove("VEL").toInt(&isNumber);
    if (!isNumber)
        version = 1;
    if (version > FormatVersion) {
        lastError = tr("The file was written by a newer version of Velumina (format %1).").arg(version);
        return false;
    }
    if (version < 1) {
        lastError = tr("The file is not a Velumina document.");
        return false;
    }

    tracks.clear();
    keyFrames.clear();
    BinaryReader reader(*this, device, version);
    if (!reader.read()) {
        lastError = reader.error;
        qWarning() << "CDrawn::loadBinary()" << path << lastError;
        return false;
    }
    if (tracks.isEmpty())
        tracks.append(CKeyFrameTrack("Default", keyFrames));
    currentTrackIndex = 0;
    return true;
}
