// Files that would cost more memory than there is: they are refused before
// anything large is allocated, or fail to open when memory runs out, and the
// open document stays as it was. Saving reports why a write failed.
#include "CraftedRecords.h"
#include "DocumentFixture.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <malloc.h>
#include <sys/resource.h>

#include <functional>

#include "document/CDrawn.h"
#include "document/CDrawnCommit.h"
#include "document/CMemoryBudget.h"
#include "document/CParkedKeyFrames.h"
#include "document/CResolution.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CTexture.h"
#include "platform/GlibcHeap.h"
#include "renderers/C2DMeshRender.h"
#include "support/FileSizeLimit.h"
#include "support/MachineMemory.h"
#include "support/PeakGrowth.h"
#include "support/ProgramLog.h"
#include "support/TestPaths.h"
#include "support/ZeroPng.h"

namespace {

// Address space the process uses now, in bytes.
qint64 addressSpaceInUse()
{
    return processStatusBytes("VmSize:");
}

// Lets the process grow by only `headroom` bytes while it lives, as a
// machine with little free memory (or a ulimit -v) would.
class AddressSpaceLimit
{
public:
    explicit AddressSpaceLimit(qint64 headroom)
    {
        getrlimit(RLIMIT_AS, &saved);
        rlimit limit = saved;
        limit.rlim_cur = rlim_t(addressSpaceInUse() + headroom);
        applied = setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &saved); }
    bool applied = false;

private:
    rlimit saved{};
};

// A block of `count` keyframe records of zeros, compressed as the writer
// stores keyframes.
QByteArray zeroKeyFrameBlock(qint64 count)
{
    return qCompress(QByteArray(int(count * 73), '\0'), 9);
}

// Where the texture block of a saved document ends; `count` is given the
// number of textures it holds.
int texturesEnd(const QByteArray& document, qint64* count = nullptr)
{
    QDataStream in(document.mid(5));
    qint64 textures = 0;
    in >> textures;
    for (qint64 i = 0; i < textures; ++i) {
        QString name, image;
        bool regular = false;
        in >> name >> image >> regular;
    }
    if (count)
        *count = textures;
    return 5 + int(in.device()->pos());
}

// The document `emptyDocument` (as saved, without objects) with one pen
// object whose vertices each declare `keyframes` keyframes stored in `block`.
QByteArray withAnimatedObject(const QByteArray& emptyDocument, int vertices, qint64 keyframes, const QByteArray& block)
{
    const qint64 objectsAt = texturesEnd(emptyDocument);
    QDataStream in(emptyDocument.mid(int(objectsAt)));
    qint64 objectCount = -1;
    in >> objectCount;
    EXPECT_EQ(objectCount, 0);
    const qint64 tailAt = objectsAt + in.device()->pos();

    QByteArray objects;
    QDataStream s(&objects, QIODevice::WriteOnly);
    s << qint64(1) << true << qint32(0) << qint32(100) << true << true << false;
    for (int i = 0; i < 9; ++i)
        s << qint32(255);
    s << false << qint64(vertices);
    for (int v = 0; v < vertices; ++v) {
        s << double(10 * v) << 20.0 << false;
        for (int i = 0; i < 4; ++i)
            s << qint32(255);
        s << false << false << false << qint32(0) << qint64(keyframes) << block;
    }
    s << qint64(0);
    return emptyDocument.left(int(objectsAt)) + objects + emptyDocument.mid(int(tailAt));
}

bool writeFile(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class MemoryLimits : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        emptyDocument = saveTo(path("empty.vel"));
        addPenObject({{1, 2}, {3, 4}, {5, 6}});
        current = saveTo(path("current.vel"));
    }

    // The open document is still the one saved in SetUp.
    void expectDocumentKept()
    {
        EXPECT_EQ(drawn->filePath, path("current.vel"));
        ASSERT_EQ(drawn->getFrame()->getCount(), 1);
        EXPECT_EQ(drawn->getFrame()->get(0)->getCount(), 3);
        QByteArray now = saveTo(path("again.vel"));
        EXPECT_EQ(now.size(), current.size());
        drawn->filePath = path("current.vel");
    }

    QByteArray emptyDocument;
    QByteArray current;
};

TEST_F(MemoryLimits, KeyframesBeyondTheBudgetAreRefusedBeforeTheyAreUnpacked)
{
    // 15 MB of well-formed file that would unpack to 60 million keyframes
    // (2.4 GB in memory).
    const QByteArray block = zeroKeyFrameBlock(1000000);
    ASSERT_TRUE(writeFile(path("huge.vel"), withAnimatedObject(emptyDocument, 60, 1000000, block)));
    {
        // The refusal comes before the keyframes of the first vertices are
        // allocated, not once the budget is used up.
        PeakGrowth peak;
        ASSERT_TRUE(peak.applied);
        EXPECT_FALSE(drawn->load(path("huge.vel"), true));
        EXPECT_LT(peak.bytes(), qint64(300) << 20);
    }
    EXPECT_TRUE(drawn->getLastError().contains("more animation data")) << qPrintable(drawn->getLastError());
    expectDocumentKept();
    EXPECT_FALSE(drawn->load(path("huge.vel"), false));
    expectDocumentKept();
}

