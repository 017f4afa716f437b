// The bytes a save writes, checked against the digests of the files the
// program wrote for the same documents when these tests were made: any
// change of the writer or the reader must leave them exactly as they were.
#include "DocumentFixture.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>

#include <sched.h>

#include <random>
#include <string>

#include "support/TestPaths.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"

namespace {

std::string digest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

} // namespace

class FormatIdentity : public DocumentFixture
{
protected:
    // Enough animated vertices for the keyframe blocks to be coded on
    // several threads, with keyframes of every shape: short and long arrays,
    // absent frames, fractional values, runs of equal records.
    void buildAnimatedDocument()
    {
        // The default still-image path lies in the user's (temporary) home.
        drawn->targetPath = "/tmp/still.png";
        for (int o = 0; o < 300; ++o) {
            C2DMesh* object = addPenObject({{float(o), 0}, {float(o) + 0.5f, 5}, {float(o), 9.25f}});
            for (int v = 0; v < 3; ++v) {
                QVector<C2DVertexKeyFrame>& keys = object->get(v)->keyframes;
                keys.resize(1 + (o * 7 + v * 3) % 40);
                for (int f = 0; f < keys.size(); ++f) {
                    C2DVertexKeyFrame& k = keys[f];
                    k.x = float(o) + float(f) * 0.37f;
                    k.y = float((f * 13 + v) % 17) / 3.0f;
                    k.cp1x = k.x - 1.5f;
                    k.cp1y = k.y + 0.1f;
                    k.cp2x = k.x + float(f % 3);
                    k.cp2y = k.y;
                    k.invalid = (f + o) % 11 == 0;
                    k.penWidth = 1.0f + float(f % 4) * 0.25f;
                    k.penAngle = float(f * o % 360);
                    k.alpha = float(f % 10) / 9.0f;
                }
            }
        }
    }
};

TEST_F(FormatIdentity, SavesTheRecordedBytes)
{
    buildRichDocument();
    EXPECT_EQ(digest(saveTo(path("rich.vel"))), "64b43d3eb0abc78d4e182c794486cd1488ab4416e793ff6852e30f60b51a8154");
}

TEST_F(FormatIdentity, SavesAnAnimatedDocumentToTheRecordedBytesAndOpensItBackToTheSame)
{
    buildAnimatedDocument();
    const QByteArray first = saveTo(path("animated.vel"));
    EXPECT_EQ(digest(first), "106f9728b812ee12b9f23c14428d9d18eb0698811a4bc9a04b99a2e35e9a8081");
    ASSERT_TRUE(drawn->load(path("animated.vel"), true)) << qPrintable(drawn->getLastError());
    expectDocumentInvariants(drawn);
    ASSERT_EQ(drawn->getFrame()->getCount(), 300);
    const C2DVertexKeyFrame& k = drawn->getFrame()->get(123)->get(2)->keyframes[5];
    EXPECT_FLOAT_EQ(k.x, 123.0f + 5 * 0.37f);
    EXPECT_FLOAT_EQ(k.alpha, 5.0f / 9.0f);
    EXPECT_EQ(saveTo(path("again.vel")), first);
}

TEST_F(FormatIdentity, ALargeFileSavedWhileTheDiskStartsOnItHoldsTheSameBytesAsMemory)
{
    // Keyframes of noise compress poorly, so the file grows to tens of
    // megabytes and the disk is asked to start on it several times while the
    // save goes on.
    std::mt19937 noise(17);
    std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
    for (int o = 0; o < 100; ++o) {
        C2DMesh* object = addPenObject({{float(o), 0}, {float(o), 5}});
        for (int v = 0; v < 2; ++v) {
            QVector<C2DVertexKeyFrame>& keys = object->get(v)->keyframes;
            keys.resize(2000);
            for (C2DVertexKeyFrame& k : keys) {
                k.x = value(noise);
                k.y = value(noise);
                k.cp1x = value(noise);
                k.cp1y = value(noise);
                k.cp2x = value(noise);
                k.cp2y = value(noise);
                k.penWidth = value(noise);
                k.penAngle = value(noise);
                k.alpha = value(noise);
            }
        }
    }
    const QByteArray saved = saveTo(path("large.vel"));
    EXPECT_GT(saved.size(), 16 << 20);
    QBuffer memory;
    memory.open(QIODevice::WriteOnly);
    ASSERT_TRUE(drawn->writeBinary(memory));
    EXPECT_TRUE(saved == memory.data());
    ASSERT_TRUE(drawn->load(path("large.vel"), true)) << qPrintable(drawn->getLastError());
    expectDocumentInvariants(drawn);
    EXPECT_TRUE(saveTo(path("again.vel")) == saved);
}

