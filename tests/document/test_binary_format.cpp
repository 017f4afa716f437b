/*
 * Checks the binary document format by saving, loading and comparing whole documents. Most tests
 * fill the fixture's document, write it with saveTo, load it back and look at both the objects and
 * the bytes of a second save. Stored files of older versions are opened with expectations that
 * depend on the version number, and cut, damaged or handmade files test refusal. The second
 * argument of load decides the mode: true replaces the document's content, false adds the file's
 * objects to it.
 */
#include "DocumentFixture.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include "support/TestPaths.h"
#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "model/CTexture.h"

namespace {

// Opening with WriteOnly empties an existing file, so tests can reuse one name in a loop. The file
// is closed on return, which puts the bytes on disk before load reads them; a short write gives
// false.
bool writeFile(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class BinaryFormat : public DocumentFixture
{
};

// Equal bytes prove more than the single checks: a field that is written but not restored would
// make the second save differ.
TEST_F(BinaryFormat, RoundTripOfEveryKindOfContentIsByteIdentical)
{
    buildRichDocument();
    // Switched on for the first save and expected off after loading. As both saves must still be
    // equal, the switch can't be part of the stored bytes.
    drawn->isSnapToGridEnabled = true;
    QByteArray first = saveTo(path("first.vel"));
    ASSERT_TRUE(first.startsWith("VEL22"));

    ASSERT_TRUE(drawn->load(path("first.vel"), true)) << qPrintable(drawn->getLastError());
    expectDocumentInvariants(drawn);
    // Two pen objects, the stroke, the eraser and the handle.
    EXPECT_EQ(drawn->getFrame()->getCount(), 5);
    EXPECT_EQ(drawn->snapDivisor, 4.0f);
    EXPECT_FALSE(drawn->isSnapToGridEnabled);
    EXPECT_EQ(drawn->gridTileSize, QSize(20, 40));
    EXPECT_EQ(drawn->backgroundColor, QColor(1, 2, 3, 4));
    EXPECT_EQ(drawn->frameRate, 12);
    EXPECT_EQ(drawn->videoQuality, 70);
    EXPECT_EQ(drawn->tracks.size(), 2);
    // Compares pointers: the track must refer to the group object created by this load, not merely
    // to one with an equal name.
    EXPECT_EQ(drawn->tracks[1].group, drawn->groups[0]);
    EXPECT_TRUE(drawn->postEffects.getIsGlare());
    EXPECT_EQ(drawn->currentGroupsTree().size(), 2);

    QByteArray second = saveTo(path("second.vel"));
    EXPECT_EQ(first, second);
}

TEST_F(BinaryFormat, ReadsAnimationLinksAndHandlesBack)
{
    buildRichDocument();
    saveTo(path("doc.vel"));
    ASSERT_TRUE(drawn->load(path("doc.vel"), true));

    CFrame* frame = drawn->getFrame();
    // Fetched anew after load, because a replacing load builds new objects and pointers from
    // before it can't be used.
    C2DMesh* a = frame->get(0);
    ASSERT_EQ(a->getCount(), 3);
    EXPECT_EQ(a->brushes().size(), 2u);
    EXPECT_TRUE(a->get(1)->isControlPointsEditables);
    ASSERT_NE(a->get(1)->dummy, nullptr);
    EXPECT_EQ(a->get(1)->dummy->getVertexFollowingMe(), a->get(1));
    // Tied, the handle keeps nothing of the link the file stored.
    EXPECT_TRUE(a->get(1)->dummy->properties().isEmpty());
    EXPECT_TRUE(a->get(2)->isTextureFrozen);
    EXPECT_EQ(a->get(2)->frozenStampCounts(), QVector<int>({3, 4, 5}));
    // The list is indexed by frame number, so a last key on frame 7 means 8 entries, 0 to 7.
    EXPECT_EQ(a->get(0)->keyframes.size(), 8);
    // 100 + 10 * 3 on frame 3, then + 10 * 7 on frame 7 gives 200; the pen width there is 3 + 7 =
    // 10.
    EXPECT_FLOAT_EQ(a->get(0)->keyframes[7].x, 200.0f);
    EXPECT_FLOAT_EQ(a->get(0)->keyframes[7].penWidth, 10.0f);
    EXPECT_EQ(a->get(0)->pen->texture, drawn->findTexture("brush"));
    C2DMesh* b = frame->get(1);
    EXPECT_TRUE(b->get(0)->keyframes[1].invalid);
    // The lock comes from the group "Locked", which holds this vertex.
    EXPECT_TRUE(b->get(0)->isLocked);
}

struct VersionCase {
    const char* file;
    int version;
};

// GoogleTest finds this overload through the parameter's type and names the file in its messages;
// without it, the raw bytes of the struct would be printed.
void PrintTo(const VersionCase& c, std::ostream* out)
{
    *out << c.file;
}

class OlderVersions : public DocumentFixture, public ::testing::WithParamInterface<VersionCase>
{
};

// One body serves all the versions: the conditions on v tell from which version a field is stored,
// and the other branch gives the value that an older file loads with.
TEST_P(OlderVersions, OpenToTheirContent)
{
    const int v = GetParam().version;
    ASSERT_TRUE(drawn->load(testDataPath(GetParam().file), true)) << qPrintable(drawn->getLastError());
    expectDocumentInvariants(drawn);

    // A replacing load leaves just the file's own texture, although a new document starts with
    // two.
    ASSERT_EQ(drawn->textures.size(), 1u);
    EXPECT_EQ(drawn->textures[0]->name, "brush");
    EXPECT_EQ(drawn->textures[0]->size(), QSize(2, 2));

    CFrame* frame = drawn->getFrame();
    ASSERT_EQ(frame->getCount(), 3);
    C2DMesh* pen = frame->get(0);
    C2DMesh* brush = frame->get(1);
    C2DMesh* handle = frame->get(2);
    EXPECT_EQ(pen->kind, 100);
    EXPECT_TRUE(pen->isClosed);
    // Loading frame 0 gives the fill colour the keyframe's alpha.
    EXPECT_EQ(pen->fillColor().rgb(), QColor(10, 20, 30).rgb());
    EXPECT_EQ(pen->fillColor().alpha(), 128);
    EXPECT_EQ(pen->positionNoiseWidthScaling(), v >= 10 ? 1 : 0);
    ASSERT_EQ(pen->getCount(), 3);
    C2DVertex* first = pen->get(0);
    EXPECT_EQ(first->pen->texture, drawn->textures[0]);
    EXPECT_FLOAT_EQ(first->pen->spacement, 5.0f);
    EXPECT_EQ(first->pen->isFlippedHorizontally, v >= 8);
    ASSERT_EQ(first->keyframes.size(), 3);
    EXPECT_FLOAT_EQ(first->keyframes[2].x, 102.0f);
    EXPECT_FLOAT_EQ(first->keyframes[2].penWidth, v >= 5 ? 3.0f : 2.5f);
    EXPECT_FLOAT_EQ(first->keyframes[2].penAngle, v >= 9 ? 10.0f : 15.0f);
    // Files before version 9 give 128 / 255, about 0.50196, and later ones exactly 0.5. The
    // tolerance of 1e-6 is tight enough to tell the two apart.
    EXPECT_NEAR(first->keyframes[2].alpha, v >= 9 ? 0.5 : 128.0 / 255.0, 1e-6);
    EXPECT_FALSE(first->keyframes[2].invalid);

    EXPECT_EQ(brush->isOpaque, v >= 11);
    ASSERT_EQ(pen->brushes().size(), 1u);
    EXPECT_EQ(pen->brushes()[0], brush);
    EXPECT_EQ(pen->get(1)->dummy, handle);
    EXPECT_TRUE(pen->get(1)->isControlPointsEditables);
    EXPECT_FLOAT_EQ(pen->get(1)->cp1x, 90.0f);
    EXPECT_FLOAT_EQ(pen->get(1)->cp2y, 210.0f);

    ASSERT_EQ(drawn->groups.size(), 2u);
    EXPECT_EQ(drawn->groups[0]->getCount(), 2);
    EXPECT_TRUE(drawn->groups[1]->isLocked);
    EXPECT_TRUE(brush->get(0)->isLocked);
    // Before version 13 the groups come back as a flat list in index order; from then on the
    // nesting is kept, here group 0 inside group 1.
    QVector<CGroupTreeListItem> tree =
        v >= 13 ? QVector<CGroupTreeListItem>{CGroupTreeListItem(1, true, {CGroupTreeListItem(0, false)})}
                : QVector<CGroupTreeListItem>{CGroupTreeListItem(0, false), CGroupTreeListItem(1, false)};
    EXPECT_EQ(drawn->currentGroupsTree(), tree);

    EXPECT_EQ(drawn->width, 800);
    EXPECT_EQ(drawn->height, 600);
    EXPECT_EQ(drawn->backgroundColor, QColor(200, 100, 50));
    EXPECT_EQ(drawn->frameEnd, 48);
    EXPECT_EQ(drawn->frameRate, 24);
    EXPECT_TRUE(drawn->postEffects.getIsSaturate());
    EXPECT_FLOAT_EQ(drawn->postEffects.getExposureGamma(), 0.75f);
    EXPECT_EQ(drawn->pngSequenceName, v >= 2 ? "seq" : "");
    EXPECT_EQ(drawn->spriteSheetColumnCount, v >= 6 ? 3 : 2);
    EXPECT_EQ(drawn->keyFrames.size(), v >= 7 ? 2 : 0);
    // Older files give an empty list, where index 0 would be out of range.
    if (v >= 7) {
        EXPECT_EQ(drawn->keyFrames[0].interpolationType, v >= 17 ? 1 : 0);
    }
    EXPECT_EQ(drawn->videoQuality, v >= 16 ? 90 : 100);
    if (v >= 19) {
        ASSERT_EQ(drawn->tracks.size(), 2);
        EXPECT_EQ(drawn->tracks[1].name, "Arm");
        EXPECT_EQ(drawn->tracks[1].group, drawn->groups[0]);
    } else {
        // Without stored tracks there is one track with as many keyframes as the document itself:
        // none for version 1, two for versions 8 to 18.
        ASSERT_EQ(drawn->tracks.size(), 1);
        EXPECT_EQ(drawn->tracks[0].name, "Default");
        EXPECT_EQ(drawn->tracks[0].keyframes.size(), drawn->keyFrames.size());
    }
    EXPECT_EQ(drawn->postEffects.getIsGlare(), v >= 20);
    EXPECT_EQ(drawn->isGridEnabled, v >= 21);
    EXPECT_EQ(drawn->gridTileSize, v >= 21 ? QSize(25, 30) : QSize(50, 50));
    EXPECT_EQ(drawn->gridColor, v >= 21 ? QColor(1, 2, 3, 4) : QColor(0, 0, 100, 70));
    EXPECT_FALSE(drawn->isSnapToGridEnabled);
}

// Each condition on v in the test body changes between two neighbouring versions of this list, for
// instance 11 between 10 and 11, and 16 and 17 between 13 and 18. A new condition needs a file on
// either side of it.
INSTANTIATE_TEST_SUITE_P(Fixtures, OlderVersions,
                         ::testing::Values(VersionCase{"doc_v1.vel", 1}, VersionCase{"doc_v8.vel", 8},
                                           VersionCase{"doc_v10.vel", 10}, VersionCase{"doc_v11.vel", 11},
                                           VersionCase{"doc_v13.vel", 13}, VersionCase{"doc_v18.vel", 18},
                                           VersionCase{"doc_v19.vel", 19}, VersionCase{"doc_v21.vel", 21}));

TEST_F(BinaryFormat, MarkerWithoutNumberIsVersionOneAndNewerVersionsAreRefused)
{
    QByteArray v1 = readAll(testDataPath("doc_v1.vel"));
    ASSERT_FALSE(v1.isEmpty());
    // Replaces the five marker bytes and keeps the version 1 body, so the file has to be read by
    // the rules of that version.
    writeFile(path("letters.vel"), "VELab" + v1.mid(5));
    EXPECT_TRUE(drawn->load(path("letters.vel"), true));
    EXPECT_EQ(drawn->getFrame()->getCount(), 3);

    QByteArray v21 = readAll(testDataPath("doc_v21.vel"));
    // The body is that of a readable file, so the refusal can come from the number alone: 22 is
    // the version written, 23 lies above it.
    writeFile(path("newer.vel"), "VEL23" + v21.mid(5));
    EXPECT_FALSE(drawn->load(path("newer.vel"), true));
    EXPECT_FALSE(drawn->getLastError().isEmpty());
}

// Opening succeeds in spite of the bad references: lists come back without them, and single links,
// such as a track's group or a vertex's handle, are null.
TEST_F(BinaryFormat, ReferencesThatPointNowhereAreDropped)
{
    ASSERT_TRUE(drawn->load(testDataPath("doc_bad_links.vel"), true)) << qPrintable(drawn->getLastError());
    expectDocumentInvariants(drawn);
    CFrame* frame = drawn->getFrame();
    C2DMesh* pen = frame->get(0);
    EXPECT_EQ(pen->brushes().size(), 1u);
    EXPECT_FALSE(pen->get(1)->isControlPointsEditables);
    EXPECT_EQ(pen->get(1)->dummy, nullptr);
    EXPECT_EQ(drawn->groups[0]->getCount(), 2);
    EXPECT_EQ(drawn->tracks[0].group, nullptr);
    EXPECT_EQ(drawn->tracks[1].group, nullptr);
}

TEST_F(BinaryFormat, ImportOffsetsObjectAndGroupIndicesAndKeepsTheDocumentsTextures)
{
    // Five objects and two groups are there first, so the file's objects 0, 1 and 2 become 5, 6
    // and 7, and its groups 0 and 1 become 2 and 3.
    for (int i = 0; i < 5; ++i)
        addPenObject({{float(i), 0}, {float(i), 10}});
    drawn->createGroup(nullptr, "A", false);
    drawn->createGroup(nullptr, "B", false);
    setGroupsTree({CGroupTreeListItem(0, false), CGroupTreeListItem(1, false)});
    CTexture* brush = drawn->findTexture("brush");
    // Keeps the pixels from before the import; comparing the pointer alone would miss a texture
    // whose image was replaced in place.
    QImage ownImage = *brush;
    drawn->width = 1234;

    ASSERT_TRUE(drawn->load(testDataPath("doc_v13.vel"), false));
    expectDocumentInvariants(drawn);
    EXPECT_EQ(drawn->getCurrentLastIndex(), 5);
    CFrame* frame = drawn->getFrame();
    ASSERT_EQ(frame->getCount(), 8);
    ASSERT_EQ(drawn->groups.size(), 4u);
    EXPECT_EQ(drawn->groups[2]->get(0)->owner, frame->get(5));
    EXPECT_EQ(drawn->groups[3]->get(0)->owner, frame->get(6));
    EXPECT_EQ(frame->get(5)->brushes()[0], frame->get(6));
    // The file's tree, 1 containing 0, shifted by the two groups already present.
    EXPECT_EQ(drawn->currentGroupsTree().last(), CGroupTreeListItem(3, true, {CGroupTreeListItem(2, false)}));

    EXPECT_EQ(drawn->findTexture("brush"), brush);
    EXPECT_EQ(QImage(*brush), ownImage);
    // The imported vertices use the document's texture of that name, not the picture in the file.
    EXPECT_EQ(frame->get(5)->get(0)->pen->texture, brush);
    // The file has a width of 800; document settings are left alone when importing.
    EXPECT_EQ(drawn->width, 1234);
    EXPECT_EQ(drawn->tracks.size(), 1);
}

TEST_F(BinaryFormat, TruncatedFilesFailAndLeaveTheDocumentAsItWas)
{
    buildRichDocument();
    QByteArray good = saveTo(path("good.vel"));
    drawn->commit();
    QString pathBefore = drawn->filePath;
    int undoBefore = drawn->getChanges().size();
    // Writes to memory, so taking this copy changes neither the file on disk nor filePath.
    QByteArray before = [&] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        drawn->writeBinary(buffer);
        return buffer.data();
    }();

    // Starts behind the marker, so the version is always readable and the body is what breaks. A
    // file of 9700 bytes is cut every 100 bytes; qMax keeps the step at 1 or more for files under
    // 97 bytes, where the loop would otherwise not advance.
    for (int cut = 5; cut < good.size(); cut += qMax(1, good.size() / 97)) {
        writeFile(path("cut.vel"), good.left(cut));
        EXPECT_FALSE(drawn->load(path("cut.vel"), true)) << "cut at " << cut;
        // Importing is tried as well, since it could leave some of the file's objects behind in
        // the document.
        EXPECT_FALSE(drawn->load(path("cut.vel"), false)) << "cut at " << cut;
    }
    EXPECT_EQ(drawn->filePath, pathBefore);
    EXPECT_EQ(drawn->getChanges().size(), undoBefore);
    QBuffer after;
    after.open(QIODevice::WriteOnly);
    drawn->writeBinary(after);
    EXPECT_EQ(after.data(), before);
}

TEST_F(BinaryFormat, CraftedCountsAndNestingAreRefusedWithoutHugeAllocations)
{
    auto crafted = [](auto&& body) {
        QByteArray bytes("VEL22");
        QBuffer buffer(&bytes);
        // Append puts the writes behind the marker; from position 0 they would overwrite it.
        buffer.open(QIODevice::Append);
        QDataStream s(&buffer);
        body(s);
        return bytes;
    };
    // The first two cases give an impossible number of textures, the count that opens the body:
    // the largest qint64 and -1.
    QList<QByteArray> files = {
        crafted([](QDataStream& s) { s << qint64(0x7fffffffffffffffLL); }),
        crafted([](QDataStream& s) { s << qint64(-1); }),
        crafted([](QDataStream& s) {
            // No textures and one object, whose fields follow in the order that CraftedRecords
            // writes them.
            s << qint64(0) << qint64(1) << true << qint32(0) << qint32(100) << false << true << true;
            for (int i = 0; i < 9; ++i)
                s << qint32(0);
            // QDataStream writes floats as doubles by default, so plain doubles fit the fields of
            // the vertex position.
            s << false << qint64(1) << 1.0 << 2.0 << false;
            for (int i = 0; i < 4; ++i)
                s << qint32(0);
            // The count says 1000, but the array behind it holds four bytes.
            s << false << false << false << qint32(0) << qint64(1000) << QByteArray("\x7f\xff\xff\xff", 4);
        }),
        crafted([](QDataStream& s) {
            s << qint64(0) << qint64(0) << qint64(0);
            // Each level takes 13 bytes and opens a list with one more entry, so about 65 KB
            // describe a tree 5000 levels deep that simply stops.
            for (int depth = 0; depth < 5000; ++depth)
                s << qint64(1) << qint32(0) << false;
        }),
        crafted([](QDataStream& s) { s << qint64(1) << QString("t") << QString("89504e470d0a1a0a") << false; }),
    };
    for (int i = 0; i < files.size(); ++i) {
        writeFile(path("crafted.vel"), files[i]);
        EXPECT_FALSE(drawn->load(path("crafted.vel"), true)) << "case " << i;
    }
    // What a new document has: the refused files added and removed nothing.
    EXPECT_EQ(drawn->textures.size(), 2u);
    EXPECT_EQ(drawn->getFrame()->getCount(), 0);
}

TEST_F(BinaryFormat, DamagedFilesNeverBreakTheDocument)
{
    buildRichDocument();
    QByteArray good = saveTo(path("good.vel"));
    // The fixed seed gives the same damage on each run, so a failing round can be repeated.
    QRandomGenerator random(4242);
    for (int round = 0; round < 150; ++round) {
        QByteArray damaged = good;
        // One to four bytes are replaced. A new value may equal the old one, so a round may leave
        // the file as it was.
        int flips = 1 + random.bounded(4);
        for (int f = 0; f < flips; ++f)
            damaged[random.bounded(damaged.size())] = char(random.bounded(256));
        writeFile(path("damaged.vel"), damaged);
        // Both results are allowed; the rules of the document are checked when the load succeeds.
        if (drawn->load(path("damaged.vel"), true))
            expectDocumentInvariants(drawn);
    }
    SUCCEED();
}

TEST(GroupTreeStream, WritesTheWorkedExampleAndReadsItBackWithAnOffset)
{
    QVector<CGroupTreeListItem> tree = {CGroupTreeListItem(2, true, {CGroupTreeListItem(0, false)}),
                                        CGroupTreeListItem(1, false)};
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        CDrawn::writeGroupTree(tree, &out);
    }
    // Big-endian: a count of 8 bytes, then for each entry 4 bytes of index, 1 byte for the flag
    // and its own child count of 8 bytes, followed by the children. An entry without children
    // still writes its zero count.
    EXPECT_EQ(bytes.toHex(), QByteArray("0000000000000002"
                                        "00000002"
                                        "01"
                                        "0000000000000001"
                                        "00000000"
                                        "00"
                                        "0000000000000000"
                                        "00000001"
                                        "00"
                                        "0000000000000000"));
    QDataStream in(bytes);
    // The offset is added to the index at each depth: 2, 0 and 1 become 5, 3 and 4.
    QVector<CGroupTreeListItem> read = CDrawn::readGroupTree(&in, 3);
    EXPECT_EQ(read, QVector<CGroupTreeListItem>({CGroupTreeListItem(5, true, {CGroupTreeListItem(3, false)}),
                                                 CGroupTreeListItem(4, false)}));
}