TEST_F(MemoryLimits, TheBudgetIsTheDocumentCapOrHalfThePhysicalMemory)
{
    const qint64 saved = CDrawn::MaxKeyFramesPerDocument;
    EXPECT_LE(CDrawn::KeyFrameBudget(), saved);
    CDrawn::MaxKeyFramesPerDocument = 100;
    const QByteArray block = zeroKeyFrameBlock(50);
    ASSERT_TRUE(writeFile(path("at.vel"), withAnimatedObject(emptyDocument, 2, 50, block)));
    ASSERT_TRUE(writeFile(path("over.vel"), withAnimatedObject(emptyDocument, 3, 50, block)));
    EXPECT_FALSE(drawn->load(path("over.vel"), true));
    expectDocumentKept();
    EXPECT_TRUE(drawn->load(path("at.vel"), true)) << qPrintable(drawn->getLastError());
    CDrawn::MaxKeyFramesPerDocument = saved;
    ASSERT_EQ(drawn->getFrame()->getCount(), 1);
    EXPECT_EQ(drawn->getFrame()->get(0)->get(1)->keyframes.size(), 50);
}

TEST_F(MemoryLimits, TheKeyframesAFileDeclaresAreCountedExactlyInEveryFormat)
{
    // A budget of exactly the keyframes a file holds opens it; one fewer
    // refuses it. Files of every format, with and without pens, handles,
    // stamps and compressed blocks.
    const qint64 saved = CDrawn::MaxKeyFramesPerDocument;
    QStringList files;
    for (const char* name : {"doc_v1.vel", "doc_v8.vel", "doc_v10.vel", "doc_v11.vel", "doc_v13.vel", "doc_v18.vel",
                             "doc_v19.vel", "doc_v21.vel", "doc_bad_links.vel"})
        files << testDataPath(name);
    files << fuzzInputs("corpus/binary").filter("many_objects");
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        CDrawn::MaxKeyFramesPerDocument = saved;
        ASSERT_TRUE(drawn->load(file, true)) << qPrintable(drawn->getLastError());
        qint64 held = 0;
        for (C2DMesh* object : drawn->getFrame()->meshes)
            for (C2DVertex* v : object->vertices)
                held += v->keyframes.size();
        ASSERT_GT(held, 0);
        CDrawn::MaxKeyFramesPerDocument = held;
        EXPECT_TRUE(drawn->load(file, true)) << qPrintable(drawn->getLastError());
        CDrawn::MaxKeyFramesPerDocument = held - 1;
        EXPECT_FALSE(drawn->load(file, true));
        EXPECT_TRUE(drawn->getLastError().contains("more animation data")) << qPrintable(drawn->getLastError());
    }
    CDrawn::MaxKeyFramesPerDocument = saved;
}

TEST_F(MemoryLimits, RunningOutOfMemoryFailsTheOpenAndKeepsTheDocument)
{
#if defined(VELUMINA_SANITIZED_HEAP)
    GTEST_SKIP() << "the address checker's heap ends the process where the system's heap fails an allocation";
#endif
    // 5 million keyframes (200 MB) are within the budget, but the process
    // may grow by 64 MB only.
    const QByteArray file = withAnimatedObject(emptyDocument, 50, 100000, zeroKeyFrameBlock(100000));
    ASSERT_TRUE(writeFile(path("big.vel"), file));
    {
        AddressSpaceLimit limit(64 << 20);
        ASSERT_TRUE(limit.applied);
        EXPECT_FALSE(drawn->load(path("big.vel"), true));
    }
    EXPECT_TRUE(drawn->getLastError().contains("not enough memory")) << qPrintable(drawn->getLastError());
    expectDocumentKept();
    // With the memory back, the same file opens.
    EXPECT_TRUE(drawn->load(path("big.vel"), true)) << qPrintable(drawn->getLastError());
    EXPECT_EQ(drawn->getFrame()->get(0)->getCount(), 50);
}