// A still document visited at frame 40 keeps one keyframe standing for the
// 41 of each vertex. It writes the bytes the same keyframes held in blocks
// write, in the binary format (with enough vertices for the blocks to be
// coded on several threads) and in the text format.
TEST_F(FormatIdentity, KeyframesStandingForEqualOnesWriteAsTheirBlocks)
{
    drawn->targetPath = "/tmp/still.png";
    for (int o = 0; o < 300; ++o) {
        C2DMesh* object = addPenObject({{float(o), 1.5f}, {float(o) + 0.25f, 7}});
        object->isInvalid = o % 5 == 0;
        object->saveKeyFrame(0);
        // Some visits mark the new frames absent: repeated absent keyframes,
        // or blocks where the object was present at frame 0.
        object->loadKeyFrame(40, o % 3 == 0);
    }
    int repeated = 0;
    for (C2DMesh* object : drawn->getFrame()->meshes)
        for (C2DVertex* v : object->vertices)
            repeated += v->keyframes.isRepeated() ? 1 : 0;
    ASSERT_GT(repeated, 300);
    QBuffer binary;
    binary.open(QIODevice::WriteOnly);
    ASSERT_TRUE(drawn->writeBinary(binary));
    const QString text = drawn->getContentAsText();

    for (C2DMesh* object : drawn->getFrame()->meshes)
        for (C2DVertex* v : object->vertices)
            v->keyframes.vector();
    QBuffer blocks;
    blocks.open(QIODevice::WriteOnly);
    ASSERT_TRUE(drawn->writeBinary(blocks));
    EXPECT_TRUE(binary.data() == blocks.data());
    EXPECT_EQ(text, drawn->getContentAsText());
}

// Runs `body` with the calling thread allowed on its first processor only,
// which is what the block coders size their worker pools by.
template <typename Body>
void onOneProcessor(Body body)
{
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    int first = 0;
    while (!CPU_ISSET(first, &all))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    body();
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}

TEST_F(FormatIdentity, OneProcessorWritesAndReadsWhatManyDo)
{
    buildAnimatedDocument();
    const QByteArray many = saveTo(path("many.vel"));
    QByteArray one;
    onOneProcessor([&] {
        one = saveTo(path("one.vel"));
        ASSERT_TRUE(drawn->load(path("many.vel"), true)) << qPrintable(drawn->getLastError());
    });
    EXPECT_EQ(one, many);
    expectDocumentInvariants(drawn);
    EXPECT_EQ(saveTo(path("again.vel")), many);
}

TEST_F(FormatIdentity, ADamagedBlockAmongManyFailsTheOpenAndKeepsTheDocument)
{
    buildAnimatedDocument();
    const QByteArray good = saveTo(path("good.vel"));
    drawn->load(path("good.vel"), true);
    // Bytes well inside the object part, where the keyframe blocks are, in
    // the middle of a block's zlib stream.
    for (int at : {good.size() / 3, good.size() / 2, good.size() * 2 / 3}) {
        QByteArray damaged = good;
        for (int i = 0; i < 16; ++i)
            damaged[at + i] = char(~damaged[at + i]);
        QFile file(path("damaged.vel"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        file.close();
        EXPECT_FALSE(drawn->load(path("damaged.vel"), true)) << "damaged at " << at;
        EXPECT_EQ(saveTo(path("kept.vel")), good) << "damaged at " << at;
    }
}

struct FixtureDigest {
    const char* file;
    const char* sha256;
};

class FixtureIdentity : public DocumentFixture, public ::testing::WithParamInterface<FixtureDigest>
{
};

TEST_P(FixtureIdentity, OpensAndSavesToTheRecordedBytes)
{
    ASSERT_TRUE(drawn->load(testDataPath(GetParam().file), true)) << qPrintable(drawn->getLastError());
    EXPECT_EQ(digest(saveTo(path("resaved.vel"))), GetParam().sha256);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FixtureIdentity,
    ::testing::Values(
        FixtureDigest{"doc_v1.vel", "fc9398abc3cdcaaa34205ca79c7360b7756553046788381bef1d143e08d9192c"},
        FixtureDigest{"doc_v8.vel", "118665def16fcc1bb2cc1d170eb36786c81214248661378d2811dd3f85bd2215"},
        FixtureDigest{"doc_v10.vel", "0403f806d957f5da2616c2e650c91fd8b5d7d566b953d46d5c46ce382130ba11"},
        FixtureDigest{"doc_v11.vel", "8065203f2e3175f93d784f3303a7ba450ac8a23605c1ca27f1c392c1e4194819"},
        FixtureDigest{"doc_v13.vel", "c197ba5927ce8514f86b9886cb2f6d55d3cf86bdaa84f17320ffc64df467c05b"},
        FixtureDigest{"doc_v18.vel", "a67f60c9821770d4dc8dbadd4f466242521fba56dcb9ca8e369d128dfc8899ce"},
        FixtureDigest{"doc_v19.vel", "a7b5ad6293100ac26eb3468ffd2ae67d96f7a286e77ffb64fc6840af0ae6831a"},
        FixtureDigest{"doc_v21.vel", "f78af427eab7947037e539a73eee36315b959249c954735bdf2ad2c47fceb645"},
        FixtureDigest{"legacy_v101.vel", "b4071b455ccca383d6af2e15ac16d590bd702e19e4252044fc196af076aecade"},
        FixtureDigest{"legacy_v102.vel", "47663b11a48a9889a41bd49bd701635c799d43b7d5c780d6ffc960ba54f4082c"}),
    [](const ::testing::TestParamInfo<FixtureDigest>& info) {
        return QString(info.param.file).remove(".vel").toStdString();
    });