TEST_F(BinaryFormat, ManyVerticesKeepTheirOwnKeyframes)
{
    // Enough vertices for the keyframe blocks to be coded on several threads.
    for (int o = 0; o < 400; ++o) {
        C2DMesh* object = addPenObject({{float(o), 0}, {float(o), 5}, {float(o), 9}});
        for (int v = 0; v < 3; ++v) {
            // Between 4 and 8 keyframes, with different counts for neighbouring vertices, so a
            // block given to the wrong vertex shows in its size.
            object->get(v)->keyframes.resize(4 + (o + v) % 5);
            for (int f = 0; f < object->get(v)->keyframes.size(); ++f)
                object->get(v)->keyframes[f].x = float(o * 100 + v * 10 + f);
        }
    }
    QByteArray first = saveTo(path("many.vel"));
    ASSERT_TRUE(drawn->load(path("many.vel"), true));
    CFrame* frame = drawn->getFrame();
    ASSERT_EQ(frame->getCount(), 400);
    for (int o : {0, 123, 399}) {
        for (int v = 0; v < 3; ++v) {
            const QVector<C2DVertexKeyFrame>& keys = frame->get(o)->get(v)->keyframes;
            ASSERT_EQ(keys.size(), 4 + (o + v) % 5);
            // The value names its object, vertex and frame: object 123, vertex 2 has 4 keyframes
            // and ends with 12300 + 20 + 3 = 12323.
            EXPECT_FLOAT_EQ(keys.last().x, float(o * 100 + v * 10 + keys.size() - 1));
        }
    }
    // Also proves that the order of the blocks doesn't depend on which thread finishes first.
    EXPECT_EQ(saveTo(path("again.vel")), first);
}