TEST_F(MemoryLimits, ALargeFileThatIsNoDocumentIsRefusedWithoutReadingIt)
{
    QFile big(path("z.vel"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(qint64(750) << 20));
    big.close();
    {
        AddressSpaceLimit limit(256 << 20);
        ASSERT_TRUE(limit.applied);
        EXPECT_FALSE(drawn->load(path("z.vel"), true));
    }
    EXPECT_EQ(drawn->getLastError(), "The file is not a Velumina document.");
    expectDocumentKept();
}

TEST_F(MemoryLimits, APageWithoutAreaIsDamage)
{
    const QByteArray zeros(4096, '\0');
    const QList<QByteArray> files = {
        QByteArray("VEL22") + zeros,
        QByteArray(R"({"drawn_version": 102, "drawn_width": 0, "drawn_height": 600, "frames_data": []})"),
        QByteArray(R"({"drawn_version": 102, "drawn_width": 800, "drawn_height": -5, "frames_data": []})"),
    };
    for (const QByteArray& bytes : files) {
        ASSERT_TRUE(writeFile(path("flat.vel"), bytes));
        EXPECT_FALSE(drawn->load(path("flat.vel"), true)) << bytes.left(60).constData();
        EXPECT_EQ(drawn->getLastError(), "The file is truncated or damaged.");
        expectDocumentKept();
    }
}

TEST_F(MemoryLimits, ReopeningALargeDocumentNeedsNoRoomForTwo)
{
    // As on a computer whose available memory is short of four such
    // documents (on a roomier one the keyframes are not parked).
    struct TightMemory {
        TightMemory() { CParkedKeyFrames::ThresholdOverride = CParkedKeyFrames::MinimumBytes; }
        ~TightMemory() { CParkedKeyFrames::ThresholdOverride = 0; }
    } tight;
    // 40 vertices of 60,000 keyframes: 2.4 million keyframes, some 96 MB.
    constexpr int frames = 60000;
    C2DMesh* object = addPenObject({});
    for (int i = 0; i < 40; ++i) {
        C2DVertex* v = object->addPoint(float(i), float(2 * i), nullptr, -1);
        v->keyframes.resize(frames);
        for (int f = 0; f < frames; ++f) {
            v->keyframes[f].x = float(i + f % 97);
            v->keyframes[f].y = float(f / 97);
        }
    }
    drawn->frameEnd = frames - 1;
    const qint64 keyframeBytes = qint64(40) * frames * qint64(sizeof(C2DVertexKeyFrame));
    const QByteArray large = saveTo(path("large.vel"));
    QByteArray damaged = large.left(large.size() * 3 / 5);
    ASSERT_TRUE(writeFile(path("damaged.vel"), damaged));
    drawn->newDrawn(CResolution("", 640, 480, 0), Qt::white);
    qint64 base = 0;
    {
        PeakGrowth reset;
        base = peakResident();
    }

    qint64 opened = 0;
    {
        PeakGrowth peak;
        ASSERT_TRUE(peak.applied);
        ASSERT_TRUE(drawn->load(path("large.vel"), true)) << qPrintable(drawn->getLastError());
        opened = peakResident() - base;
    }
    for (const char* file : {"large.vel", "damaged.vel"}) {
        SCOPED_TRACE(file);
        // An undo snapshot shares the keyframes with the document.
        drawn->commit();
        PeakGrowth peak;
        const bool read = drawn->load(path(file), true);
        EXPECT_EQ(read, QString(file) == "large.vel");
        // Less than the open's peak plus a second copy of the keyframes,
        // which holding both documents at once costs.
        EXPECT_LT(peakResident() - base, opened + keyframeBytes);
        // A snapshot kept through a failed read is whole too.
        const QList<CDrawnCommit*> snapshots = drawn->getChanges();
        if (!read) {
            ASSERT_EQ(snapshots.size(), 1);
            const std::vector<C2DVertex*>& kept = snapshots[0]->objects.at(1)->vertices;
            const std::vector<C2DVertex*>& now = drawn->getFrame()->get(1)->vertices;
            ASSERT_EQ(kept.size(), now.size());
            for (size_t i = 0; i < kept.size(); ++i)
                EXPECT_EQ(kept[i]->keyframes, now[i]->keyframes);
        }
        // Whether the file was read or not, the document is the large one.
        EXPECT_EQ(saveTo(path("again.vel")), large);
    }
}

// A still document visited at frame 40 holds 41 keyframes per vertex, one
// standing for all inside the vertex: the budget counts them as the single
// keyframe they cost, and parking leaves them where they are. A vertex with
// a block counts, and is parked and put back, as before.
TEST_F(MemoryLimits, KeyframesStandingForEqualOnesCostNothingBeyondTheirVertex)
{
    for (int o = 0; o < 20; ++o)
        addPenObject({{float(o), 0}, {float(o), 5}, {float(o) + 2, 9}});
    const std::vector<C2DMesh*>& objects = drawn->getFrame()->meshes;
    const qint64 still = CMemoryBudget::ObjectsWithKeyFramesBytes(objects);
    for (C2DMesh* object : objects) {
        object->saveKeyFrame(0);
        object->loadKeyFrame(40, false);
    }
    EXPECT_EQ(CMemoryBudget::ObjectsWithKeyFramesBytes(objects), still);

    C2DVertex* animated = objects[3]->get(1);
    animated->keyframes[20].x = 7;
    ASSERT_TRUE(animated->keyframes.hasBlock());
    EXPECT_EQ(CMemoryBudget::ObjectsWithKeyFramesBytes(objects), still + CMemoryBudget::KeyFrameBytes(41));

    std::vector<C2DVertexKeyFrameArray> before;
    for (C2DMesh* object : objects)
        for (C2DVertex* v : object->vertices)
            before.push_back(v->keyframes);
    CParkedKeyFrames parked(objects, 1);
    EXPECT_EQ(parked.parkedKeyFrames(), 41);
    EXPECT_TRUE(animated->keyframes.isEmpty());
    EXPECT_TRUE(objects[0]->get(0)->keyframes.isRepeated());
    parked.restore();
    size_t i = 0;
    for (C2DMesh* object : objects)
        for (C2DVertex* v : object->vertices)
            EXPECT_TRUE(v->keyframes == before[i++]);
    EXPECT_FLOAT_EQ(animated->keyframes.at(20).x, 7);
}

TEST_F(MemoryLimits, AFailedWriteReportsItsOwnCauseAndKeepsTheOldFile)
{
    // Enough keyframes of noise that the stream overflows the write buffer.
    C2DMesh* object = drawn->getFrame()->get(0);
    QRandomGenerator random(7);
    for (C2DVertex* v : object->vertices) {
        v->keyframes.resize(3000);
        for (C2DVertexKeyFrame& k : v->keyframes)
            k.x = float(random.generateDouble());
    }
    bool saved_ok = true;
    {
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.applied);
        saved_ok = drawn->save();
    }

    EXPECT_FALSE(saved_ok);
    // The system's reason (here "File too large"; "No space left on device"
    // on a full disk), not the cancellation that followed it.
    EXPECT_TRUE(drawn->getLastError().contains("File too large")) << qPrintable(drawn->getLastError());
    EXPECT_FALSE(drawn->getLastError().contains("cancel", Qt::CaseInsensitive));
    EXPECT_EQ(readAll(path("current.vel")), current);
}

// ---------------------------------------------------------------------------
// One budget for the whole document: what a file brings is weighed, from
// its headers and counts, together with what the document holds against
// the memory left once the undo history's and the canvas's shares are kept.

namespace {

// The pictures' texts as the writer stores them.
QStringList hexTexts(const QList<QByteArray>& pictures)
{
    QStringList texts;
    for (const QByteArray& picture : pictures)
        texts << QString::fromLatin1(picture.toHex());
    return texts;
}

// The document `emptyDocument` with a texture of each picture text added to
// its texture block.
QByteArray withTextureTexts(const QByteArray& emptyDocument, const QStringList& texts)
{
    qint64 textures = 0;
    const int end = texturesEnd(emptyDocument, &textures);
    QByteArray added;
    QDataStream s(&added, QIODevice::WriteOnly);
    s << qint64(textures + texts.size());
    added += emptyDocument.mid(5 + 8, end - 5 - 8);
    QDataStream more(&added, QIODevice::Append);
    for (int i = 0; i < texts.size(); ++i)
        more << QString("picture%1").arg(i) << texts[i] << false;
    return emptyDocument.left(5) + added + emptyDocument.mid(end);
}

QByteArray withTextures(const QByteArray& emptyDocument, const QList<QByteArray>& pictures)
{
    return withTextureTexts(emptyDocument, hexTexts(pictures));
}

// A legacy text document of these picture texts and no objects.
QByteArray textWithTextureTexts(const QStringList& texts)
{
    QByteArray text = R"({"drawn_version": 102, "frames_data": [{"objs_data": []}], "texture_data": [)";
    for (int i = 0; i < texts.size(); ++i) {
        QString data = texts[i];
        data.replace("\\", "\\\\").replace("\"", "\\\"");
        text += (i ? "," : "") + QByteArray(R"({"name": "picture)") + QByteArray::number(i) + R"(", "data": ")" +
                data.toUtf8() + "\"}";
    }
    return text + "]}";
}

QByteArray textWithTextures(const QList<QByteArray>& pictures)
{
    return textWithTextureTexts(hexTexts(pictures));
}

// Sets the memory budget for one test.
class BudgetOf
{
public:
    explicit BudgetOf(qint64 mebibytes) { CMemoryBudget::TestBytes = mebibytes << 20; }
    ~BudgetOf() { CMemoryBudget::TestBytes = 0; }
};

struct TextureCase
{
    const char* what;
    QVector<int> sides;
    bool text;
    qint64 budgetMiB;
    bool opens;
};

} // namespace

class TextureBudget : public MemoryLimits, public ::testing::WithParamInterface<TextureCase>
{
};

TEST_P(TextureBudget, PicturesAreWeighedFromTheirHeadersBeforeTheyAreDecoded)
{
    const TextureCase& c = GetParam();
    QList<QByteArray> pictures;
    for (int side : c.sides)
        pictures << zeroPng(side, side);
    const QByteArray file = c.text ? textWithTextures(pictures) : withTextures(emptyDocument, pictures);
    ASSERT_LT(file.size(), 12 << 20);
    ASSERT_TRUE(writeFile(path("pictures.vel"), file));
    const size_t texturesBefore = drawn->textures.size();

    const BudgetOf budget(c.budgetMiB);
    PeakGrowth peak;
    ASSERT_TRUE(peak.applied);
    const bool opened = drawn->load(path("pictures.vel"), true);
    EXPECT_EQ(opened, c.opens) << qPrintable(drawn->getLastError());
    if (!c.opens) {
        // Nothing of the pictures was decoded: the read costs about the
        // file's own size.
        EXPECT_LT(peak.bytes(), qint64(64) << 20);
        const QString why = drawn->getLastError();
        EXPECT_TRUE(why.contains("would need about") && why.contains("MB for one document")) << qPrintable(why);
        EXPECT_EQ(drawn->textures.size(), texturesBefore);
        expectDocumentKept();
        return;
    }
    int found = 0;
    for (const CTexture* texture : drawn->textures)
        if (texture->name.startsWith("picture")) {
            EXPECT_EQ(texture->width(), c.sides[found]);
            found++;
        }
    EXPECT_EQ(found, c.sides.size());
}

INSTANTIATE_TEST_SUITE_P(
    Documents, TextureBudget,
    ::testing::Values(TextureCase{"one picture of 8192 a side", {8192}, false, 1024, false},
                      TextureCase{"the same in the text form", {8192}, true, 1024, false},
                      TextureCase{"ten pictures of 1024 a side", QVector<int>(10, 1024), false, 256, false},
                      TextureCase{"ten in the text form", QVector<int>(10, 1024), true, 256, false},
                      TextureCase{"one picture of 1024 a side", {1024}, false, 256, true},
                      TextureCase{"one in the text form", {1024}, true, 256, true},
                      TextureCase{"two of 1024 a side", {1024, 1024}, false, 256, true}));

TEST_F(MemoryLimits, ATextDocumentIsWeighedBeforeItIsParsed)
{
    // 20 MB of text holding an array of ten million zeros: its parse would
    // hold some 400 MB.
    QByteArray zeros(20 << 20, ',');
    for (int i = 0; i < zeros.size(); i += 2)
        zeros[i] = '0';
    zeros.replace(0, 6, "{\"a\":[");
    zeros[zeros.size() - 2] = ']';
    zeros[zeros.size() - 1] = '}';
    ASSERT_TRUE(writeFile(path("zeros.vel"), zeros));
    {
        const BudgetOf budget(256);
        PeakGrowth peak;
        ASSERT_TRUE(peak.applied);
        EXPECT_FALSE(drawn->load(path("zeros.vel"), true));
        EXPECT_LT(peak.bytes(), qint64(48) << 20);
        EXPECT_TRUE(drawn->getLastError().contains("Reading this text document would need about"))
            << qPrintable(drawn->getLastError());
        expectDocumentKept();
        // A text document of a usual size opens within the same budget.
        EXPECT_TRUE(drawn->load(testDataPath("legacy_v102.vel"), true)) << qPrintable(drawn->getLastError());
    }
}

TEST_F(MemoryLimits, AnImportIsWeighedWithWhatTheDocumentHolds)
{
    // A document of a million keyframes (40 MB): the budget leaves room for
    // it once, not for it and an import of itself.
    const QByteArray animated = withAnimatedObject(emptyDocument, 50, 20000, zeroKeyFrameBlock(20000));
    ASSERT_TRUE(writeFile(path("animated.vel"), animated));
    const BudgetOf budget(96);
    ASSERT_TRUE(drawn->load(path("animated.vel"), true)) << qPrintable(drawn->getLastError());
    const QByteArray opened = saveTo(path("opened.vel"));
    EXPECT_FALSE(drawn->load(path("animated.vel"), false));
    const QString why = drawn->getLastError();
    EXPECT_TRUE(why.contains("of which the open document already takes")) << qPrintable(why);
    EXPECT_EQ(saveTo(path("after.vel")).size(), opened.size());
    EXPECT_EQ(drawn->getFrame()->getCount(), 1);
    // Opening it again replaces the document: it fits as before.
    EXPECT_TRUE(drawn->load(path("animated.vel"), true)) << qPrintable(drawn->getLastError());
}

// ---------------------------------------------------------------------------
// Files made to get past the weigh-in. What is weighed is what the readers
// make: a texture text is read whole or not at all, and every object,
// vertex, texture and group a file brings is counted before it is made. On
// a machine of the size each case gives, no such file takes the program
// past its memory budget: it opens within it or is refused with the reason.

namespace {

// `count` copies of `entry`, joined by commas.
QByteArray repeated(const QByteArray& entry, int count)
{
    QByteArray out;
    out.reserve((entry.size() + 1) * count);
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ',';
        out += entry;
    }
    return out;
}

// A text document of one pen object with these points.
QByteArray textWithPoints(const QByteArray& points, int version = 102)
{
    return R"({"drawn_version": )" + QByteArray::number(version) +
           R"(, "frames_data": [{"objs_data": [{"obj_kind": 100, "obj_points": [)" + points + "]}]}]}";
}

// The document `emptyDocument` with `count` groups of no name and no members.
QByteArray withEmptyGroups(const QByteArray& emptyDocument, int count)
{
    const int objectsAt = texturesEnd(emptyDocument);
    QDataStream in(emptyDocument.mid(objectsAt));
    qint64 objects = -1, groups = -1;
    in >> objects >> groups;
    EXPECT_EQ(objects, 0);
    EXPECT_EQ(groups, 0);
    const int tailAt = objectsAt + int(in.device()->pos());
    QByteArray added;
    QDataStream s(&added, QIODevice::WriteOnly);
    s << qint64(0) << qint64(count);
    for (int i = 0; i < count; ++i)
        s << QString() << false << qint64(0);
    return emptyDocument.left(objectsAt) + added + emptyDocument.mid(tailAt);
}

// Each picture text with `prefix` in front.
QStringList prefixed(const QString& prefix, const QList<QByteArray>& pictures)
{
    QStringList texts;
    for (const QString& text : hexTexts(pictures))
        texts << prefix + text;
    return texts;
}

QList<QByteArray> tenLargePictures()
{
    return QList<QByteArray>() << QVector<QByteArray>(10, zeroPng(8192, 8192)).toList();
}

// A document of one pen object and `count` handle objects naming it.
QByteArray handleObjects(const QByteArray& empty, int count)
{
    CraftedRecords records;
    records.object(C2DMeshRender::KindPen, false, 3);
    for (int i = 0; i < count; ++i)
        records.object(C2DMeshRender::KindHandle, true);
    return records.in(empty);
}

struct CraftedFile
{
    const char* what;
    qint64 machineMiB;
    std::function<QByteArray(const QByteArray& emptyDocument)> make;
    // Where the file opens: the side of every picture it brings (0 when it
    // brings them without one). Where it is refused: -1.
    int pictureSide;
};

void PrintTo(const CraftedFile& c, std::ostream* out)
{
    *out << c.what;
}

} // namespace

class CraftedFiles : public MemoryLimits, public ::testing::WithParamInterface<CraftedFile>
{
};

TEST_P(CraftedFiles, StayWithinTheBudgetOfTheMachine)
{
    const CraftedFile& c = GetParam();
    const QByteArray file = c.make(emptyDocument);
    ASSERT_LT(file.size(), 32 << 20);
    ASSERT_TRUE(writeFile(path("crafted.vel"), file));

    const MachineMemory machine(c.machineMiB << 20);
    const qint64 budget = CMemoryBudget::Bytes();
    ASSERT_EQ(budget, (c.machineMiB << 20) / 2);
    bool opened = false;
    {
        PeakGrowth peak;
        ASSERT_TRUE(peak.applied);
#if !defined(VELUMINA_SANITIZED_HEAP)
        // Should the weigh-in miss, the read fails on this limit rather than
        // taking the test machine's memory.
        AddressSpaceLimit limit(budget + (qint64(1) << 30));
        ASSERT_TRUE(limit.applied);
#endif
        opened = drawn->load(path("crafted.vel"), true);
        EXPECT_LT(peak.bytes(), budget);
    }
    EXPECT_EQ(opened, c.pictureSide >= 0) << qPrintable(drawn->getLastError());
    if (!opened) {
        const QString why = drawn->getLastError();
        EXPECT_TRUE(why.contains("would need about") && why.contains("MB for one document")) << qPrintable(why);
        expectDocumentKept();
        return;
    }
    for (const CTexture* texture : drawn->textures) {
        if (texture->name.startsWith("picture")) {
            EXPECT_EQ(texture->width(), c.pictureSide) << qPrintable(texture->name);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, CraftedFiles,
    ::testing::Values(
        // Texture texts: the decoder skips what is not a hexadecimal digit,
        // and the weigh-in reads the header from the digits it takes,
        // wherever they stand in the text.
        CraftedFile{"ten 8192-px pictures whose texts start with 48 spaces", 2048,
                    [](const QByteArray& empty) {
                        return withTextureTexts(empty, prefixed(QString(48, ' '), tenLargePictures()));
                    },
                    -1},
        CraftedFile{"the same in the text form", 2048,
                    [](const QByteArray&) { return textWithTextureTexts(prefixed(QString(48, ' '), tenLargePictures())); },
                    -1},
        CraftedFile{"ten 8192-px pictures whose texts start with one letter that is no digit", 2048,
                    [](const QByteArray& empty) { return withTextureTexts(empty, prefixed("g", tenLargePictures())); },
                    -1},
        CraftedFile{"the same with a line break, in the text form", 2048,
                    [](const QByteArray&) { return textWithTextureTexts(prefixed("\n", tenLargePictures())); }, -1},
        CraftedFile{"ten 8192-px pictures whose texts start with characters beyond Latin-1", 2048,
                    [](const QByteArray& empty) {
                        return withTextureTexts(empty, prefixed(QString(48, QChar(0x0130)), tenLargePictures()));
                    },
                    -1},
        CraftedFile{"an 8192-px picture with two spaces in the middle of its text", 2048,
                    [](const QByteArray& empty) {
                        QString text = hexTexts({zeroPng(8192, 8192)}).first();
                        return withTextureTexts(empty, {text.insert(text.size() / 2, "  ")});
                    },
                    -1},
        CraftedFile{"an 8192-px picture with a space between each of its bytes", 2048,
                    [](const QByteArray& empty) {
                        const QString text = hexTexts({zeroPng(8192, 8192)}).first();
                        QString spaced;
                        for (int i = 0; i < text.size(); i += 2)
                            spaced += text.mid(i, 2) + ' ';
                        return withTextureTexts(empty, {spaced});
                    },
                    -1},
        CraftedFile{"a 64-px picture with a space in the middle of its text", 2048,
                    [](const QByteArray&) {
                        QString text = hexTexts({zeroPng(64, 64)}).first();
                        return textWithTextureTexts({text.insert(text.size() / 2, ' ')});
                    },
                    64},
        // With an odd count the first digit is a byte of its own, and the
        // digits after it spell no picture.
        CraftedFile{"ten 8192-px pictures whose texts have an odd number of digits", 2048,
                    [](const QByteArray& empty) { return withTextureTexts(empty, prefixed("0", tenLargePictures())); },
                    0},
        CraftedFile{"a 64-px picture whose text has an odd number of digits", 2048,
                    [](const QByteArray& empty) { return withTextureTexts(empty, prefixed("0", {zeroPng(64, 64)})); },
                    0},
        CraftedFile{"a 64-px picture in upper-case digits", 2048,
                    [](const QByteArray& empty) {
                        return withTextureTexts(empty, {hexTexts({zeroPng(64, 64)}).first().toUpper()});
                    },
                    64},
        CraftedFile{"a 4000-px picture of 16 bits a channel", 2048,
                    [](const QByteArray& empty) { return withTextures(empty, {zeroPng(4000, 4000, 16)}); }, 4000},
        // Objects, vertices, textures and groups: each entry is weighed
        // whatever it holds.
        CraftedFile{"15 MB of text whose points are empty entries", 2048,
                    [](const QByteArray&) { return textWithPoints(repeated("{}", 5 << 20)); }, -1},
        CraftedFile{"1 MB of the same, within the budget", 2048,
                    [](const QByteArray&) { return textWithPoints(repeated("{}", 1 << 18)); }, 0},
        CraftedFile{"15 MB of text whose groups are empty entries", 2048,
                    [](const QByteArray&) {
                        return R"({"drawn_version": 102, "frames_data": [], "groups_data": [)" +
                               repeated("{}", 5 << 20) + "]}";
                    },
                    -1},
        CraftedFile{"text of a million textures without pictures", 512,
                    [](const QByteArray&) {
                        QByteArray entries;
                        for (int i = 0; i < 1000000; ++i)
                            entries += (i ? R"(,{"name":")" : R"({"name":")") + QByteArray::number(i) + "\"}";
                        return R"({"drawn_version": 102, "frames_data": [], "texture_data": [)" + entries + "]}";
                    },
                    -1},
        CraftedFile{"old text whose points each bring a handle object", 512,
                    [](const QByteArray&) {
                        return textWithPoints(repeated(R"({"isControlPointsEditables":true})", 1 << 19), 100);
                    },
                    -1},
        // Handle objects that name a parent: each is an object whose link
        // the reader holds until the handles are tied, some 220 bytes for
        // 73 of file. Within the budget of a small machine, and refused on
        // a smaller one.
        CraftedFile{"a binary document of 300,000 handle objects without vertices", 256,
                    [](const QByteArray& empty) { return handleObjects(empty, 300000); }, 0},
        CraftedFile{"the same on a machine of 128 MB", 128,
                    [](const QByteArray& empty) { return handleObjects(empty, 300000); }, -1},
        CraftedFile{"text of 200,000 handle objects", 256,
                    [](const QByteArray&) {
                        return R"({"drawn_version": 102, "frames_data": [{"objs_data": [)" +
                               repeated(R"({"obj_kind":1001})", 200000) + "]}]}";
                    },
                    -1},
        CraftedFile{"a document of a million empty groups", 256,
                    [](const QByteArray& empty) { return withEmptyGroups(empty, 1000000); }, -1},
        // Within the budget, many textures and many pens naming the last
        // one: each pen finds its texture without walking the list.
        CraftedFile{"text of 200,000 textures and 200,000 pens", 2048,
                    [](const QByteArray&) {
                        QByteArray entries;
                        for (int i = 0; i < 200000; ++i)
                            entries += (i ? R"(,{"name":"picture)" : R"({"name":"picture)") + QByteArray::number(i) +
                                       "\"}";
                        QByteArray text = textWithPoints(repeated(R"({"pen_t":"picture199999"})", 200000));
                        return text.replace(R"("frames_data")", R"("texture_data": [)" + entries + R"(], "frames_data")");
                    },
                    0}));

// ---------------------------------------------------------------------------
// Damaged files that complain of every record: the log says so a few times
// and counts the rest, so it stays small, and the file still opens.

namespace {

struct DamagedFile
{
    const char* what;
    std::function<QByteArray(const QByteArray& emptyDocument)> make;
    // A line the log says it left out more of.
    const char* counted;
};

void PrintTo(const DamagedFile& c, std::ostream* out)
{
    *out << c.what;
}

} // namespace

class DamagedFiles : public MemoryLimits, public ::testing::WithParamInterface<DamagedFile>
{
};

TEST_P(DamagedFiles, WriteAFewLinesOfLogAndOpen)
{
    const DamagedFile& c = GetParam();
    ASSERT_TRUE(writeFile(path("damaged.vel"), c.make(emptyDocument)));
    const QString log = path("Velumina_log.txt");
    {
        ProgramLog logging(log);
        ASSERT_TRUE(logging.opened);
        EXPECT_TRUE(drawn->load(path("damaged.vel"), true)) << qPrintable(drawn->getLastError());
    }
    EXPECT_LT(QFileInfo(log).size(), 64 << 10);
    QFile written(log);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.counted))) << qPrintable(text);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, DamagedFiles,
    ::testing::Values(
        DamagedFile{"a million brush indexes that name nothing",
                    [](const QByteArray& empty) {
                        CraftedRecords records;
                        records.object(C2DMeshRender::KindPen, false, 3, std::vector<qint32>(1000000, -1));
                        return records.in(empty);
                    },
                    "Failing loading brush -1 / 1 \u2026and 999,990 more"},
        DamagedFile{"text of a million brush entries that name nothing",
                    [](const QByteArray&) {
                        return R"({"drawn_version": 102, "frames_data": [{"objs_data": [{"obj_kind":100,"obj_brushes":[)" +
                               repeated("{}", 1000000) + "]}]}]}";
                    },
                    "Failing loading brush -1 / 1 \u2026and 999,990 more"},
        DamagedFile{"text of 100,000 textures of one name",
                    [](const QByteArray&) {
                        return R"({"drawn_version": 102, "texture_data": [)" + repeated(R"({"name":"a"})", 100000) +
                               R"(], "frames_data": [{"objs_data": [{"obj_kind":100}]}]})";
                    },
                    "texture already exists [a] \u2026and 99,989 more"}));

// The refusal adds up: what the budget holds is what is kept for the undo
// history and the screen, what the open document takes and what is left.
TEST_F(MemoryLimits, ARefusalGivesItsSum)
{
    const MachineMemory machine(qint64(8) << 30);
    EXPECT_EQ(CMemoryBudget(nullptr).refusal("The drawing (at least 3,200,000 points in 160,000 objects)",
                                             qint64(2443) << 20),
              "The drawing (at least 3,200,000 points in 160,000 objects) would need about 2,443 MB of memory; this "
              "computer's memory holds 4,096 MB for one document, of which 1,792 MB are kept for the undo history and "
              "for drawing it on screen: 2,304 MB are left for it.");

    const MachineMemory small(qint64(2) << 30);
    const CMemoryBudget budget(drawn);
    ASSERT_GT(budget.held(), 0);
    const QString why = budget.refusal("The drawing", qint64(600) << 20);
    EXPECT_TRUE(why.startsWith("The drawing would need about 600 MB of memory; this computer's memory holds 1,024 MB "
                               "for one document, of which the open document already takes 1 MB and 448 MB are kept "
                               "for the undo history and for drawing it on screen: 575 MB are left for it."))
        << qPrintable(why);
}
